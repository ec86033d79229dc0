// The fixed version record embedded in our executables, and its reader, which also
// understands the version resource of Windows executables.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iterator>

namespace version {

// A version as two 32-bit words: versionms = major << 16 | minor,
// versionls = release << 16 | build. Both words 0xFFFFFFFF is the empty version.
struct tfvi {
    std::uint32_t versionms = 0xFFFFFFFFu;
    std::uint32_t versionls = 0xFFFFFFFFu;

    bool isEmpty() const { return versionms == 0xFFFFFFFFu && versionls == 0xFFFFFFFFu; }
    friend bool operator==(const tfvi&, const tfvi&) = default;
};

constexpr std::uint16_t Major(const tfvi& v) {
    return static_cast<std::uint16_t>(v.versionms >> 16);
}
constexpr std::uint16_t Minor(const tfvi& v) {
    return static_cast<std::uint16_t>(v.versionms & 0xFFFFu);
}
constexpr std::uint16_t Release(const tfvi& v) {
    return static_cast<std::uint16_t>(v.versionls >> 16);
}
constexpr std::uint16_t Build(const tfvi& v) {
    return static_cast<std::uint16_t>(v.versionls & 0xFFFFu);
}

// The file version of an executable (ours or a Windows PE file); the empty version when
// the file cannot be read or carries no record.
tfvi ReadFileVersion(const std::filesystem::path& file);

// The version record of the running executable.
tfvi OwnVersion();

// The record as it sits in the file: the head of a version-information block as Windows
// resources lay it out (length, value length, type, the UTF-16 key "VS_VERSION_INFO",
// padding to four bytes) followed by the 52-byte fixed file information, all little-endian.
// The key in front of the fixed part tells a real record from stray copies of its numbers.
namespace layout {

inline constexpr std::uint32_t kSignature = 0xFEEF04BDu;
inline constexpr std::uint32_t kStrucVersion = 0x00010000u;
inline constexpr std::uint32_t kFileFlagsMask = 0x3Fu;
inline constexpr std::uint32_t kFileTypeApp = 1u;
// Arrays rather than string views: an inline view of a literal may point at another
// translation unit's copy of the literal than the one its end was folded against.
inline constexpr char16_t kKey[] = u"VS_VERSION_INFO";
inline constexpr std::size_t kKeyLength = std::size(kKey) - 1;
inline constexpr std::size_t kKeyOffset = 6;
inline constexpr std::size_t kFixedOffset = 40; // 6 + 32 key bytes, padded to four
inline constexpr std::size_t kFixedSize = 52;   // thirteen 32-bit words
inline constexpr std::size_t kRecordSize = kFixedOffset + kFixedSize;

// The section of our ELF executables that holds the record.
inline constexpr char kSectionName[] = ".tessalune_version";

using Record = std::array<unsigned char, kRecordSize>;

constexpr void Put16(Record& record, std::size_t offset, std::uint16_t value) {
    record[offset] = static_cast<unsigned char>(value & 0xFFu);
    record[offset + 1] = static_cast<unsigned char>(value >> 8);
}

constexpr void Put32(Record& record, std::size_t offset, std::uint32_t value) {
    Put16(record, offset, static_cast<std::uint16_t>(value & 0xFFFFu));
    Put16(record, offset + 2, static_cast<std::uint16_t>(value >> 16));
}

// The record for a file (and product) version.
constexpr Record MakeRecord(const tfvi& fileVersion) {
    Record record{};
    Put16(record, 0, static_cast<std::uint16_t>(kRecordSize));
    Put16(record, 2, static_cast<std::uint16_t>(kFixedSize));
    Put16(record, 4, 0); // binary value
    for (std::size_t i = 0; i < kKeyLength; ++i) {
        Put16(record, kKeyOffset + 2 * i, kKey[i]);
    }
    const std::uint32_t words[13] = {kSignature,
                                     kStrucVersion,
                                     fileVersion.versionms,
                                     fileVersion.versionls,
                                     fileVersion.versionms,
                                     fileVersion.versionls,
                                     kFileFlagsMask,
                                     0, // flags
                                     0, // operating system: not a Windows build
                                     kFileTypeApp,
                                     0, // subtype
                                     0, // date, high word
                                     0};
    for (std::size_t i = 0; i < 13; ++i) {
        Put32(record, kFixedOffset + 4 * i, words[i]);
    }
    return record;
}

} // namespace layout

} // namespace version
