#pragma once
// The result screen: a scene holding one GameOverLayer.
#include "scene2d/nodes/Scene.h"

class GameOverScene : public s2d::Scene {
public:
    S2D_CREATE_FUNC(GameOverScene)
    bool init() override;
    const char* className() const override { return "GameOverScene"; }

    // The GameOverLayer's z-order and tag in this scene.
    static constexpr int kLayerZ = 5000;
    static constexpr int kLayerTag = 1002;
};
