#pragma once
// PLACEHOLDER: a stand-in until the real Loading lands in game/gameplay/Loading.h; then delete this
// pair and include the real header where this one is included.
// Goes on to the next screen after kSecondsShown so that the game can be walked through.
#include "engine/BasicLayer.h"

namespace s2d {
class Scene;
}

class Loading : public BasicLayer {
public:
    S2D_CREATE_FUNC(Loading)
    bool init() override;
    const char* className() const override { return "Loading"; }
    static constexpr float kSecondsShown = 1.0f;

    // A scene holding one Loading (autoreleased), or null.
    static s2d::Scene* scene();
    // Requests the next screen.
    void goWelcome();
};
