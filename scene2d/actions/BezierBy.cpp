/*
 * Computes a position on the curve at each update and adds whatever other code has moved the
 * target by meanwhile. The start position is read in startWithTarget(), so one action can be
 * started again from elsewhere.
 */
#include "scene2d/actions/BezierBy.h"

#include "scene2d/nodes/Node.h"

namespace s2d {

namespace {

// One coordinate of the cubic curve with start 0.
float cubic(float c1, float c2, float end, float t) {
    const float u = 1.0f - t;
    // The start point's term is left out because it is 0; at t = 0.5 the weights are 0.375, 0.375
    // and 0.125.
    return 3.0f * t * u * u * c1 + 3.0f * t * t * u * c2 + t * t * t * end;
}

}  // namespace

BezierBy* BezierBy::create(float duration, const BezierConfig& curve) {
    return createAutoreleased<BezierBy>(duration, curve);
}

bool BezierBy::init(float duration, const BezierConfig& curve) {
    curve_ = relative_ = curve;
    return initWithDuration(duration);
}

BezierBy* BezierBy::clone() const {
    return BezierBy::create(duration_, curve_);
}

BezierBy* BezierBy::reverse() const {
    BezierConfig back;
    // Points are re-measured from the old end: 10, 30, 40 become -10, -30, -40.
    back.control1 = curve_.control2 - curve_.end;
    back.control2 = curve_.control1 - curve_.end;
    back.end = -curve_.end;
    return BezierBy::create(duration_, back);
}

void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = previous_ = target->getPosition();
    to_ = from_ + relative_.end;
    offset_ = Vec2();
}

void BezierBy::update(float t) {
    if (!target_) return;
    // If the last update set x to 10 and it is now 13, the offset grows by 3 and stays in later
    // positions.
    offset_ += target_->getPosition() - previous_;
    Vec2 own = to_;
    if (t != 1.0f) {
        own = from_ + Vec2(cubic(relative_.control1.x, relative_.control2.x, relative_.end.x, t),
                           cubic(relative_.control1.y, relative_.control2.y, relative_.end.y, t));
    }
    previous_ = own + offset_;
    target_->setPosition(previous_);
}

}  // namespace s2d
