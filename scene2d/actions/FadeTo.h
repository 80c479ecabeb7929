#pragma once
// Changes the target's opacity (0 ... 255) from its current value to a given one over a
// duration. Values in between are rounded to the nearest step and kept within 0 ... 255.
#include <cstdint>

#include "scene2d/actions/ActionInterval.h"

namespace s2d {

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    bool init(float duration, uint8_t opacity);

    FadeTo* clone() const override;
    FadeTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float from_ = 255;
    float to_ = 255;
};

}  // namespace s2d
