/*
 * Wraps an inner action with easing::exponentialOut, and pairs with EaseExponentialIn when
 * reversed.
 */
#include "scene2d/actions/EaseExponentialOut.h"

#include "scene2d/actions/EaseExponentialIn.h"
#include "scene2d/actions/Easing.h"

namespace s2d {

EaseExponentialOut* EaseExponentialOut::create(ActionInterval* inner) {
    return createAutoreleased<EaseExponentialOut>(inner);
}

EaseExponentialOut* EaseExponentialOut::clone() const {
    return EaseExponentialOut::create(inner_->clone());
}

ActionEase* EaseExponentialOut::reverse() const {
    // Reversed first, because the inner action decides whether a reverse exists; only a non-null
    // result gets a new wrapper.
    ActionInterval* r = inner_->reverse();
    return r ? static_cast<ActionEase*>(EaseExponentialIn::create(r)) : nullptr;
}

float EaseExponentialOut::ease(float t) const {
    return easing::exponentialOut(t);
}

}  // namespace s2d
