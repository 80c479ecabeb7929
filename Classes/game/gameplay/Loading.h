#pragma once
// The battle loading screen: empties the texture and animation caches as it is made, loads the
// pictures and animations of a battle, then goes on to the battle scene.
#include "game/welcome/LoadingLayerBase.h"

namespace s2d {
class Scene;
}

class Loading : public LoadingLayerBase {
public:
    S2D_CREATE_FUNC(Loading)
    Loading();
    const char* className() const override { return "Loading"; }

    // A scene holding one Loading (autoreleased), or null when the layer cannot be made.
    static s2d::Scene* scene();
    // The battle.
    void goWelcome() override;

protected:
    // Twenty-five requests.
    void asyncImage() override;
};
