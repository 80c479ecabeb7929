#pragma once
// PLACEHOLDER: a stand-in until the real GameOverLayer replaces this pair: a title only.
#include "engine/BasicLayer.h"

class GameOverLayer : public BasicLayer {
public:
    S2D_CREATE_FUNC(GameOverLayer)
    bool init() override;
    const char* className() const override { return "GameOverLayer"; }
};
