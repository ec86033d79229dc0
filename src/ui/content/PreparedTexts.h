// The content's RTF documents as the HTML their panes show, prepared when the program is
// built (the table is made by tessalune-prepare-html with the program's own RTF reader).
#pragma once

#include <span>
#include <string_view>

namespace content {

struct PreparedText {
    std::string_view name; // the resource's name: "BILHETE_IDENTIDADE"
    std::string_view html; // UTF-8
};

std::span<const PreparedText> PreparedTexts();

} // namespace content
