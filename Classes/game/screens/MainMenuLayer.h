#pragma once
// PLACEHOLDER: a stand-in until the real MainMenuLayer replaces this pair: a title only.
#include "engine/BasicLayer.h"

class MainMenuLayer : public BasicLayer {
public:
    S2D_CREATE_FUNC(MainMenuLayer)
    bool init() override;
    const char* className() const override { return "MainMenuLayer"; }
};
