#include "game/welcome/UILoading.h"

#include "engine/GameManager.h"
#include "game/screens/placeholder/PlaceholderTitle.h"
#include "scene2d/nodes/Scene.h"

bool UILoading::init() {
    if (!BasicLayer::init()) return false;
    addPlaceholderTitle(this, "载入中 UILoading");
    scheduleOnce([this](float) { goWelcome(); }, "goWelcome", kSecondsShown);
    return true;
}

s2d::Scene* UILoading::scene() {
    s2d::Scene* scene = s2d::Scene::create();
    UILoading* layer = UILoading::create();
    if (!scene || !layer) return nullptr;
    scene->addChild(layer);
    return scene;
}

void UILoading::goWelcome() {
    GameManager::sharedGameManager()->runSceneWithID(SCENE_MAIN_MENU);
}
