/*
 * Finds the file version in a Windows PE image. PeImage reads the headers and section table, then
 * walks the resource tree from the version type through the first name and first language to a
 * data entry. It maps that entry's address to a file offset and hands the block to
 * ReadVersionBlock. Open must run before VersionFromResources, which needs the section list and
 * resource address that Open fills.
 */
#include "version/PeVersionResource.h"

#include <algorithm>
#include <array>
#include <vector>

namespace version {
namespace {

constexpr std::uint16_t kDosMagic = 0x5A4D;    // "MZ"
constexpr std::uint32_t kPeMagic = 0x00004550; // "PE\0\0"
constexpr std::uint16_t kPe32Magic = 0x10B;
constexpr std::uint16_t kPe32PlusMagic = 0x20B;
constexpr std::uint32_t kResourceDirectoryIndex = 2;
constexpr std::uint32_t kRtVersion = 16;
constexpr std::uint32_t kSubdirectoryFlag = 0x80000000u;
constexpr std::uint32_t kSectionHeaderSize = 40;
constexpr std::uint32_t kDirectoryHeaderSize = 16;
constexpr std::uint32_t kDirectoryEntrySize = 8;

struct Section {
    std::uint32_t virtualAddress;
    std::uint32_t virtualSize;
    std::uint32_t rawSize;
    std::uint32_t rawPointer;
};

class PeImage {
public:
    explicit PeImage(FileBytes& file) : file_(file) {}

    // Reads the headers; false when the file is not a PE image.
    bool Open();
    std::optional<tfvi> VersionFromResources();

private:
    std::optional<std::uint64_t> RvaToOffset(std::uint32_t rva) const;
    std::optional<std::uint32_t> FindEntry(std::uint64_t directory,
                                           std::optional<std::uint32_t> id);

