/*
 * Wraps an inner action with easing::sineIn, and pairs with EaseSineOut when reversed.
 */
#include "scene2d/actions/EaseSineIn.h"

#include "scene2d/actions/EaseSineOut.h"
#include "scene2d/actions/Easing.h"

namespace s2d {

EaseSineIn* EaseSineIn::create(ActionInterval* inner) {
    return createAutoreleased<EaseSineIn>(inner);
}

EaseSineIn* EaseSineIn::clone() const {
    return EaseSineIn::create(inner_->clone());
}

ActionEase* EaseSineIn::reverse() const {
    ActionInterval* r = inner_->reverse();
    // Swapping the class keeps the motion mirrored: sineIn(t) equals 1 - sineOut(1 - t).
    return r ? static_cast<ActionEase*>(EaseSineOut::create(r)) : nullptr;
}

float EaseSineIn::ease(float t) const {
    return easing::sineIn(t);
}

}  // namespace s2d
