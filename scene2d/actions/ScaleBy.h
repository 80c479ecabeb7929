#pragma once
// Multiplies the target's scale by factors over a duration: the end scale is the scale at the
// start times the factors.
#include "scene2d/actions/ScaleTo.h"

namespace s2d {

class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float factor);
    static ScaleBy* create(float duration, float factorX, float factorY);

    ScaleBy* clone() const override;
    // The inverse factors; a factor of 0 has none (null, with an assertion log).
    ScaleBy* reverse() const override;
    void startWithTarget(Node* target) override;
};

}  // namespace s2d
