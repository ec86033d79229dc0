// What tessalune-dc says about one value, and the rules that decide it per type. Pure
// logic over the check-digit engine: no input or output here.
#pragma once

#include <string_view>

namespace dc {

enum class Verdict { valid, invalid, error };

struct Judgement {
    Verdict verdict;
    std::string_view reason; // Portuguese, set for Verdict::error only
};

// Judges one value as given (surrounding blanks are ignored). nullptr for an unknown
// type name.
using CheckRule = Judgement (*)(std::string_view value);
CheckRule FindCheckRule(std::string_view type);

struct Calculation {
    int digit;              // -1 when `error` is set
    std::string_view error; // Portuguese reason for a malformed number
};

// Computes the check digit of a number of the given type. nullptr for a type that has
// no calculation (cc, iban) or an unknown one.
using CalcRule = Calculation (*)(std::string_view number);
CalcRule FindCalcRule(std::string_view type);

} // namespace dc
