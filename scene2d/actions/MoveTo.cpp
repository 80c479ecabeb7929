/*
 * Turns an end point into a distance at each start, so that MoveBy's update can do the moving.
 */
#include "scene2d/actions/MoveTo.h"

#include "scene2d/nodes/Node.h"

namespace s2d {

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return createAutoreleased<MoveTo>(duration, position);
}

bool MoveTo::init(float duration, const Vec2& position) {
    end_ = position;
    return MoveBy::init(duration, Vec2());
}

MoveTo* MoveTo::clone() const {
    return MoveTo::create(duration_, end_);
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    delta_ = end_ - from_;
    // The base set to_ from the old delta_; without this line update(1) would end there.
    to_ = end_;
}

}  // namespace s2d
