/*
 * An instant action that adds no fields, so a copy is simply a new instance.
 */
#pragma once
// Flips the target's visibility.
#include "scene2d/actions/ActionInstant.h"

namespace s2d {

class ToggleVisibility : public ActionInstant {
public:
    S2D_CREATE_FUNC(ToggleVisibility)
    bool init() { return true; }

    ToggleVisibility* clone() const override { return ToggleVisibility::create(); }
    // Two flips restore the first state, so the action is its own inverse.
    ToggleVisibility* reverse() const override { return ToggleVisibility::create(); }
    void update(float t) override;
};

}  // namespace s2d
