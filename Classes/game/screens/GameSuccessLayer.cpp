/*
 * Gives the victory banner one exit with three triggers. init schedules the timed exit under
 * kExitKey; a touch or the confirm key cancels it and calls autoJumpGameover directly. That method
 * picks the scene from the game result and then detaches the banner.
 */
#include "game/screens/GameSuccessLayer.h"

#include "engine/DLog.h"
#include "engine/GameManager.h"
#include "game/constants/Config.h"
#include "game/sprites/Effect.h"
#include "scene2d/nodes/LayerColor.h"
#include "scene2d/nodes/Sprite.h"
#include "scene2d/nodes/SpriteFrameCache.h"

namespace {
constexpr const char* kExitKey = "autoJumpGameover";
}

bool GameSuccessLayer::init() {
    if (!BasicLayer::init()) return false;
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    // Confirm skips the banner as a touch does; no key reaches the battle under it.
    setFocusScope(true);
    setKeypadEnabled(true);

    s2d::Size win = getWinSize();
    addChild(s2d::LayerColor::create(s2d::Color4B(0, 0, 0, 100), win.width, win.height), 5000,
             kShadeTag);
    // The text's frame is looked up by name, so its sheet is loaded first.
    s2d::SpriteFrameCache::instance().addSpriteFramesWithFile("ui/game/ui_game.plist");
    s2d::Sprite* text = s2d::Sprite::createWithSpriteFrameName("pic_success_txt.png");
    text->setPosition(win.width / 2, win.height / 2 + 100);
    addChild(text, 5001, kTextTag);
    Effect::sharedEffect()->scaleToAction(text);

    scheduleOnce([this](float) { autoJumpGameover(); }, kExitKey, kSeconds);
    return true;
}

void GameSuccessLayer::onEnterTransitionDidFinish() {
    BasicLayer::onEnterTransitionDidFinish();
    if (s2d::Node* text = getChildByTag(kTextTag)) Effect::sharedEffect()->scaleToAction(text);
}

bool GameSuccessLayer::onTouchBegan(s2d::Touch*) {
    s2d::RefPtr<GameSuccessLayer> keep(this);  // the exit releases the banner
    DLog::d("跳到选择关卡");
    unschedule(kExitKey);
    autoJumpGameover();
    return true;
}

void GameSuccessLayer::keyConfirmClicked() {
    s2d::RefPtr<GameSuccessLayer> keep(this);
    unschedule(kExitKey);
    autoJumpGameover();
}

void GameSuccessLayer::autoJumpGameover() {
    // The parent doubles as the mark that the exit has not run: after removeFromParent a further
    // trigger stops here and starts no second scene change.
    if (!getParent()) return;
    switch (Config::sharedConfig()->getGameResult()) {
        case 0:
            GameManager::sharedGameManager()->runSceneWithID(SCENE_GAME_OVER);
            break;
        case 1:
            GameManager::sharedGameManager()->runSceneWithID(SCENE_PASS);
            break;
        default:
            break;
    }
    // Comes last, since the test above relies on it. A result other than 0 or 1 removes the banner
    // without changing the scene.
    removeFromParent();
}
