// The first of a few bytes in a text, sixteen bytes compared at a time: the CSV reader and
// writer look for separators, quotes and line ends through tens of megabytes. (Texts of a few
// bytes, such as attribute values, are searched faster byte by byte.) The compiler's portable
// vectors give one instruction per compare where the machine has vector compares.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace text {

namespace detail {

using Bytes16 = unsigned char __attribute__((vector_size(16)));
using Flags16 = signed char __attribute__((vector_size(16)));

inline Bytes16 Broadcast(char c) {
    return Bytes16{} + static_cast<unsigned char>(c);
}

// Index of the first lane set in `flags` (all ones where a byte matched), or 16 for none.
inline std::size_t FirstFlagged(Flags16 flags) {
    std::uint64_t halves[2];
    std::memcpy(halves, &flags, sizeof halves);
    for (std::size_t h = 0; h < 2; ++h) {
        if (halves[h] == 0)
            continue;
        // The lane at the lowest address is the low byte of a little-endian word.
        const int bit = std::endian::native == std::endian::little ? std::countr_zero(halves[h])
                                                                   : std::countl_zero(halves[h]);
        return h * 8 + static_cast<std::size_t>(bit) / 8;
    }
    return sizeof(Bytes16);
}

} // namespace detail

// Index of the first byte of `text` at or after `from` that is `a`, `b`, `c` or `d` (repeat
// one to look for fewer), or text.size() when there is none.
inline std::size_t FindFirstOf(std::string_view text, std::size_t from, char a, char b, char c,
                               char d) {
    using detail::Bytes16;
    const Bytes16 va = detail::Broadcast(a), vb = detail::Broadcast(b), vc = detail::Broadcast(c),
                  vd = detail::Broadcast(d);
    for (; from + sizeof(Bytes16) <= text.size(); from += sizeof(Bytes16)) {
        Bytes16 bytes;
        std::memcpy(&bytes, text.data() + from, sizeof bytes);
        const std::size_t lane =
            detail::FirstFlagged((bytes == va) | (bytes == vb) | (bytes == vc) | (bytes == vd));
        if (lane < sizeof(Bytes16))
            return from + lane;
    }
    for (; from < text.size(); ++from) {
        const char x = text[from];
        if (x == a || x == b || x == c || x == d)
            return from;
    }
    return text.size();
}

} // namespace text
