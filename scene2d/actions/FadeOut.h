#pragma once
// Fades the target out from its current opacity to fully transparent over a duration.
#include "scene2d/actions/FadeTo.h"

namespace s2d {

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    bool init(float duration) { return FadeTo::init(duration, 0); }

    FadeOut* clone() const override;
    // A FadeIn of the same duration.
    FadeTo* reverse() const override;
};

}  // namespace s2d
