#pragma once
// The start-up loading screen: loads the pictures and animations of the first screens, then
// goes on to the main menu. Empties the texture and animation caches when it is destroyed
// (after its scene has been replaced).
#include "game/welcome/LoadingLayerBase.h"

namespace s2d {
class Scene;
}

class UILoading : public LoadingLayerBase {
public:
    S2D_CREATE_FUNC(UILoading)
    ~UILoading() override;
    const char* className() const override { return "UILoading"; }

    // A scene holding one UILoading (autoreleased), or null when the layer cannot be made.
    static s2d::Scene* scene();
    // The main menu.
    void goWelcome() override;

protected:
    // Nine requests.
    void asyncImage() override;
};
