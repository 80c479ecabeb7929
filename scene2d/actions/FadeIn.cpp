/*
 * Starts a FadeTo toward 255 from a forced 0 and reverses into a FadeOut.
 */
#include "scene2d/actions/FadeIn.h"

#include "scene2d/actions/FadeOut.h"
#include "scene2d/nodes/Node.h"

namespace s2d {

FadeIn* FadeIn::create(float duration) {
    return createAutoreleased<FadeIn>(duration);
}

FadeIn* FadeIn::clone() const {
    return FadeIn::create(duration_);
}

FadeTo* FadeIn::reverse() const {
    return FadeOut::create(duration_);
}

void FadeIn::startWithTarget(Node* target) {
    FadeTo::startWithTarget(target);
    // Must follow the base call, which sets from_ to the target's current opacity.
    from_ = 0;
    target->setOpacity(0);
}

}  // namespace s2d
