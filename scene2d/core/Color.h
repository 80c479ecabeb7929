/*
 * Plain colour values that default to opaque white: byte forms compared exactly by component, and
 * a float form that converts to the four-byte one.
 */
#pragma once
#include <cstdint>

namespace s2d {

struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    constexpr Color3B() = default;
    constexpr Color3B(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
    bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Color3B& o) const { return !(*this == o); }
    static constexpr Color3B white() { return {255, 255, 255}; }
    static constexpr Color3B black() { return {0, 0, 0}; }
};

struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr Color4B() = default;
    constexpr Color4B(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

// Components in [0, 1]; used by particle files.
struct Color4F {
    float r = 1, g = 1, b = 1, a = 1;
    // Components outside the range saturate instead of wrapping: 1.5 gives 255 and -0.2 gives 0.
    Color4B toBytes() const;
};

}  // namespace s2d
