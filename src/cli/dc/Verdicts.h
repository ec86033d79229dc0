// What tessalune-dc says about one value: the identifier's own judgement, with the short
// rule as the reason of a malformed value. Pure logic: no input or output here.
#pragma once

#include "checkdigit/Identifier.h"

#include <string_view>

namespace dc {

struct LineVerdict {
    checkdigit::Verdict verdict;
    std::string_view reason; // Portuguese, set for malformed values only
};

// The verdict of "tessalune-dc check TYPE VALUE" on one value as given.
LineVerdict JudgeValue(const checkdigit::Identifier& identifier, std::string_view value);

} // namespace dc
