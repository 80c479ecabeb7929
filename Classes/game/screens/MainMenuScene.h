#pragma once
// The main menu screen: a scene holding one MainMenuLayer.
#include "scene2d/nodes/Scene.h"

class MainMenuScene : public s2d::Scene {
public:
    S2D_CREATE_FUNC(MainMenuScene)
    bool init() override;
    const char* className() const override { return "MainMenuScene"; }

    // The MainMenuLayer's z-order and tag in this scene.
    static constexpr int kLayerZ = 1;
    static constexpr int kLayerTag = 999;
};
