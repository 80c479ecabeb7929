/*
 * Shows a count-down over its parent and hands control back at the end. init starts two schedules:
 * a one-second tick that swaps the number and a single finish call. The stored timer value tells
 * which child to remove, so it must change together with the number on screen.
 */
#include "game/gameplay/TimerLayer.h"

#include <string>

#include "engine/DLog.h"
#include "engine/NoTouchLayer.h"
#include "game/constants/Config.h"
#include "game/gameplay/GamePlayUILayer.h"
#include "scene2d/nodes/Sprite.h"
#include "scene2d/nodes/SpriteFrameCache.h"

bool TimerLayer::init() {
    if (!BasicLayer::init()) return false;
    addChild(NoTouchLayer::create());
    // Nothing to press meanwhile: the keys reach nothing under it either.
    setFocusScope(true);
    s2d::SpriteFrameCache::instance().addSpriteFramesWithFile("ui/public/timer.plist");
    scheduleOnce([this](float) { finishCallBack(this); }, "finishCallBack", kSeconds);
    schedule([this](float) { updateTimer(); }, "updateTimer", 1.0f);
    setTimer(kFirstNumber);

    s2d::Size win = getWinSize();
    s2d::Sprite* ring = s2d::Sprite::createWithSpriteFrameName("pic_num_bg.png");
    ring->setPosition(win.width / 2, win.height / 2);
    addChild(ring, kZ, kRingTag);
    addNumber(kFirstNumber);
    Config::sharedConfig()->playEffect("music/effect_321.ogg");
    return true;
}

void TimerLayer::addNumber(int n) {
    s2d::Size win = getWinSize();
    s2d::Sprite* number =
        s2d::Sprite::createWithSpriteFrameName("pic_num_" + std::to_string(n) + ".png");
    number->setPosition(win.width / 2, win.height / 2);
    addChild(number, kZ, kNumberTag + n);
}

void TimerLayer::updateTimer() {
    int n = getTimer();
    DLog::d(">>>>>timer");
    // At 1 nothing lower follows, so the last number stays until finishCallBack.
    if (n < 2) return;
    // Number 3 has tag 103; at the first tick it goes and 2 is added with tag 102.
    if (s2d::Node* shown = getChildByTag(kNumberTag + n)) {
        shown->setVisible(false);
        removeChild(shown, true);
    }
    setTimer(n - 1);
    addNumber(n - 1);
}

void TimerLayer::finishCallBack(s2d::Node*) {
    // The parent is asked for before the removal, which ends that link. Under any other parent
    // type the layer just leaves.
    if (auto* hud = dynamic_cast<GamePlayUILayer*>(getParent())) hud->play_logic(this);
    removeFromParent();
}
