/*
 * Supplies the request list and the next scene for the shared loading view: the base's init()
 * calls asyncImage() once, and goWelcome() runs when the view takes the ninth completion.
 */
#include "game/welcome/UILoading.h"

#include "engine/GameManager.h"
#include "scene2d/assets/ArmatureData.h"
#include "scene2d/assets/TextureCache.h"
#include "scene2d/nodes/Scene.h"

UILoading::~UILoading() {
    // Both caches are shared instances, so this drops entries whoever loaded them, not just the
    // nine requested here.
    s2d::TextureCache::instance().removeAllTextures();
    s2d::ArmatureDataManager::instance().removeAll();
}

s2d::Scene* UILoading::scene() {
    UILoading* layer = UILoading::create();
    s2d::Scene* scene = layer ? s2d::Scene::create() : nullptr;
    if (!scene) return nullptr;
    scene->addChild(layer);
    return scene;
}

void UILoading::asyncImage() {
    addImage("sprites/bullets/bullets.png");
    addArmature("sprites/player/fjfire/fjfire.ExportJson");
    addArmature("sprites/bullets/shandian_00.ExportJson");
    addArmature("sprites/bullets/shandian_01.ExportJson");
    addArmature("sprites/bullets/shandian_02.ExportJson");
    addImage("ui/images/pic_game_bg.jpg");
    addImage("ui/images/pic_bg_0.png");
    addImage("ui/images/pic_bg_1.png");
    addImage("ui/choose/ui_pass.png");
}

void UILoading::goWelcome() {
    GameManager::sharedGameManager()->runSceneWithID(SCENE_MAIN_MENU);
}
