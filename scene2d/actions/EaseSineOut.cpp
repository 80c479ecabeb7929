/*
 * Wraps an inner action with easing::sineOut, and pairs with EaseSineIn when reversed.
 */
#include "scene2d/actions/EaseSineOut.h"

#include "scene2d/actions/EaseSineIn.h"
#include "scene2d/actions/Easing.h"

namespace s2d {

EaseSineOut* EaseSineOut::create(ActionInterval* inner) {
    return createAutoreleased<EaseSineOut>(inner);
}

EaseSineOut* EaseSineOut::clone() const {
    // A fresh inner action is needed because it holds its own target and start values while
    // running.
    return EaseSineOut::create(inner_->clone());
}

ActionEase* EaseSineOut::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? static_cast<ActionEase*>(EaseSineIn::create(r)) : nullptr;
}

float EaseSineOut::ease(float t) const {
    return easing::sineOut(t);
}

}  // namespace s2d
