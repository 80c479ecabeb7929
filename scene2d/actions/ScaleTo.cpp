/*
 * Interpolates both axes linearly from the scale read at the start to the end scale; ScaleBy
 * replaces only how the end scale is found.
 */
#include "scene2d/actions/ScaleTo.h"

#include "scene2d/nodes/Node.h"

namespace s2d {

ScaleTo* ScaleTo::create(float duration, float scale) {
    return createAutoreleased<ScaleTo>(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return createAutoreleased<ScaleTo>(duration, scaleX, scaleY);
}

bool ScaleTo::init(float duration, float scaleX, float scaleY) {
    argX_ = scaleX;
    argY_ = scaleY;
    return initWithDuration(duration);
}

ScaleTo* ScaleTo::clone() const {
    return ScaleTo::create(duration_, argX_, argY_);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    fromX_ = target->getScaleX();
    fromY_ = target->getScaleY();
    // Copied so that argX_ and argY_ stay as given for clone() and for a later start, even when
    // ScaleBy changes toX_ and toY_.
    toX_ = argX_;
    toY_ = argY_;
}

void ScaleTo::update(float t) {
    if (!target_) return;
    // Set directly, since from + (to - from) can miss the end value by rounding.
    if (t == 1.0f) {
        target_->setScaleX(toX_);
        target_->setScaleY(toY_);
        return;
    }
    target_->setScaleX(fromX_ + (toX_ - fromX_) * t);
    target_->setScaleY(fromY_ + (toY_ - fromY_) * t);
}

}  // namespace s2d
