#include "scene2d/actions/MoveBy.h"

#include "scene2d/nodes/Node.h"

namespace s2d {

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    return createAutoreleased<MoveBy>(duration, delta);
}

bool MoveBy::init(float duration, const Vec2& delta) {
    delta_ = delta;
    return initWithDuration(duration);
}

MoveBy* MoveBy::clone() const {
    return MoveBy::create(duration_, delta_);
}

MoveBy* MoveBy::reverse() const {
    return MoveBy::create(duration_, -delta_);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = previous_ = target->getPosition();
    to_ = from_ + delta_;
    offset_ = Vec2();
}

void MoveBy::update(float t) {
    if (!target_) return;
    // Keep whatever others moved the target by since our last update.
    offset_ += target_->getPosition() - previous_;
    // The end point exactly at t = 1 (from + delta need not round back to it).
    const Vec2 own = t == 1.0f ? to_ : from_ + delta_ * t;
    previous_ = own + offset_;
    target_->setPosition(previous_);
}

}  // namespace s2d
