/*
 * Toggles visibility from the fractional part of progress times blinks, and puts back the starting
 * visibility at the end or on an early stop.
 */
#include "scene2d/actions/Blink.h"

#include <cmath>

#include "scene2d/core/Log.h"
#include "scene2d/nodes/Node.h"

namespace s2d {

Blink* Blink::create(float duration, int times) {
    return createAutoreleased<Blink>(duration, times);
}

bool Blink::init(float duration, int times) {
    assertLog(times >= 1, "Blink needs at least one blink; 1 is used");
    times_ = times >= 1 ? times : 1;
    return initWithDuration(duration);
}

Blink* Blink::clone() const {
    return Blink::create(duration_, times_);
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    wasVisible_ = target->isVisible();
}

void Blink::stop() {
    // Stopping in a hidden half would otherwise leave the target hidden.
    if (target_) target_->setVisible(wasVisible_);
    ActionInterval::stop();
}

void Blink::update(float t) {
    if (!target_) return;
    if (t >= 1.0f) {
        target_->setVisible(wasVisible_);
        return;
    }
    // With 3 blinks, t = 0.4 gives 1.2, phase 0.2, hidden; t = 0.5 gives phase 0.5, shown.
    const float phase = std::fmod(t * static_cast<float>(times_), 1.0f);
    target_->setVisible(phase >= 0.5f);
}

}  // namespace s2d
