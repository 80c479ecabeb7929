/*
 * Shows a title and, through a one-shot timer, requests the game scene after kSecondsShown.
 */
#include "game/screens/placeholder/Loading.h"

#include "engine/GameManager.h"
#include "game/screens/placeholder/PlaceholderTitle.h"
#include "scene2d/nodes/Scene.h"

bool Loading::init() {
    if (!BasicLayer::init()) return false;
    addPlaceholderTitle(this, "载入战斗 Loading");
    scheduleOnce([this](float) { goWelcome(); }, "goWelcome", kSecondsShown);
    return true;
}

s2d::Scene* Loading::scene() {
    s2d::Scene* scene = s2d::Scene::create();
    Loading* layer = Loading::create();
    // Either object failing gives null, so callers never receive a scene without its layer.
    if (!scene || !layer) return nullptr;
    scene->addChild(layer);
    return scene;
}

void Loading::goWelcome() {
    GameManager::sharedGameManager()->runSceneWithID(SCENE_GAME);
}
