#pragma once
// Whole-number arithmetic on values that come from files, scripts or the settings store: a
// result that would leave the int range is held at its edge instead of overflowing, and a
// conversion from floating point is always defined (toward zero, clamped, NaN as 0).
#include <climits>
#include <cmath>

namespace s2d {

inline int clampToInt(long long v) {
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

inline int addClamped(int a, int b) {
    return clampToInt(static_cast<long long>(a) + b);
}

inline int subClamped(int a, int b) {
    return clampToInt(static_cast<long long>(a) - b);
}

inline int mulClamped(int a, int b) {
    return clampToInt(static_cast<long long>(a) * b);
}

// Toward zero and clamped to the int range; NaN reads as 0.
inline int truncToInt(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return INT_MAX;
    if (v <= -2147483648.0) return INT_MIN;
    return static_cast<int>(v);
}

}  // namespace s2d
