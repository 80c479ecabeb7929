#pragma once
// Changes the target's colour from its current one to a given one over a duration; each
// channel is rounded to the nearest step and kept within 0 ... 255.
#include "scene2d/actions/ActionInterval.h"
#include "scene2d/core/Color.h"

namespace s2d {

class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, uint8_t r, uint8_t g, uint8_t b);
    static TintTo* create(float duration, const Color3B& color);
    bool init(float duration, const Color3B& color);

    TintTo* clone() const override;
    TintTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Color3B to_;
    Color3B from_;
};

}  // namespace s2d
