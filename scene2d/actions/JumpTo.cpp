/*
 * Turns an absolute landing point into the relative jump of JumpBy, by filling in delta_ and to_
 * at each start.
 */
#include "scene2d/actions/JumpTo.h"

#include "scene2d/nodes/Node.h"

namespace s2d {

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    return createAutoreleased<JumpTo>(duration, position, height, jumps);
}

bool JumpTo::init(float duration, const Vec2& position, float height, int jumps) {
    end_ = position;
    // The zero distance only holds the place until startWithTarget computes the real one.
    return JumpBy::init(duration, Vec2(), height, jumps);
}

JumpTo* JumpTo::clone() const {
    return JumpTo::create(duration_, end_, height_, jumps_);
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    delta_ = end_ - from_;
    to_ = end_;
}

}  // namespace s2d
