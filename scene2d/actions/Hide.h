#pragma once
// Makes the target invisible.
#include "scene2d/actions/ActionInstant.h"

namespace s2d {

class Hide : public ActionInstant {
public:
    S2D_CREATE_FUNC(Hide)
    bool init() { return true; }

    Hide* clone() const override { return Hide::create(); }
    // A Show.
    ActionInstant* reverse() const override;
    void update(float t) override;
};

}  // namespace s2d
