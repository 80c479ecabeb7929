/*
 * Builds the scene around one ShipLayer; init fails when the layer cannot be made.
 */
#include "game/screens/ChooseScene.h"

#include "game/screens/ShipLayer.h"

bool ChooseScene::init() {
    if (!s2d::Scene::init()) return false;
    ShipLayer* layer = ShipLayer::create();
    if (!layer) return false;
    addChild(layer, kLayerZ, kLayerTag);
    return true;
}
