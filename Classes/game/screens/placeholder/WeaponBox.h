#pragma once
// PLACEHOLDER: a stand-in until the real WeaponBox lands in game/weaponbox/WeaponBox.h; then delete
// this pair and include the real header where this one is included.
#include "engine/BasicLayer.h"

class WeaponBox : public BasicLayer {
public:
    S2D_CREATE_FUNC(WeaponBox)
    bool init() override;
    const char* className() const override { return "WeaponBox"; }
};
