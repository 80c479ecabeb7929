/*
 * Computes progress from a time fraction with pure functions that share no state. Each curve first
 * passes t through unit(), then applies its formula. Many return the end points directly, because
 * the formula would miss them slightly there.
 */
#include "scene2d/actions/Easing.h"

#include <cmath>

#include "scene2d/core/Geometry.h"

namespace s2d {
namespace easing {
namespace {

// The time fraction every curve takes: clamped to [0, 1], NaN as 0. A fraction a hair outside
// (a step's rounding) must not reach pow() with a fractional exponent, which gives NaN.
float unit(float t) {
    // Negated so that NaN, which fails every comparison, also returns 0.
    if (!(t > 0.0f)) return 0.0f;
    return t < 1.0f ? t : 1.0f;
}

}  // namespace

float rateIn(float t, float rate) {
    t = unit(t);
    return std::pow(t, rate);
}

float rateOut(float t, float rate) {
    t = unit(t);
    return std::pow(t, 1.0f / rate);
}

float rateInOut(float t, float rate) {
    t = unit(t);
    const float u = t * 2.0f;
    // With rate 2, t = 0.25 gives 0.5 * 0.5^2 = 0.125 and t = 0.75 gives 0.875; the halves meet at
    // 0.5.
    if (u < 1.0f) return 0.5f * std::pow(u, rate);
    return 1.0f - 0.5f * std::pow(2.0f - u, rate);
}

float exponentialIn(float t) {
    t = unit(t);
    return t == 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (t - 1.0f)) - 0.001f;
}

float exponentialOut(float t) {
    t = unit(t);
    // The formula alone would stop at about 0.999.
    return t == 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
}

float exponentialInOut(float t) {
    t = unit(t);
    // Without this the ends would be about 0.0005 and 0.9995.
    if (t == 0.0f || t == 1.0f) return t;
    const float u = t * 2.0f;
    if (u < 1.0f) return 0.5f * std::pow(2.0f, 10.0f * (u - 1.0f));
    return 0.5f * (2.0f - std::pow(2.0f, -10.0f * (u - 1.0f)));
}

float sineIn(float t) {
    t = unit(t);
    if (t == 0.0f || t == 1.0f) return t;
    return 1.0f - std::cos(t * kPi * 0.5f);
}

float sineOut(float t) {
    t = unit(t);
    if (t == 0.0f || t == 1.0f) return t;
    return std::sin(t * kPi * 0.5f);
}

float sineInOut(float t) {
    t = unit(t);
    if (t == 0.0f || t == 1.0f) return t;
    return 0.5f * (1.0f - std::cos(t * kPi));
}

float backIn(float t) {
    t = unit(t);
    const float s = kBackOvershoot;
    // Negative while t < s / (s + 1), about 0.63; t = 0.5 gives about -0.088.
    return t * t * ((s + 1.0f) * t - s);
}

float backOut(float t) {
    t = unit(t);
    const float s = kBackOvershoot;
    const float u = t - 1.0f;
    return u * u * ((s + 1.0f) * u + s) + 1.0f;
}

float backInOut(float t) {
    t = unit(t);
    const float s = kBackOvershoot * 1.525f;
    float u = t * 2.0f;
    if (u < 1.0f) return 0.5f * u * u * ((s + 1.0f) * u - s);
    // Moves the second half to -1 ... 0, so that u = 0 at the end gives exactly 1.
    u -= 2.0f;
    return 0.5f * (u * u * ((s + 1.0f) * u + s) + 2.0f);
}

float elasticIn(float t, float period) {
    t = unit(t);
    if (t == 0.0f || t == 1.0f) return t;
    const float shift = period / 4.0f;
    const float u = t - 1.0f;
    return -std::pow(2.0f, 10.0f * u) * std::sin((u - shift) * 2.0f * kPi / period);
}

float elasticOut(float t, float period) {
    t = unit(t);
    if (t == 0.0f || t == 1.0f) return t;
    const float shift = period / 4.0f;
    // The quarter-period shift starts the sine at -1, so the curve leaves from 0. With period 0.3,
    // t = 0.3 gives 1 - 0.125 = 0.875.
    return std::pow(2.0f, -10.0f * t) * std::sin((t - shift) * 2.0f * kPi / period) + 1.0f;
}

float bounceOut(float t) {
    t = unit(t);
    if (t == 0.0f || t == 1.0f) return t;
    // Four falling arcs, each lower than the last.
    const float k = 7.5625f;
    // Reaches 1 at t = 1 / 2.75. The later arcs start and end at 1 and dip to their added
    // constant, so the second is lowest, 0.75, at t = 1.5 / 2.75.
    if (t < 1.0f / 2.75f) return k * t * t;
    if (t < 2.0f / 2.75f) {
        const float u = t - 1.5f / 2.75f;
        return k * u * u + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        const float u = t - 2.25f / 2.75f;
        return k * u * u + 0.9375f;
    }
    const float u = t - 2.625f / 2.75f;
    return k * u * u + 0.984375f;
}

}  // namespace easing
}  // namespace s2d
