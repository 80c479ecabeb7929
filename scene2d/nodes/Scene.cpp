/*
 * Gives a scene the director's window size and a centred anchor, and by default declines the
 * outgoing scene's exit.
 */
#include "scene2d/nodes/Scene.h"

#include "scene2d/runtime/Director.h"

namespace s2d {

bool Scene::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

bool Scene::adoptOutgoingScene(Scene*) {
    return false;
}

}  // namespace s2d
