// Single-byte code pages used by \'hh escapes and raw 8-bit text in RTF documents.
#pragma once

namespace rtf {

// The Unicode code point of `byte` under `codePage`; unknown code pages read as 1252,
// the default of RTF documents written on Western systems.
char32_t DecodeByte(int codePage, unsigned char byte);

bool IsKnownCodePage(int codePage);

} // namespace rtf
