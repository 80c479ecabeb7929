/*
 * Records the opacity at start and interpolates from it to the goal on each update.
 */
#include "scene2d/actions/FadeTo.h"

#include <cmath>

#include "scene2d/nodes/Node.h"

namespace s2d {

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return createAutoreleased<FadeTo>(duration, opacity);
}

bool FadeTo::init(float duration, uint8_t opacity) {
    to_ = opacity;
    return initWithDuration(duration);
}

FadeTo* FadeTo::clone() const {
    return FadeTo::create(duration_, static_cast<uint8_t>(to_));
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!target_) return;
    float o = std::round(from_ + (to_ - from_) * t);
    // An overshooting easing can pass t > 1: from 0 to 255, t = 1.1 gives 281, which does not fit
    // a uint8_t.
    o = o < 0 ? 0 : (o > 255 ? 255 : o);
    target_->setOpacity(static_cast<uint8_t>(o));
}

}  // namespace s2d
