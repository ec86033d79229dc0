#pragma once

#include <string_view>

namespace dc {

// The text of "tessalune-dc --help", in European Portuguese.
extern const std::string_view HelpText;
// One line pointing to --help, for usage errors.
extern const std::string_view TryHelpText;

} // namespace dc
