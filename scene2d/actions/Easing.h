#pragma once
// The easing curves: each maps a time fraction t (0 ... 1; a t outside is clamped to it, NaN
// counts as 0) to a progress fraction. All give
// 0 at t = 0 and 1 at t = 1, except exponentialIn, which the game's curved paths use as
// 0 at t = 0 and 2^(10 (t - 1)) - 0.001 after (0.999 at t = 1). Back and elastic curves leave
// [0, 1] on the way (overshoot).
namespace s2d {
namespace easing {

// t^rate (accelerating for rate > 1).
float rateIn(float t, float rate);
// t^(1 / rate) (decelerating for rate > 1).
float rateOut(float t, float rate);
// rateIn over the first half, its mirror over the second.
float rateInOut(float t, float rate);

float exponentialIn(float t);
float exponentialOut(float t);
float exponentialInOut(float t);

float sineIn(float t);
float sineOut(float t);
float sineInOut(float t);

// Overshoot of the usual back curves.
constexpr float kBackOvershoot = 1.70158f;
float backIn(float t);
float backOut(float t);
float backInOut(float t);

// `period` in fractions of the duration (0.3 is the usual).
float elasticIn(float t, float period);
float elasticOut(float t, float period);

float bounceOut(float t);

}  // namespace easing
}  // namespace s2d
