#pragma once
// The battle loading screen: empties the texture and animation caches as it is made, loads the
// pictures and animations of a battle, then goes on to the battle scene.
#include <memory>

#include "game/welcome/LoadingLayerBase.h"

namespace s2d {
class Scene;
}

class StageFilesAhead;

class Loading : public LoadingLayerBase {
public:
    S2D_CREATE_FUNC(Loading)
    Loading();
    ~Loading() override;
    const char* className() const override { return "Loading"; }

    // A scene holding one Loading (autoreleased), or null when the layer cannot be made.
    static s2d::Scene* scene();
    // The battle.
    void goWelcome() override;

protected:
    // Twenty-five requests.
    void asyncImage() override;

private:
    // The battle's data files, read on a worker thread while this screen shows.
    std::unique_ptr<StageFilesAhead> filesAhead;
};
