#pragma once
// Puts the target at a point (in its parent's space) at once.
#include "scene2d/actions/ActionInstant.h"
#include "scene2d/core/Geometry.h"

namespace s2d {

class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    bool init(const Vec2& position);

    Place* clone() const override { return Place::create(position_); }
    void update(float t) override;

private:
    Vec2 position_;
};

}  // namespace s2d
