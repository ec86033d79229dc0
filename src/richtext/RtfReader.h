// Turns an RTF document into the HTML subset that Qt's rich-text panes understand:
// paragraphs and line breaks, bold, italic, underline, font sizes and families, colours
// and paragraph alignment. Everything else in the document is dropped.
//
// The reader also shows texts that arrive from update servers, so it treats every input
// as hostile: one pass over the bytes, bounded group depth, bounded tables and a cap on
// the size of what it produces.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rtf {

struct ReaderLimits {
    std::size_t maxGroupDepth = 256;       // deeper groups are read but their content dropped
    std::size_t maxOutputBytes = 4u << 20; // the HTML stops growing here
    std::size_t maxFonts = 1024;
    std::size_t maxColours = 1024;
    std::size_t maxFontNameBytes = 64;
};

struct ReadResult {
    std::string html;       // UTF-8
    bool truncated = false; // the output cap was reached, the rest of the input was ignored
};

ReadResult ReadRtf(std::string_view document, const ReaderLimits& limits = {});

// The HTML of ReadRtf alone.
std::string RtfToHtml(std::string_view document);

} // namespace rtf
