/*
 * Converts absolute points to offsets at the start, then lets BezierBy do the motion. curve_ stays
 * absolute, so clones and restarts work from any position.
 */
#include "scene2d/actions/BezierTo.h"

#include "scene2d/nodes/Node.h"

namespace s2d {

BezierTo* BezierTo::create(float duration, const BezierConfig& points) {
    return createAutoreleased<BezierTo>(duration, points);
}

bool BezierTo::init(float duration, const BezierConfig& points) {
    return BezierBy::init(duration, points);
}

BezierTo* BezierTo::clone() const {
    return BezierTo::create(duration_, curve_);
}

void BezierTo::startWithTarget(Node* target) {
    // The absolute points become relative to the start; the end stays exact.
    const Vec2 from = target->getPosition();
    relative_.control1 = curve_.control1 - from;
    relative_.control2 = curve_.control2 - from;
    relative_.end = curve_.end - from;
    // Needs relative_ filled in, since it derives to_ from it; the next line replaces that sum,
    // which rounding could shift.
    BezierBy::startWithTarget(target);
    to_ = curve_.end;
}

}  // namespace s2d
