// The fixed version record embedded in our executables, and its reader, which also
// understands the version resource of Windows executables.
#pragma once

#include <cstdint>
#include <filesystem>

namespace version {

// A version as two 32-bit words: versionms = major << 16 | minor,
// versionls = release << 16 | build. Both words 0xFFFFFFFF is the empty version.
struct tfvi {
    std::uint32_t versionms = 0xFFFFFFFFu;
    std::uint32_t versionls = 0xFFFFFFFFu;

    bool isEmpty() const { return versionms == 0xFFFFFFFFu && versionls == 0xFFFFFFFFu; }
    friend bool operator==(const tfvi&, const tfvi&) = default;
};

constexpr std::uint16_t Major(const tfvi& v) { return static_cast<std::uint16_t>(v.versionms >> 16); }
constexpr std::uint16_t Minor(const tfvi& v) { return static_cast<std::uint16_t>(v.versionms & 0xFFFFu); }
constexpr std::uint16_t Release(const tfvi& v) { return static_cast<std::uint16_t>(v.versionls >> 16); }
constexpr std::uint16_t Build(const tfvi& v) { return static_cast<std::uint16_t>(v.versionls & 0xFFFFu); }

// The file version of an executable (ours or a Windows PE file); the empty version when
// the file cannot be read or carries no record.
tfvi ReadFileVersion(const std::filesystem::path& file);

// The version record of the running executable.
tfvi OwnVersion();

} // namespace version
