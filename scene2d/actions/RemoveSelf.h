#pragma once
// Removes the target from its parent with cleanup (its actions and scheduled functions stop,
// this one included). Safe while actions are being stepped: the action manager keeps the
// target alive until the step is over. Without a parent it does nothing.
#include "scene2d/actions/ActionInstant.h"

namespace s2d {

class RemoveSelf : public ActionInstant {
public:
    S2D_CREATE_FUNC(RemoveSelf)
    bool init() { return true; }

    RemoveSelf* clone() const override { return RemoveSelf::create(); }
    void update(float t) override;
};

}  // namespace s2d
