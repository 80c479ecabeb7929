#pragma once
// Reading an int from a word of the driver's input or a stored setting's text.
#include <string>

namespace headless {

// The whole of `s` as a decimal int, as strtol reads it (leading blanks and a sign allowed,
// nothing after the digits); false, leaving `out` alone, when empty, not a number or out of
// range for int.
bool parseInt(const std::string& s, int& out);

}  // namespace headless
