#pragma once
// PLACEHOLDER: a stand-in until the real PassLayer replaces this pair: a title only.
#include "engine/BasicLayer.h"

class PassLayer : public BasicLayer {
public:
    S2D_CREATE_FUNC(PassLayer)
    bool init() override;
    const char* className() const override { return "PassLayer"; }
};
