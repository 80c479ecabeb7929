#pragma once
// The base of every screen layer of the game: a plain engine layer (touch, key pad and
// accelerometer delegates) with two window helpers.
#include "scene2d/core/Geometry.h"
#include "scene2d/nodes/Layer.h"

class BasicLayer : public s2d::Layer {
public:
    S2D_CREATE_FUNC(BasicLayer)
    bool init() override;
    const char* className() const override { return "BasicLayer"; }

    // The window size in design points (480 x 800).
    s2d::Size getWinSize() const;
    // (0, 0, width, height) of the window.
    s2d::Rect getWinRect() const;
};
