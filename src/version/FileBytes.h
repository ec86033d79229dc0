// Bounds-checked random access to the bytes of a file, for parsers of untrusted files:
// every read states where and how much, and an out-of-range read fails instead of
// reaching past the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>

namespace version {

class FileBytes {
public:
    explicit FileBytes(const std::filesystem::path& file);

    bool IsOpen() const { return open_; }
    std::uint64_t Size() const { return size_; }

    // Reads exactly out.size() bytes at `offset`; false when they are not all in the file.
    bool Read(std::uint64_t offset, std::span<unsigned char> out);

    std::optional<std::uint16_t> U16(std::uint64_t offset);
    std::optional<std::uint32_t> U32(std::uint64_t offset);
    std::optional<std::uint64_t> U64(std::uint64_t offset);

private:
    std::ifstream in_;
    std::uint64_t size_ = 0;
    bool open_ = false;
};

// Little-endian numbers from a byte buffer; the caller guarantees the bytes are there.
inline std::uint16_t Le16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t Le32(const unsigned char* p) {
    return static_cast<std::uint32_t>(Le16(p)) | (static_cast<std::uint32_t>(Le16(p + 2)) << 16);
}

} // namespace version
