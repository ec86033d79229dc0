/*
 * Opens a file once for binary reading and serves reads at given offsets, each checked against the
 * size taken at opening. U16, U32 and U64 decode little-endian values through Read and give
 * nullopt for any byte outside the file.
 */
#include "version/FileBytes.h"

#include <array>
#include <system_error>

namespace version {

FileBytes::FileBytes(const std::filesystem::path& file) {
    std::error_code error;
    // A missing file, a folder or a failed size query leaves open_ false, so every later Read
    // fails.
    if (!std::filesystem::is_regular_file(file, error)) {
        return;
    }
    const auto size = std::filesystem::file_size(file, error);
    if (error) {
        return;
    }
    in_.open(file, std::ios::binary);
    open_ = static_cast<bool>(in_);
    size_ = size;
}

bool FileBytes::Read(std::uint64_t offset, std::span<unsigned char> out) {
    // offset is compared first so size_ - offset cannot wrap; with size_ 10, offset 8 and four
    // bytes wanted, 4 > 2 rejects the read.
    if (!open_ || offset > size_ || out.size() > size_ - offset) {
        return false;
    }
    // Clears the eof or fail state an earlier short read left, which would otherwise make seekg
    // and read do nothing.
    in_.clear();
    in_.seekg(static_cast<std::streamoff>(offset));
    in_.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()));
    return in_.gcount() == static_cast<std::streamsize>(out.size());
}

std::optional<std::uint16_t> FileBytes::U16(std::uint64_t offset) {
    std::array<unsigned char, 2> bytes{};
    if (!Read(offset, bytes)) {
        return std::nullopt;
    }
    return Le16(bytes.data());
}

std::optional<std::uint32_t> FileBytes::U32(std::uint64_t offset) {
    std::array<unsigned char, 4> bytes{};
    if (!Read(offset, bytes)) {
        return std::nullopt;
    }
    return Le32(bytes.data());
}

std::optional<std::uint64_t> FileBytes::U64(std::uint64_t offset) {
    const auto low = U32(offset);
    const auto high = U32(offset + 4);
    if (!low || !high) {
        return std::nullopt;
    }
    return *low | (static_cast<std::uint64_t>(*high) << 32);
}

} // namespace version
