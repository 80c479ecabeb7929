/*
 * Reuses ScaleTo's fields and update, with the factors held in argX_ and argY_.
 */
#include "scene2d/actions/ScaleBy.h"

#include "scene2d/core/Log.h"
#include "scene2d/nodes/Node.h"

namespace s2d {

ScaleBy* ScaleBy::create(float duration, float factor) {
    return createAutoreleased<ScaleBy>(duration, factor, factor);
}

ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
    return createAutoreleased<ScaleBy>(duration, factorX, factorY);
}

ScaleBy* ScaleBy::clone() const {
    return ScaleBy::create(duration_, argX_, argY_);
}

ScaleBy* ScaleBy::reverse() const {
    // Checked first because the reverse divides by both factors.
    if (argX_ == 0 || argY_ == 0) {
        assertLog(false, "ScaleBy with a factor of 0 has no reverse");
        return nullptr;
    }
    return ScaleBy::create(duration_, 1.0f / argX_, 1.0f / argY_);
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // The base has just set the end scale to the bare factors, so this must come after it: scale 2
    // with factor 1.5 ends at 3.
    toX_ = fromX_ * argX_;
    toY_ = fromY_ * argY_;
}

}  // namespace s2d
