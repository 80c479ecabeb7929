/*
 * Accepts text as an int only when strtol consumes it whole and the value fits.
 */
#include "hosts/headless/ParseInt.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace headless {

bool parseInt(const std::string& s, int& out) {
    if (s.empty()) return false;
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    // Where long has 64 bits, "2147483648" passes strtol and only the INT_MAX test refuses it.
    if (errno != 0 || *end != '\0' || v < INT_MIN || v > INT_MAX) return false;
    out = static_cast<int>(v);
    return true;
}

}  // namespace headless
