#pragma once
// PLACEHOLDER: a stand-in until the real ShipLayer replaces this pair: a title only.
#include "engine/BasicLayer.h"

class ShipLayer : public BasicLayer {
public:
    S2D_CREATE_FUNC(ShipLayer)
    bool init() override;
    const char* className() const override { return "ShipLayer"; }
};
