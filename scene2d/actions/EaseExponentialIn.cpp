/*
 * Wraps an inner action with easing::exponentialIn, and pairs with EaseExponentialOut when
 * reversed.
 */
#include "scene2d/actions/EaseExponentialIn.h"

#include "scene2d/actions/EaseExponentialOut.h"
#include "scene2d/actions/Easing.h"

namespace s2d {

EaseExponentialIn* EaseExponentialIn::create(ActionInterval* inner) {
    return createAutoreleased<EaseExponentialIn>(inner);
}

EaseExponentialIn* EaseExponentialIn::clone() const {
    return EaseExponentialIn::create(inner_->clone());
}

ActionEase* EaseExponentialIn::reverse() const {
    ActionInterval* r = inner_->reverse();
    // The two curves mirror each other to within 0.001, the amount exponentialIn subtracts after t
    // = 0.
    return r ? static_cast<ActionEase*>(EaseExponentialOut::create(r)) : nullptr;
}

float EaseExponentialIn::ease(float t) const {
    return easing::exponentialIn(t);
}

}  // namespace s2d
