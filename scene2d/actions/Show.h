#pragma once
// Makes the target visible.
#include "scene2d/actions/ActionInstant.h"

namespace s2d {

class Show : public ActionInstant {
public:
    S2D_CREATE_FUNC(Show)
    bool init() { return true; }

    Show* clone() const override { return Show::create(); }
    // A Hide.
    ActionInstant* reverse() const override;
    void update(float t) override;
};

}  // namespace s2d
