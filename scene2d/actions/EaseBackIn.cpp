/*
 * Builds, copies and mirrors a wrapper whose progress comes from easing::backIn.
 */
#include "scene2d/actions/EaseBackIn.h"

#include "scene2d/actions/EaseBackOut.h"
#include "scene2d/actions/Easing.h"

namespace s2d {

EaseBackIn* EaseBackIn::create(ActionInterval* inner) {
    return createAutoreleased<EaseBackIn>(inner);
}

EaseBackIn* EaseBackIn::clone() const {
    return EaseBackIn::create(inner_->clone());
}

ActionEase* EaseBackIn::reverse() const {
    ActionInterval* r = inner_->reverse();
    // An inner action may have no reverse (FadeTo returns null), so null is passed on unwrapped.
    return r ? static_cast<ActionEase*>(EaseBackOut::create(r)) : nullptr;
}

float EaseBackIn::ease(float t) const {
    return easing::backIn(t);
}

}  // namespace s2d
