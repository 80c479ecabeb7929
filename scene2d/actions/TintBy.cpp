/*
 * Shifts each color channel by a signed amount, computed from the color at the start, so rounding
 * and clamping in one update do not carry into the next.
 */
#include "scene2d/actions/TintBy.h"

#include <cmath>

#include "scene2d/nodes/Node.h"

namespace s2d {

namespace {

uint8_t add(uint8_t from, int16_t delta, float t) {
    float v = std::round(static_cast<float>(from) + static_cast<float>(delta) * t);
    // Clamped before the cast, as converting an out-of-range float to uint8_t is undefined: 200
    // with delta 100 gives 250 at t = 0.5 and 255 at t = 1.
    v = v < 0 ? 0 : (v > 255 ? 255 : v);
    return static_cast<uint8_t>(v);
}

}  // namespace

TintBy* TintBy::create(float duration, int16_t dr, int16_t dg, int16_t db) {
    return createAutoreleased<TintBy>(duration, dr, dg, db);
}

bool TintBy::init(float duration, int16_t dr, int16_t dg, int16_t db) {
    dr_ = dr;
    dg_ = dg;
    db_ = db;
    return initWithDuration(duration);
}

TintBy* TintBy::clone() const {
    return TintBy::create(duration_, dr_, dg_, db_);
}

TintBy* TintBy::reverse() const {
    // Negation promotes int16_t to int, so each result is cast back.
    return TintBy::create(duration_, static_cast<int16_t>(-dr_), static_cast<int16_t>(-dg_),
                          static_cast<int16_t>(-db_));
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getColor();
}

void TintBy::update(float t) {
    if (!target_) return;
    target_->setColor(Color3B(add(from_.r, dr_, t), add(from_.g, dg_, t), add(from_.b, db_, t)));
}

}  // namespace s2d
