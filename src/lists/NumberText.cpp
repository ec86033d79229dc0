#include "lists/NumberText.h"

#include <charconv>
#include <cmath>

namespace lists {

namespace {

// Whole numbers up to 15 digits are exact in a double; identifiers longer than that are
// never stored as numbers by a careful sheet, and are left as they are.
constexpr double LargestExact = 1e15;

} // namespace

std::string PlainNumber(const std::string& stored) {
    if (stored.find_first_of(".eE") == std::string::npos)
        return stored;
    double value = 0;
    const auto [end, error] = std::from_chars(stored.data(), stored.data() + stored.size(), value);
    if (error != std::errc() || end != stored.data() + stored.size())
        return stored;
    if (value != std::floor(value) || std::fabs(value) >= LargestExact)
        return stored;
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, static_cast<long long>(value));
    return std::string(text, written.ptr);
}

} // namespace lists
