/*
 * Adds a share of a fixed turn, in proportion to progress, to the rotation read at the start.
 */
#include "scene2d/actions/RotateBy.h"

#include "scene2d/nodes/Node.h"

namespace s2d {

RotateBy* RotateBy::create(float duration, float degrees) {
    return createAutoreleased<RotateBy>(duration, degrees);
}

bool RotateBy::init(float duration, float degrees) {
    turn_ = degrees;
    return initWithDuration(duration);
}

RotateBy* RotateBy::clone() const {
    return RotateBy::create(duration_, turn_);
}

RotateBy* RotateBy::reverse() const {
    return RotateBy::create(duration_, -turn_);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getRotation();
}

void RotateBy::update(float t) {
    if (!target_) return;
    // Based on from_, not on the current rotation, so rounding does not build up: from 30 with a
    // turn of 90, t = 0.5 gives 75.
    target_->setRotation(from_ + turn_ * t);
}

}  // namespace s2d
