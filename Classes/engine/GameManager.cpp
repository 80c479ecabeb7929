/*
 * Turns a screen id into a scene and hands that scene to the director. runSceneWithID records the
 * new id, has createScene build the scene, starts the decoding of pictures for the screens that
 * may follow, and then picks the way to switch. A null scene ends the request before the director
 * is touched.
 */
#include "engine/GameManager.h"

#include "engine/ScreenPictures.h"

#include "game/constants/Language.h"
#include "game/gameplay/GameScene.h"
#include "game/gameplay/Loading.h"
#include "game/screens/ChooseScene.h"
#include "game/screens/GameOverScene.h"
#include "game/screens/MainMenuScene.h"
#include "game/screens/PassScene.h"
#include "game/screens/WeaponBoxScene.h"
#include "game/welcome/UILoading.h"
#include "scene2d/assets/TextureCache.h"
#include "scene2d/core/Log.h"
#include "scene2d/nodes/TransitionFade.h"
#include "scene2d/runtime/Director.h"

GameManager* GameManager::sharedGameManager() {
    static GameManager* manager = new GameManager();
    return manager;
}

s2d::Scene* GameManager::createScene(int id) {
    switch (id) {
        case SCENE_MAIN_MENU:
            return MainMenuScene::create();
        case SCENE_GAME:
            return GameScene::create();
        case SCENE_UI_LOADING:
            return UILoading::scene();
        case SCENE_LOADING:
            return Loading::scene();
        case SCENE_CHOOSE:
            return ChooseScene::create();
        case SCENE_WEAPON_BOX:
            return WeaponBoxScene::create();
        case SCENE_GAME_OVER:
            return GameOverScene::create();
        case SCENE_PASS:
            return PassScene::create();
        // Listed so that they do not reach the default branch: they give null without a report,
        // while an unknown id is logged first.
        case SCENE_NONE:
        case 2:
        case 3:
        case 4:
        case 9:
        case 13:
            return nullptr;
        default:
            s2d::assertLog(false, "Unknown Scene ID");
            return nullptr;
    }
}

void GameManager::runSceneWithID(int id) {
    // A language chosen on the last screen shows from this one on.
    Language::instance().applyChosen();
    // Both ids change before the scene is built, so code run by its create() already reads the new
    // one.
    oldScene = currentScene;
    currentScene = id;
    s2d::Scene* scene = createScene(id);
    if (!scene) {
        // After a refused request both ids are equal: with 7 current, a request for 12 leaves 7 in
        // each.
        currentScene = oldScene;
        return;
    }
    // The screens this one leads to get their pictures decoded meanwhile, off this thread.
    s2d::TextureCache::instance().prefetch(picturesAhead(id));
    s2d::Director* director = s2d::Director::getInstance();
    // A scene that is pending but not yet running also counts, so a second request made before the
    // first scene starts replaces it instead of starting the director again.
    if (!director->getRunningScene() && !director->hasPendingScene()) {
        director->runWithScene(scene);
    } else if (id == SCENE_UI_LOADING || id == SCENE_LOADING) {
        director->replaceScene(s2d::TransitionFade::create(kFadeSeconds, scene));
    } else {
        director->replaceScene(scene);
    }
}
