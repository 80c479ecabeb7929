/*
 * Builds the main menu screen by hosting one MainMenuLayer; init fails without it.
 */
#include "game/screens/MainMenuScene.h"

#include "game/screens/MainMenuLayer.h"

bool MainMenuScene::init() {
    if (!s2d::Scene::init()) return false;
    MainMenuLayer* layer = MainMenuLayer::create();
    if (!layer) return false;
    addChild(layer, kLayerZ, kLayerTag);
    return true;
}
