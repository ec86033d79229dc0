/*
 * Tells UTF-8 from Windows-1252 by looking for both well-formed multi-byte UTF-8 sequences and
 * bytes that cannot start one, and converts text between the two. AsciiRunEnd skips ASCII eight
 * bytes at a time and Utf8SequenceLength judges each non-ASCII position; IsUtf8 and DetectEncoding
 * both alternate these two calls. ToUtf8 and FromUtf8 map bytes above 127 through code page 1252
 * with text::DecodeByte and text::EncodeChar and pass UTF-8 through unchanged.
 */
#include "lists/TextEncoding.h"

#include "lists/ListError.h"
#include "text/CodePages.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace lists {

namespace {

constexpr std::string_view Bom = "\xEF\xBB\xBF";
constexpr int CodePage1252 = 1252;

// Length of the UTF-8 sequence starting at `at` (1 to 4), or 0 when the bytes there are not
// a well-formed one (overlong forms and surrogates included).
std::size_t Utf8SequenceLength(std::string_view bytes, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[at + i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // Leads from 0x80 to 0xC1 and from 0xF5 up fall to the last branch. These are continuation
    // bytes, the start of an overlong two-byte form, or beyond the four-byte range.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // The second byte's range is narrowed for E0 and F0 (overlong forms), ED (UTF-16
        // surrogates) and F4 (above U+10FFFF). For example, E0 80 80 would write U+0000 in three
        // bytes, and it is refused because 0x80 is below 0xA0.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // Checked before any byte after the lead is read. A sequence cut off at the end of the bytes
    // therefore counts as broken, and nothing is read past the end.
    if (at + length > bytes.size())
        return 0;
    if (byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF)
            return 0;
    }
    return length;
}

std::size_t LineOf(std::string_view bytes, std::size_t at) {
    return 1 + static_cast<std::size_t>(std::count(bytes.begin(), bytes.begin() + at, '\n'));
}

// Index of the first byte at or after `at` that is not ASCII, or the end; eight bytes a turn,
// since lists and workbook parts are mostly ASCII.
std::size_t AsciiRunEnd(std::string_view bytes, std::size_t at) {
    constexpr std::uint64_t HighBits = 0x8080808080808080ULL;
    while (at + 8 <= bytes.size()) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + at, sizeof word);
        // A byte with its top bit set anywhere in the eight stops the word loop; the byte loop
        // below then finds which one it is.
        if ((word & HighBits) != 0)
            break;
        at += 8;
    }
    while (at < bytes.size() && static_cast<unsigned char>(bytes[at]) < 0x80)
        ++at;
    return at;
}

} // namespace

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool IsUtf8(std::string_view bytes) {
    for (std::size_t i = AsciiRunEnd(bytes, 0); i < bytes.size(); i = AsciiRunEnd(bytes, i)) {
        const std::size_t length = Utf8SequenceLength(bytes, i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

Encoding DetectEncoding(std::string_view bytes) {
    const bool hasBom = bytes.substr(0, Bom.size()) == Bom;
    std::size_t firstSequence = std::string_view::npos; // a well-formed multi-byte sequence
    std::size_t firstBroken = std::string_view::npos;   // a byte UTF-8 cannot start there
    for (std::size_t i = AsciiRunEnd(bytes, hasBom ? Bom.size() : 0); i < bytes.size();
         i = AsciiRunEnd(bytes, i)) {
        const std::size_t length = Utf8SequenceLength(bytes, i);
        if (length == 0) {
            firstBroken = std::min(firstBroken, i);
            // A broken byte is stepped over alone, so a valid sequence starting right after it is
            // still seen.
            ++i;
        } else {
            firstSequence = std::min(firstSequence, i);
            i += length;
        }
        // Once both kinds have been seen, the rest of the bytes cannot change the answer, so the
        // scan stops early.
        if (firstBroken != std::string_view::npos && firstSequence != std::string_view::npos)
            break;
    }
    if (firstBroken == std::string_view::npos)
        return hasBom ? Encoding::utf8WithBom : Encoding::utf8;
    // Only bytes that are not UTF-8 and no mark means Windows-1252. A mark with broken bytes is
    // mixed, because the mark itself claims UTF-8.
    if (firstSequence == std::string_view::npos && !hasBom)
        return Encoding::windows1252;
    const std::size_t line =
        LineOf(bytes, hasBom ? firstBroken : std::max(firstBroken, firstSequence));
    throw ListError("O ficheiro mistura codificações (UTF-8 e outra, na linha " +
                    std::to_string(line) +
                    "). Guarde-o de novo numa só codificação, de preferência UTF-8.");
}

std::string ToUtf8(std::string_view bytes, Encoding encoding) {
    if (encoding == Encoding::utf8WithBom && bytes.substr(0, Bom.size()) == Bom)
        bytes.remove_prefix(Bom.size());
    if (encoding != Encoding::windows1252)
        return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80)
            out += c;
        else
            AppendUtf8(out, text::DecodeByte(CodePage1252, byte));
    }
    return out;
}

std::string FromUtf8(std::string_view text, Encoding encoding) {
    if (encoding != Encoding::windows1252)
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            out += text[i++];
            continue;
        }
        const std::size_t length = std::max<std::size_t>(1, Utf8SequenceLength(text, i));
        // Keeps the lead's payload bits for the sequence length, then shifts in six bits from each
        // continuation byte. For example, C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
        char32_t c = length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
        for (std::size_t k = 1; k < length; ++k)
            c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        const std::optional<unsigned char> byte = text::EncodeChar(CodePage1252, c);
        out += byte ? static_cast<char>(*byte) : '?';
        i += length;
    }
    return out;
}

} // namespace lists