    FileBytes& file_;
    std::vector<Section> sections_;
    std::uint32_t resourceRva_ = 0;
    std::uint64_t resourceOffset_ = 0;
};

bool PeImage::Open() {
    if (file_.U16(0) != kDosMagic) {
        return false;
    }
    // The word at 0x3C gives where the PE signature sits; the COFF header follows it, with the
    // section count at +2 and the optional header's size at +16.
    const auto peOffset = file_.U32(0x3C);
    if (!peOffset || file_.U32(*peOffset) != kPeMagic) {
        return false;
    }
    const std::uint64_t coff = *peOffset + 4ull;
    const auto sectionCount = file_.U16(coff + 2);
    const auto optionalSize = file_.U16(coff + 16);
    const std::uint64_t optional = coff + 20;
    const auto magic = file_.U16(optional);
    if (!sectionCount || !optionalSize || !magic) {
        return false;
    }
    std::uint64_t directoryCountAt = 0;
    // The data directory count sits at +92 in a PE32 optional header and at +108 in PE32+. The
    // directories follow it, eight bytes each, so the resource entry (index 2) starts 16 bytes
    // further.
    if (*magic == kPe32Magic) {
        directoryCountAt = optional + 92;
    } else if (*magic == kPe32PlusMagic) {
        directoryCountAt = optional + 108;
    } else {
        return false;
    }
    const auto directoryCount = file_.U32(directoryCountAt);
    const std::uint64_t resourceEntry = directoryCountAt + 4 + 8ull * kResourceDirectoryIndex;
    // Too few directories, or a resource entry beyond the declared optional header, leaves
    // resourceRva_ at 0, which VersionFromResources treats as no version.
    if (!directoryCount || *directoryCount <= kResourceDirectoryIndex ||
        resourceEntry + 8 > optional + *optionalSize) {
        return true; // a PE image without a resource directory
    }
    resourceRva_ = file_.U32(resourceEntry).value_or(0);

    // Section headers follow the optional header at its declared size, 40 bytes each; a header cut
    // off by the end of the file ends the list with the ones read so far.
    const std::uint64_t table = optional + *optionalSize;
    for (std::uint32_t i = 0; i < *sectionCount; ++i) {
        const std::uint64_t header = table + std::uint64_t{i} * kSectionHeaderSize;
        std::array<unsigned char, kSectionHeaderSize> bytes{};
        if (!file_.Read(header, bytes)) {
            break;
        }
        sections_.push_back(
            Section{Le32(&bytes[12]), Le32(&bytes[8]), Le32(&bytes[16]), Le32(&bytes[20])});
    }
    return true;
}

// Maps an address through the first section whose raw data holds it. With virtualAddress 0x1000,
// rawSize 0x200 and rawPointer 0x400, rva 0x1010 gives 0x410. rva 0x1300 lies past rawSize, so
// that section does not map it.
std::optional<std::uint64_t> PeImage::RvaToOffset(std::uint32_t rva) const {
    for (const Section& section : sections_) {
        if (rva < section.virtualAddress) {
            continue;
        }
        const std::uint32_t delta = rva - section.virtualAddress;
        const std::uint32_t mapped = std::max(section.virtualSize, section.rawSize);
        if (delta < mapped && delta < section.rawSize) {
            return std::uint64_t{section.rawPointer} + delta;
        }
    }
    return std::nullopt;
}

// The entry of a resource directory with the numeric `id`, or its first entry of any kind
// when no id is asked for; returns the entry's data field.
std::optional<std::uint32_t> PeImage::FindEntry(std::uint64_t directory,
                                                std::optional<std::uint32_t> id) {
    const auto named = file_.U16(directory + 12);
    const auto numbered = file_.U16(directory + 14);
    if (!named || !numbered) {
        return std::nullopt;
    }
    // Named entries are walked too; in a well-formed directory their name field has the high bit
    // set, so they do not match a small numeric id.
    const std::uint32_t count = std::uint32_t{*named} + *numbered;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint64_t entry =
            directory + kDirectoryHeaderSize + std::uint64_t{i} * kDirectoryEntrySize;
        const auto name = file_.U32(entry);
        const auto data = file_.U32(entry + 4);
        if (!name || !data) {
            return std::nullopt;
        }
        if (!id || *name == *id) {
            return data;
        }
    }
    return std::nullopt;
}

std::optional<tfvi> PeImage::VersionFromResources() {
    const auto root = RvaToOffset(resourceRva_);
    if (resourceRva_ == 0 || !root) {
        return std::nullopt;
    }
    resourceOffset_ = *root;
    // Three levels: type (RT_VERSION), then the first name, then the first language.
    std::uint64_t directory = resourceOffset_;
    std::optional<std::uint32_t> wanted = kRtVersion;
    for (int level = 0; level < 2; ++level) {
        const auto data = FindEntry(directory, wanted);
        // Above the leaf, each entry must point to a subdirectory; its offset is relative to the
        // resource root, not the file.
        if (!data || (*data & kSubdirectoryFlag) == 0) {
            return std::nullopt;
        }
        directory = resourceOffset_ + (*data & ~kSubdirectoryFlag);
        wanted.reset();
    }
    const auto leaf = FindEntry(directory, std::nullopt);
    // The language level must end in a data entry, whose address and size are read next.
    if (!leaf || (*leaf & kSubdirectoryFlag) != 0) {
        return std::nullopt;
    }
    const std::uint64_t dataEntry = resourceOffset_ + *leaf;
    const auto dataRva = file_.U32(dataEntry);
    const auto dataSize = file_.U32(dataEntry + 4);
    if (!dataRva || !dataSize) {
        return std::nullopt;
    }
    const auto block = RvaToOffset(*dataRva);
    if (!block) {
        return std::nullopt;
    }
    // dataSize bounds the block, so a resource shorter than one record is refused.
    return ReadVersionBlock(file_, *block, *dataSize, false);
}

// Checks the UTF-16 key unit by unit from offset 6 and then its terminating zero, so a longer key
// with the same start is refused.
bool HasKey(const unsigned char* bytes) {
    for (std::size_t i = 0; i < layout::kKeyLength; ++i) {
        if (Le16(bytes + layout::kKeyOffset + 2 * i) != layout::kKey[i]) {
            return false;
        }
    }
    return Le16(bytes + layout::kKeyOffset + 2 * layout::kKeyLength) == 0;
}

} // namespace

std::optional<tfvi> ReadVersionBlock(FileBytes& file, std::uint64_t offset, std::uint64_t available,
                                     bool requireStrucVersion) {
    layout::Record bytes{};
    if (available < bytes.size() || !file.Read(offset, bytes)) {
        return std::nullopt;
    }
    const std::uint16_t length = Le16(&bytes[0]);
    const std::uint16_t valueLength = Le16(&bytes[2]);
    // The declared length must cover the whole record, and the value length must cover the 52-byte
    // fixed part.
    if (length < layout::kRecordSize || valueLength < layout::kFixedSize || !HasKey(bytes.data())) {
        return std::nullopt;
    }
    const unsigned char* fixed = &bytes[layout::kFixedOffset];
    if (Le32(fixed) != layout::kSignature) {
        return std::nullopt;
    }
    if (requireStrucVersion && Le32(fixed + 4) != layout::kStrucVersion) {
        return std::nullopt;
    }
    // Words two and three of the fixed part are the high and low halves of the file version.
    return tfvi{Le32(fixed + 8), Le32(fixed + 12)};
}

std::optional<tfvi> ReadPeFileVersion(FileBytes& file) {
    PeImage image(file);
    if (!image.Open()) {
        return std::nullopt;
    }
    // A PE image without a usable version still yields the empty version rather than nullopt, so
    // ReadFileVersion does not go on to the ELF and scan readers.
    return image.VersionFromResources().value_or(tfvi{});
}

} // namespace version
