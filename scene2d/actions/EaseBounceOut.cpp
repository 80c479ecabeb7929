/*
 * Wraps an inner action with easing::bounceOut; copying clones the inner action as well, so each
 * wrapper has its own.
 */
#include "scene2d/actions/EaseBounceOut.h"

#include "scene2d/actions/Easing.h"

namespace s2d {

EaseBounceOut* EaseBounceOut::create(ActionInterval* inner) {
    return createAutoreleased<EaseBounceOut>(inner);
}

EaseBounceOut* EaseBounceOut::clone() const {
    return EaseBounceOut::create(inner_->clone());
}

float EaseBounceOut::ease(float t) const {
    return easing::bounceOut(t);
}

}  // namespace s2d
