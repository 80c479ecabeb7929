/*
 * Wraps an inner action with easing::backOut, and pairs with EaseBackIn when reversed.
 */
#include "scene2d/actions/EaseBackOut.h"

#include "scene2d/actions/EaseBackIn.h"
#include "scene2d/actions/Easing.h"

namespace s2d {

EaseBackOut* EaseBackOut::create(ActionInterval* inner) {
    return createAutoreleased<EaseBackOut>(inner);
}

EaseBackOut* EaseBackOut::clone() const {
    // The inner action is cloned too, so the copy does not share its running state.
    return EaseBackOut::create(inner_->clone());
}

ActionEase* EaseBackOut::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? static_cast<ActionEase*>(EaseBackIn::create(r)) : nullptr;
}

float EaseBackOut::ease(float t) const {
    return easing::backOut(t);
}

}  // namespace s2d
