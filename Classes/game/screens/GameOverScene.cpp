/*
 * Fills a scene with the result layer; init fails when that layer cannot be made.
 */
#include "game/screens/GameOverScene.h"

#include "game/screens/GameOverLayer.h"

bool GameOverScene::init() {
    if (!s2d::Scene::init()) return false;
    GameOverLayer* layer = GameOverLayer::create();
    if (!layer) return false;
    addChild(layer, kLayerZ, kLayerTag);
    return true;
}
