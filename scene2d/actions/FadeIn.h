#pragma once
// Fades the target in from fully transparent to fully opaque over a duration: the opacity is
// set to 0 when the action starts, whatever it was.
#include "scene2d/actions/FadeTo.h"

namespace s2d {

class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    bool init(float duration) { return FadeTo::init(duration, 255); }

    FadeIn* clone() const override;
    // A FadeOut of the same duration.
    FadeTo* reverse() const override;
    void startWithTarget(Node* target) override;
};

}  // namespace s2d
