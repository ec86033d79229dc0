// The encodings lists come in: UTF-8 (with or without the byte-order mark people's
// spreadsheet programs add) and Windows-1252, the single-byte code page of Western systems.
#pragma once

#include <string>
#include <string_view>

namespace lists {

enum class Encoding { utf8, utf8WithBom, windows1252 };

// Decides the encoding of a whole text file. A file that is valid UTF-8 is UTF-8; one with no
// UTF-8 sequence at all but bytes above 127 is Windows-1252; one that holds both, line by
// line, throws ListError naming the first line that breaks the other lines' encoding.
Encoding DetectEncoding(std::string_view bytes);

// The text in UTF-8, without a byte-order mark.
std::string ToUtf8(std::string_view bytes, Encoding encoding);
// UTF-8 text in `encoding` (without the mark: callers write it once, at the start).
// Characters Windows-1252 has no byte for become '?'.
std::string FromUtf8(std::string_view text, Encoding encoding);

// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates).
bool IsUtf8(std::string_view bytes);
// Appends the character `c` (at most U+10FFFF) in UTF-8.
void AppendUtf8(std::string& out, char32_t c);

} // namespace lists
