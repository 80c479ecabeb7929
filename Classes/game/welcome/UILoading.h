#pragma once
// PLACEHOLDER: a stand-in until the real UILoading replaces this pair: a title only.
// Goes on to the next screen after kSecondsShown so that the game can be walked through.
#include "engine/BasicLayer.h"

namespace s2d {
class Scene;
}

class UILoading : public BasicLayer {
public:
    S2D_CREATE_FUNC(UILoading)
    bool init() override;
    const char* className() const override { return "UILoading"; }
    static constexpr float kSecondsShown = 1.0f;

    // A scene holding one UILoading (autoreleased), or null.
    static s2d::Scene* scene();
    // Requests the next screen.
    void goWelcome();
};
