// Archives written byte by byte, for the cases real tools refuse to make: cabinets whose
// entries climb out of their folder or name absolute paths, and LZ ("SZDD") files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

struct CabinetEntry {
    std::string name; // stored as written, "\" or "/" separators alike
    std::string content;
    // DOS date and time as stored; zero for both means "no date".
    int year = 2021, month = 3, day = 4, hour = 5, minute = 6, second = 8;
    std::uint16_t attributes = 0x20; // archive
};

namespace detail {
inline void Put16(std::string& out, std::uint32_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
inline void Put32(std::string& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
} // namespace detail

// A single-folder cabinet with stored (uncompressed) data blocks.
inline std::string StoredCabinet(const std::vector<CabinetEntry>& entries) {
    using detail::Put16;
    using detail::Put32;
    std::string stream;
    std::string files;
    for (const CabinetEntry& e : entries) {
        Put32(files, static_cast<std::uint32_t>(e.content.size()));
        Put32(files, static_cast<std::uint32_t>(stream.size()));
        Put16(files, 0); // folder
        const bool noDate = e.year == 0;
        Put16(files, noDate ? 0 : ((e.year - 1980) << 9) | (e.month << 5) | e.day);
        Put16(files, noDate ? 0 : (e.hour << 11) | (e.minute << 5) | (e.second / 2));
        Put16(files, e.attributes);
        files += e.name;
        files.push_back('\0');
        stream += e.content;
    }
    std::string blocks;
    std::uint32_t blockCount = 0;
    for (std::size_t at = 0; at < stream.size(); at += 32768, ++blockCount) {
        const std::string_view piece = std::string_view(stream).substr(at, 32768);
        Put32(blocks, 0); // no checksum
        Put16(blocks, static_cast<std::uint32_t>(piece.size()));
        Put16(blocks, static_cast<std::uint32_t>(piece.size()));
        blocks += piece;
    }
    const std::uint32_t headerSize = 36, folderSize = 8;
    const std::uint32_t dataOffset =
        headerSize + folderSize + static_cast<std::uint32_t>(files.size());
    std::string cab = "MSCF";
    Put32(cab, 0);
    Put32(cab, dataOffset + static_cast<std::uint32_t>(blocks.size()));
    Put32(cab, 0);
    Put32(cab, headerSize + folderSize); // first file entry
    Put32(cab, 0);
    cab.push_back(3); // version 1.3
    cab.push_back(1);
    Put16(cab, 1); // folders
    Put16(cab, static_cast<std::uint32_t>(entries.size()));
    Put16(cab, 0);      // flags
    Put16(cab, 0x1234); // set id
    Put16(cab, 0);      // index in set
    Put32(cab, dataOffset);
    Put16(cab, blockCount);
    Put16(cab, 0); // no compression
    return cab + files + blocks;
}

// An LZ ("SZDD") file: 4096-byte window filled with blanks, writing from 4096 - 16; matches
// of 3 to 18 bytes found by a plain search over the last bytes of the input.
inline std::string SzddCompress(std::string_view data, char missingCharacter) {
    std::string out = "SZDD\x88\xF0\x27\x33";
    out.push_back('A');
    out.push_back(missingCharacter);
    detail::Put32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t windowStart = 4096 - 16;
    std::size_t at = 0;
    while (at < data.size()) {
        const std::size_t controlAt = out.size();
        out.push_back('\0');
        unsigned char control = 0;
        for (int bit = 0; bit < 8 && at < data.size(); ++bit) {
            std::size_t bestLength = 0, bestDistance = 0;
            for (std::size_t distance = 1; distance <= std::min<std::size_t>(at, 4000);
                 ++distance) {
                std::size_t length = 0;
                while (length < 18 && at + length < data.size() &&
                       data[at + length] == data[at - distance + length])
                    ++length;
                if (length > bestLength) {
                    bestLength = length;
                    bestDistance = distance;
                }
            }
            if (bestLength >= 3) {
                const std::size_t position = (windowStart + at - bestDistance) & 0xFFF;
                out.push_back(static_cast<char>(position & 0xFF));
                out.push_back(static_cast<char>(((position >> 4) & 0xF0) | (bestLength - 3)));
                at += bestLength;
            } else {
                control = static_cast<unsigned char>(control | (1u << bit));
                out.push_back(data[at]);
                ++at;
            }
        }
        out[controlAt] = static_cast<char>(control);
    }
    return out;
}

} // namespace testing_support
