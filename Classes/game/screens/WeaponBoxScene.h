#pragma once
// The weapon box (upgrades) screen: a scene holding one WeaponBox.
#include "scene2d/nodes/Scene.h"

class WeaponBoxScene : public s2d::Scene {
public:
    S2D_CREATE_FUNC(WeaponBoxScene)
    bool init() override;
    const char* className() const override { return "WeaponBoxScene"; }

    // The WeaponBox's z-order in this scene.
    static constexpr int kLayerZ = 20000;
};
