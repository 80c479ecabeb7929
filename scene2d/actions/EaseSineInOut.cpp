/*
 * Wraps an inner action with easing::sineInOut, cloning or reversing that action along with
 * itself.
 */
#include "scene2d/actions/EaseSineInOut.h"

#include "scene2d/actions/Easing.h"

namespace s2d {

EaseSineInOut* EaseSineInOut::create(ActionInterval* inner) {
    return createAutoreleased<EaseSineInOut>(inner);
}

EaseSineInOut* EaseSineInOut::clone() const {
    return EaseSineInOut::create(inner_->clone());
}

ActionEase* EaseSineInOut::reverse() const {
    ActionInterval* r = inner_->reverse();
    // The curve is symmetric about its midpoint, so reversing only the inner action is enough.
    return r ? static_cast<ActionEase*>(EaseSineInOut::create(r)) : nullptr;
}

float EaseSineInOut::ease(float t) const {
    return easing::sineInOut(t);
}

}  // namespace s2d
