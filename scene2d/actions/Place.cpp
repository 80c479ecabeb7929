/*
 * Sets the target's position in a single update, whatever the progress value; without a target it
 * does nothing.
 */
#include "scene2d/actions/Place.h"

#include "scene2d/nodes/Node.h"

namespace s2d {

Place* Place::create(const Vec2& position) {
    return createAutoreleased<Place>(position);
}

bool Place::init(const Vec2& position) {
    position_ = position;
    return true;
}

void Place::update(float /*t*/) {
    if (target_) target_->setPosition(position_);
}

}  // namespace s2d
