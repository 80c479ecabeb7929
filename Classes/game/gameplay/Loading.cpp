/*
 * Prepares a battle: the constructor empties the shared texture and armature caches and sets up
 * the reading of the stage's data files, asyncImage requests the pictures and animations, and
 * goWelcome switches to the game scene. The caches are emptied at construction, before asyncImage
 * can run, so that the clearing cannot throw away what was just requested.
 */
#include "game/gameplay/Loading.h"

#include <cstdio>

#include "engine/GameManager.h"
#include "game/constants/Config.h"
#include "game/gameplay/StageFiles.h"
#include "scene2d/assets/ArmatureData.h"
#include "scene2d/assets/TextureCache.h"
#include "scene2d/nodes/Scene.h"
#include "scene2d/services/Settings.h"

Loading::Loading() {
    s2d::TextureCache::instance().removeAllTextures();
    s2d::ArmatureDataManager::instance().removeAll();
    // Stage 1 is used when no "passid" is stored.
    filesAhead = std::make_unique<StageFilesAhead>(s2d::Settings::instance().getInt("passid", 1),
                                                   Config::sharedConfig()->getGameStyle());
}

// Defined here because the header only forward-declares StageFilesAhead, and unique_ptr needs the
// complete type to delete it.
Loading::~Loading() = default;

s2d::Scene* Loading::scene() {
    Loading* layer = Loading::create();
    s2d::Scene* scene = layer ? s2d::Scene::create() : nullptr;
    if (!scene) return nullptr;
    scene->addChild(layer);
    return scene;
}

void Loading::asyncImage() {
    addImage("sprites/bullets/bullets.png");
    for (const char* enemy :
         {"buchongxingdiji", "chongjixingdiji01", "chongjixingdiji02", "chongjixingdiji03",
          "shejixingdiji01", "shejixingdiji02", "shejixingdiji03", "shejixingdiji04",
          "piaofuxingdiji01", "piaofuxingdiji02", "piaofuxingdiji03", "piaofuxingdiji04"}) {
        addArmature(std::string("sprites/enemy/") + enemy + "/" + enemy + ".ExportJson");
    }
    // The 0 before %d is literal, so b = 3 gives "sprites/enemy/boss03/boss03.ExportJson"; the
    // pattern suits one-digit numbers only.
    for (int b = 1; b <= 6; ++b) {
        char path[64];
        std::snprintf(path, sizeof path, "sprites/enemy/boss0%d/boss0%d.ExportJson", b, b);
        addArmature(path);
    }
    addImage("ui/animation/ani_explore/explosion.png");
    addArmature("ui/animation/ani_jinggao/jinggao.ExportJson");
    addArmature("sprites/bullets/shandian_00.ExportJson");
    addArmature("sprites/bullets/shandian_01.ExportJson");
    addArmature("sprites/bullets/shandian_02.ExportJson");
    addArmature("ui/animation/ani_diamond2/zuanshi_01.ExportJson");
}

void Loading::goWelcome() {
    GameManager::sharedGameManager()->runSceneWithID(SCENE_GAME);
}
