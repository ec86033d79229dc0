// The arguments of "tessalune-dc check-file", parsed without looking at any file.
#pragma once

#include "checkdigit/Identifier.h"

#include <optional>
#include <string>
#include <vector>

namespace dc {

struct CheckFileOptions {
    std::string file;
    std::string sheet;
    std::vector<std::string> columns;             // "3" (1-based) or a header, as given
    const checkdigit::Identifier* type = nullptr; // nullptr: detected per column
    std::string out;
};

// The options, or the Portuguese usage error in `error`.
std::optional<CheckFileOptions> ParseCheckFileOptions(int argc, char** argv, std::string& error);

} // namespace dc
