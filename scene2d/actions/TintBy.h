#pragma once
// Adds signed amounts to the target's colour channels over a duration; each channel is
// rounded to the nearest step and kept within 0 ... 255.
#include <cstdint>

#include "scene2d/actions/ActionInterval.h"
#include "scene2d/core/Color.h"

namespace s2d {

class TintBy : public ActionInterval {
public:
    static TintBy* create(float duration, int16_t dr, int16_t dg, int16_t db);
    bool init(float duration, int16_t dr, int16_t dg, int16_t db);

    TintBy* clone() const override;
    // The opposite amounts.
    TintBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    int16_t dr_ = 0, dg_ = 0, db_ = 0;
    Color3B from_;
};

}  // namespace s2d
