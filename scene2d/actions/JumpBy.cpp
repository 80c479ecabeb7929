/*
 * Computes the hop path from the start position and adds whatever else has moved the target, so
 * parallel moves add up.
 */
#include "scene2d/actions/JumpBy.h"

#include <cmath>

#include "scene2d/core/Log.h"
#include "scene2d/nodes/Node.h"

namespace s2d {

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
    return createAutoreleased<JumpBy>(duration, delta, height, jumps);
}

bool JumpBy::init(float duration, const Vec2& delta, float height, int jumps) {
    assertLog(jumps >= 1, "a jump needs at least one hop; 1 is used");
    delta_ = delta;
    height_ = height;
    jumps_ = jumps >= 1 ? jumps : 1;
    return initWithDuration(duration);
}

JumpBy* JumpBy::clone() const {
    return JumpBy::create(duration_, delta_, height_, jumps_);
}

JumpBy* JumpBy::reverse() const {
    return JumpBy::create(duration_, -delta_, height_, jumps_);
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = previous_ = target->getPosition();
    to_ = from_ + delta_;
    offset_ = Vec2();
}

void JumpBy::update(float t) {
    if (!target_) return;
    // Any difference from the last position set here came from elsewhere; if something moved the
    // target 5 to the right, offset_ grows by 5.
    offset_ += target_->getPosition() - previous_;
    Vec2 own = to_;
    // At exactly 1 the stored end point is used, free of rounding in the hop formula.
    if (t != 1.0f) {
        // Each hop is a parabola over its share of the time, 0 at both ends, `height` midway.
        const float hop = std::fmod(t * static_cast<float>(jumps_), 1.0f);
        // The factor 4 makes the peak equal height_: with 2 hops, t = 0.25 gives hop = 0.5 and
        // lift = height_.
        const float lift = height_ * 4.0f * hop * (1.0f - hop);
        own = from_ + Vec2(delta_.x * t, delta_.y * t + lift);
    }
    previous_ = own + offset_;
    target_->setPosition(previous_);
}

}  // namespace s2d
