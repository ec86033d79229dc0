// Numbers as spreadsheets store them ("123456789", "1.23456789E+8", "123456789.0") written as
// people typed them: whole numbers without a fraction or exponent.
#pragma once

#include <string>

namespace lists {

std::string PlainNumber(const std::string& stored);

} // namespace lists
