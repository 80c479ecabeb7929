#pragma once
// The stage selection screen: a scene holding one PassLayer.
#include "scene2d/nodes/Scene.h"

class PassScene : public s2d::Scene {
public:
    S2D_CREATE_FUNC(PassScene)
    bool init() override;
    const char* className() const override { return "PassScene"; }

    // The PassLayer's z-order and tag in this scene.
    static constexpr int kLayerZ = 4000;
    static constexpr int kLayerTag = 1601;
};
