#include "engine/GameApplication.h"

#include "engine/GameManager.h"
#include "game/constants/Config.h"
#include "game/constants/GameOptions.h"
#include "game/gameplay/GamePlayerLayer.h"
#include "game/gameplay/GameScene.h"
#include "scene2d/core/Log.h"
#include "scene2d/runtime/Director.h"
#include "scene2d/services/Settings.h"

bool GameApplication::applicationDidFinishLaunching() {
    // The host has attached its view: the director knows the frame size.
    s2d::Director* director = s2d::Director::getInstance();
    director->setDesignResolutionSize(kDesignWidth, kDesignHeight, s2d::ResolutionPolicy::ShowAll);
    s2d::Size frame = director->getFrameSize();
    s2d::log("frameSize.width = %f", static_cast<double>(frame.width));
    s2d::log("frameSize.height = %f", static_cast<double>(frame.height));
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60);

    Config::sharedConfig()->initGameConfig();
    // The player's volumes and window choice from the last time.
    options::applyVolumes();
    options::applyFullScreen();
    GameManager::sharedGameManager()->runSceneWithID(SCENE_UI_LOADING);

    // The main menu takes the host's sound preference once per launch.
    s2d::Settings::instance().setBool("selected_once", false);
    s2d::Settings::instance().flush();
    return true;
}

namespace {

// The running battle, or null.
GamePlayerLayer* runningBattle() {
    s2d::Scene* scene = s2d::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    return dynamic_cast<GamePlayerLayer*>(scene->getChildByTag(GameScene::kLayerTag));
}

}  // namespace

void GameApplication::applicationDidLoseFocus() {
    if (GamePlayerLayer* battle = runningBattle()) battle->openPauseMenu();
}

void GameApplication::applicationDidEnterBackground() {
    applicationDidLoseFocus();
    s2d::Director* director = s2d::Director::getInstance();
    director->stopAnimation();
    Config::sharedConfig()->pauseBackgroundMusic();
    Config::sharedConfig()->pauseAllEffects();
    director->pause();
    // The game may not come back: every change is on disk before the host goes on.
    s2d::Settings::instance().sync();
}

void GameApplication::applicationWillEnterForeground() {
    s2d::Director* director = s2d::Director::getInstance();
    GamePlayerLayer* battle = runningBattle();
    if (!battle || !battle->isHeldByMenu()) {
        Config::sharedConfig()->resumeBackgroundMusic();
        Config::sharedConfig()->resumeEffects();
    }
    director->resume();
    director->startAnimation();
}
