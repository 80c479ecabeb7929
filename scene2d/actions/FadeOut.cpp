/*
 * Creates, copies and reverses a fade to 0; the start value and the steps come from FadeTo.
 */
#include "scene2d/actions/FadeOut.h"

#include "scene2d/actions/FadeIn.h"

namespace s2d {

FadeOut* FadeOut::create(float duration) {
    return createAutoreleased<FadeOut>(duration);
}

FadeOut* FadeOut::clone() const {
    return FadeOut::create(duration_);
}

FadeTo* FadeOut::reverse() const {
    return FadeIn::create(duration_);
}

}  // namespace s2d
