// A list that cannot be read or written: the message is the whole story, in Portuguese,
// ready to be shown to the person or printed by the command line.
#pragma once

#include <stdexcept>
#include <string>

namespace lists {

class ListError : public std::runtime_error {
public:
    explicit ListError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace lists
