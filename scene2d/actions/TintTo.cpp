/*
 * Blends a node's colour linearly from the one it has when the action starts to a stored goal.
 * Starting captures the first colour, so each update works from the fixed endpoints and rounding
 * errors don't build up.
 */
#include "scene2d/actions/TintTo.h"

#include <cmath>

#include "scene2d/nodes/Node.h"

namespace s2d {

namespace {

uint8_t mix(uint8_t from, uint8_t to, float t) {
    // Going from 200 to 100 at t = 0.25 gives 175. A t outside 0 ... 1 can overshoot, so the clamp
    // must come before the narrowing cast.
    float v = std::round(static_cast<float>(from) + (static_cast<float>(to) - from) * t);
    v = v < 0 ? 0 : (v > 255 ? 255 : v);
    return static_cast<uint8_t>(v);
}

}  // namespace

TintTo* TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
    return createAutoreleased<TintTo>(duration, Color3B(r, g, b));
}

TintTo* TintTo::create(float duration, const Color3B& color) {
    return createAutoreleased<TintTo>(duration, color);
}

bool TintTo::init(float duration, const Color3B& color) {
    to_ = color;
    return initWithDuration(duration);
}

TintTo* TintTo::clone() const {
    return TintTo::create(duration_, to_);
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getColor();
}

void TintTo::update(float t) {
    if (!target_) return;
    target_->setColor(
        Color3B(mix(from_.r, to_.r, t), mix(from_.g, to_.g, t), mix(from_.b, to_.b, t)));
}

}  // namespace s2d
