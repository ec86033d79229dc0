// Single-byte code pages: the upper halves (bytes 0x80-0xFF) of the Windows and DOS code pages
// that RTF documents declare and that 8-bit control files and logs are written in. Positions a
// code page leaves undefined read as U+FFFD.
#pragma once

#include <optional>

namespace text {

// The Unicode code point of `byte` under `codePage`; unknown code pages read as 1252,
// the default of documents written on Western systems.
char32_t DecodeByte(int codePage, unsigned char byte);

// The byte that shows `c` under `codePage`, if the code page has one.
std::optional<unsigned char> EncodeChar(int codePage, char32_t c);

bool IsKnownCodePage(int codePage);

} // namespace text
