#pragma once
// A modal guard: claims and swallows every touch at priority -128, so nothing under it (any
// handler of a higher priority number) receives a finger. Overlays add one as their first
// child.
#include "scene2d/nodes/Layer.h"

class NoTouchLayer : public s2d::Layer {
public:
    static constexpr int kTouchPriority = -128;

    S2D_CREATE_FUNC(NoTouchLayer)
    bool init() override;
    const char* className() const override { return "NoTouchLayer"; }

    // Accepts every touch that begins.
    bool onTouchBegan(s2d::Touch* touch) override;
};
