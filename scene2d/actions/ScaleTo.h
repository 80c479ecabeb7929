#pragma once
// Scales the target from its current scale to a given one over a duration (factors, seconds).
#include "scene2d/actions/ActionInterval.h"

namespace s2d {

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    bool init(float duration, float scale) { return init(duration, scale, scale); }
    bool init(float duration, float scaleX, float scaleY);

    ScaleTo* clone() const override;
    ScaleTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float argX_ = 1, argY_ = 1;  // as given (ScaleBy: the factors)
    float fromX_ = 1, fromY_ = 1;
    float toX_ = 1, toY_ = 1;
};

}  // namespace s2d
