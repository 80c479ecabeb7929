#pragma once
// PLACEHOLDER: a stand-in until the real GamePlayerLayer lands in game/gameplay/GamePlayerLayer.h;
// then delete this pair and include the real header where this one is included.
#include "engine/BasicLayer.h"

class GamePlayerLayer : public BasicLayer {
public:
    S2D_CREATE_FUNC(GamePlayerLayer)
    bool init() override;
    const char* className() const override { return "GamePlayerLayer"; }
};
