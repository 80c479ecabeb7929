/*
 * Wraps one PassLayer in a scene; init fails when the layer does.
 */
#include "game/screens/PassScene.h"

#include "game/screens/PassLayer.h"

bool PassScene::init() {
    if (!s2d::Scene::init()) return false;
    PassLayer* layer = PassLayer::create();
    if (!layer) return false;
    addChild(layer, kLayerZ, kLayerTag);
    return true;
}
