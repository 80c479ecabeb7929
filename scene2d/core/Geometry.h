#pragma once
// Points, sizes, rectangles and 2-D affine transforms, in design points (origin bottom-left,
// y up) unless a function says otherwise.
#include <cmath>

namespace s2d {

constexpr float kPi = 3.14159265358979323846f;
inline float degToRad(float d) {
    return d * kPi / 180.0f;
}
inline float radToDeg(float r) {
    return r * 180.0f / kPi;
}

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    Vec2 operator-() const { return {-x, -y}; }
    Vec2 operator*(float s) const { return {x * s, y * s}; }
    Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(const Vec2& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(const Vec2& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Vec2& o) const { return !(*this == o); }
    float length() const { return std::sqrt(x * x + y * y); }
    float lengthSquared() const { return x * x + y * y; }
    float distance(const Vec2& o) const { return (*this - o).length(); }
    float dot(const Vec2& o) const { return x * o.x + y * o.y; }
    float cross(const Vec2& o) const { return x * o.y - y * o.x; }
    // Unit vector; the zero vector stays zero.
    Vec2 normalized() const {
        float l = length();
        return l > 0 ? Vec2{x / l, y / l} : Vec2{};
    }
    // Angle in radians counter-clockwise from +x, in (-pi, pi].
    float angle() const { return std::atan2(y, x); }
    static Vec2 forAngle(float radians) { return {std::cos(radians), std::sin(radians)}; }
    Vec2 rotated(float radians) const {
        float c = std::cos(radians), s = std::sin(radians);
        return {x * c - y * s, x * s + y * c};
    }
    Vec2 lerp(const Vec2& to, float t) const { return *this + (to - *this) * t; }
};
inline Vec2 operator*(float s, const Vec2& v) {
    return v * s;
}

struct Size {
    float width = 0, height = 0;
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    bool operator!=(const Size& o) const { return !(*this == o); }
    Size operator*(float s) const { return {width * s, height * s}; }
};

struct Rect {
    Vec2 origin;
    Size size;
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}
    float getMinX() const { return origin.x; }
    float getMaxX() const { return origin.x + size.width; }
    float getMidX() const { return origin.x + size.width * 0.5f; }
    float getMinY() const { return origin.y; }
    float getMaxY() const { return origin.y + size.height; }
    float getMidY() const { return origin.y + size.height * 0.5f; }
    // Edges included; NaN is in no rectangle.
    bool containsPoint(const Vec2& p) const {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    // True when the rectangles overlap or touch. Written so that a NaN edge meets nothing
    // (every comparison with NaN is false).
    bool intersectsRect(const Rect& r) const {
        return getMaxX() >= r.getMinX() && r.getMaxX() >= getMinX() && getMaxY() >= r.getMinY() &&
               r.getMaxY() >= getMinY();
    }
    bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
};

// Maps (x, y) to (a x + c y + tx, b x + d y + ty).
struct AffineTransform {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    static AffineTransform identity() { return {}; }
    Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // (this * o): first o, then this.
    AffineTransform concat(const AffineTransform& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    AffineTransform inverse() const {
        float det = a * d - b * c;
        if (det == 0) return {};
        float id = 1.0f / det;
        return {d * id, -b * id, -c * id, a * id, (c * ty - d * tx) * id, (b * tx - a * ty) * id};
    }
    // Axis-aligned bounds of the transformed rectangle.
    Rect applyToRect(const Rect& r) const;
};

}  // namespace s2d
