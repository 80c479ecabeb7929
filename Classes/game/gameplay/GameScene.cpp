/*
 * Sets up the battle scene around a single player layer, and fails as a whole when that layer
 * cannot be made.
 */
#include "game/gameplay/GameScene.h"

#include "game/gameplay/GamePlayerLayer.h"
#include "scene2d/runtime/Director.h"

bool GameScene::init() {
    if (!s2d::Scene::init()) return false;
    winSize = s2d::Director::getInstance()->getWinSize();
    GamePlayerLayer* layer = GamePlayerLayer::create();
    if (!layer) return false;
    addChild(layer, kLayerZ, kLayerTag);
    return true;
}
