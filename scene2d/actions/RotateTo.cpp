/*
 * Fixes a signed turn at the start, then adds a share of it to the starting rotation.
 */
#include "scene2d/actions/RotateTo.h"

#include <cmath>

#include "scene2d/nodes/Node.h"

namespace s2d {

RotateTo* RotateTo::create(float duration, float degrees) {
    return createAutoreleased<RotateTo>(duration, degrees);
}

bool RotateTo::init(float duration, float degrees) {
    to_ = degrees;
    return initWithDuration(duration);
}

RotateTo* RotateTo::clone() const {
    return RotateTo::create(duration_, to_);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getRotation();
    // remainder() gives the difference folded into [-180, 180].
    turn_ = std::remainder(to_ - from_, 360.0f);
}

void RotateTo::update(float t) {
    if (!target_) return;
    // from_ + turn_ can be whole turns away from to_: from 350 to 10 it climbs towards 370, and
    // the last update sets 10, the same direction.
    target_->setRotation(t == 1.0f ? to_ : from_ + turn_ * t);
}

}  // namespace s2d
