/*
 * Reads a file's version record by trying three readers in turn on one FileBytes. It tries the PE
 * version resource first, then the ELF section that holds the record, then a byte scan for the
 * record's key. A reader that recognises the format answers for the file even when it finds no
 * version. Only files that are neither PE nor ELF with a readable section table are scanned.
 * OwnVersion applies the same path to the running executable.
 */
#include "version/VersionRecord.h"

#include "version/FileBytes.h"
#include "version/PeVersionResource.h"

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

namespace version {
namespace {

constexpr std::uint32_t kElfMagic = 0x464C457Fu; // "\x7f" "ELF"
constexpr unsigned char kElfClass32 = 1;
constexpr unsigned char kElfClass64 = 2;
constexpr unsigned char kElfLittleEndian = 1;
constexpr std::uint32_t kSectionNoBits = 8;
constexpr std::size_t kScanChunk = std::size_t{1} << 20;

struct ElfSectionTable {
    std::uint64_t offset = 0;
    std::uint16_t entrySize = 0;
    std::uint16_t count = 0;
    std::uint16_t namesIndex = 0;
    bool wide = false; // 64-bit layout
};

struct ElfSection {
    std::uint32_t name = 0;
    std::uint32_t type = 0;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
};

// Accepts only little-endian ELF. It reads the section table's offset, entry size, count and
// name-section index from the 64-bit or 32-bit header layout, chosen by the class byte.
std::optional<ElfSectionTable> ReadElfSectionTable(FileBytes& file) {
    std::array<unsigned char, 6> ident{};
    if (!file.Read(0, ident) || Le32(ident.data()) != kElfMagic || ident[5] != kElfLittleEndian) {
        return std::nullopt;
    }
    ElfSectionTable table;
    if (ident[4] == kElfClass64) {
        table.wide = true;
        table.offset = file.U64(0x28).value_or(0);
        table.entrySize = file.U16(0x3A).value_or(0);
        table.count = file.U16(0x3C).value_or(0);
        table.namesIndex = file.U16(0x3E).value_or(0);
    } else if (ident[4] == kElfClass32) {
        table.offset = file.U32(0x20).value_or(0);
        table.entrySize = file.U16(0x2E).value_or(0);
        table.count = file.U16(0x30).value_or(0);
        table.namesIndex = file.U16(0x32).value_or(0);
    } else {
        return std::nullopt;
    }
    // The minimums are the section header sizes of the two layouts. The table must lie wholly
    // inside the file, and a name-section index at or past the count is refused, which covers a
    // count of 0.
    const std::uint16_t minimum = table.wide ? 0x40 : 0x28;
    if (table.offset == 0 || table.offset > file.Size() || table.entrySize < minimum ||
        table.namesIndex >= table.count ||
        std::uint64_t{table.count} * table.entrySize > file.Size() - table.offset) {
        return std::nullopt;
    }
    return table;
}

// Lifts a 32-bit read to 64 bits so both arms of the layout choice in ReadElfSection have one
// type.
std::optional<std::uint64_t> Widen(std::optional<std::uint32_t> value) {
    if (!value) {
        return std::nullopt;
    }
    return *value;
}

std::optional<ElfSection> ReadElfSection(FileBytes& file, const ElfSectionTable& table,
                                         std::uint16_t index) {
    const std::uint64_t at = table.offset + std::uint64_t{index} * table.entrySize;
    const auto name = file.U32(at);
    const auto type = file.U32(at + 4);
    // Offset and size sit at 0x18 and 0x20 as 64-bit fields, and at 0x10 and 0x14 as 32-bit ones.
    const auto offset = table.wide ? file.U64(at + 0x18) : Widen(file.U32(at + 0x10));
    const auto size = table.wide ? file.U64(at + 0x20) : Widen(file.U32(at + 0x14));
    if (!name || !type || !offset || !size) {
        return std::nullopt;
    }
    return ElfSection{*name, *type, *offset, *size};
}

// Whether the section name at `name` in the names section is ours, terminator included.
bool IsRecordSection(FileBytes& file, const ElfSection& names, std::uint32_t name) {
    // Compares sizeof kSectionName bytes, terminator included, so a name that merely starts with
    // ours does not match. The two bounds checks keep the read inside the name section.
    std::array<unsigned char, sizeof layout::kSectionName> bytes{};
    if (name >= names.size || bytes.size() > names.size - name ||
        !file.Read(names.offset + name, bytes)) {
        return false;
    }
    return std::equal(bytes.begin(), bytes.end(), std::begin(layout::kSectionName),
                      [](unsigned char a, char b) { return a == static_cast<unsigned char>(b); });
}

// An ELF executable of ours keeps its record in a section of its own, which is found
// through the section table, so records of other executables embedded as data (the
// companion updater, for one) are never taken for this file's own.
// nullopt when the file has no readable ELF section table.
std::optional<tfvi> ReadElfRecord(FileBytes& file) {
    const auto table = ReadElfSectionTable(file);
    if (!table) {
        return std::nullopt;
    }
    const auto names = ReadElfSection(file, *table, table->namesIndex);
    if (!names) {
        return std::nullopt;
    }
    for (std::uint16_t i = 0; i < table->count; ++i) {
        const auto section = ReadElfSection(file, *table, i);
        if (!section || !IsRecordSection(file, *names, section->name)) {
            continue;
        }
        // A no-bits section has no bytes in the file, so the search ends with the empty version.
        if (section->type == kSectionNoBits) {
            break;
        }
        // A record that fails the checks, or lacks the structure version, gives the empty version
        // instead of nullopt, so no scan follows.
        return ReadVersionBlock(file, section->offset, section->size, true).value_or(tfvi{});
    }
    return tfvi{};
}

// The key as its UTF-16LE bytes plus a two-byte terminator: 15 units give 32 bytes.
std::vector<unsigned char> KeyPattern() {
    std::vector<unsigned char> pattern;
    for (std::size_t i = 0; i < layout::kKeyLength; ++i) {
        const char16_t unit = layout::kKey[i];
        pattern.push_back(static_cast<unsigned char>(unit & 0xFF));
        pattern.push_back(static_cast<unsigned char>(unit >> 8));
    }
    pattern.insert(pattern.end(), {0, 0});
    return pattern;
}

// Any other file: the first complete record anywhere in it, read in chunks that overlap
// by less than one record so that a record across a chunk boundary is still seen.
tfvi ScanForRecord(FileBytes& file) {
    const auto pattern = KeyPattern();
    const std::boyer_moore_horspool_searcher searcher(pattern.begin(), pattern.end());
    // Consecutive chunks share 91 bytes, so any 32-byte key crossing a boundary lies whole in the
    // next chunk. ReadVersionBlock then reads the record from the file, not from the chunk.
    const std::uint64_t overlap = layout::kRecordSize - 1;
    std::vector<unsigned char> chunk;
    for (std::uint64_t start = 0; start < file.Size();) {
        const std::uint64_t length = std::min<std::uint64_t>(kScanChunk, file.Size() - start);
        chunk.resize(static_cast<std::size_t>(length));
        if (!file.Read(start, chunk)) {
            break;
        }
        // Searching again from hit + 1 lets a candidate that fails be passed over for a later one
        // in the same chunk.
        for (auto hit = std::search(chunk.begin(), chunk.end(), searcher); hit != chunk.end();
             hit = std::search(hit + 1, chunk.end(), searcher)) {
            const auto position = start + static_cast<std::uint64_t>(hit - chunk.begin());
            // A key within the first six bytes would put the record before the start of the file.
            if (position < layout::kKeyOffset) {
                continue;
            }
            const std::uint64_t recordStart = position - layout::kKeyOffset;
            if (const auto found = ReadVersionBlock(file, recordStart, layout::kRecordSize, true)) {
                return *found;
            }
        }
        if (start + length >= file.Size()) {
            break;
        }
        // With 1 MiB chunks, the second chunk starts at 1048576 - 91 = 1048485.
        start += length - std::min(overlap, length);
    }
    return tfvi{};
}

// The running executable as a file; Linux names it here.
std::filesystem::path OwnExecutablePath() {
    return "/proc/self/exe";
}

} // namespace

tfvi ReadFileVersion(const std::filesystem::path& file) {
    FileBytes bytes(file);
    if (!bytes.IsOpen()) {
        return tfvi{};
    }
    if (const auto pe = ReadPeFileVersion(bytes)) {
        return *pe;
    }
    if (const auto elf = ReadElfRecord(bytes)) {
        return *elf;
    }
    return ScanForRecord(bytes);
}

tfvi OwnVersion() {
    return ReadFileVersion(OwnExecutablePath());
}

} // namespace version
