#pragma once
// The plane selection screen: a scene holding one ShipLayer.
#include "scene2d/nodes/Scene.h"

class ChooseScene : public s2d::Scene {
public:
    S2D_CREATE_FUNC(ChooseScene)
    bool init() override;
    const char* className() const override { return "ChooseScene"; }

    // The ShipLayer's z-order and tag in this scene.
    static constexpr int kLayerZ = 4000;
    static constexpr int kLayerTag = 1600;
};
