#pragma once
// The battle screen: a scene holding one GamePlayerLayer.
#include "scene2d/core/Geometry.h"
#include "scene2d/nodes/Scene.h"

class GameScene : public s2d::Scene {
public:
    S2D_CREATE_FUNC(GameScene)
    bool init() override;
    const char* className() const override { return "GameScene"; }

    // The GamePlayerLayer's z-order and tag in this scene.
    static constexpr int kLayerZ = 0;
    static constexpr int kLayerTag = 100;

    // The window size taken at set-up, in design points.
    const s2d::Size& getWinSize() const { return winSize; }

private:
    s2d::Size winSize;
};
