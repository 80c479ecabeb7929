/*
 * Builds the stage strip and the boss previews and keeps them in step with one selected index,
 * passIndex. Arrows, swipes and direction keys lead to showFollowingStage or showPrecedingStage,
 * which check the ends, set the index and direction, and then have setBossShow shift the children.
 * init lines everything up for stage 0 and afterwards replays steps to reach the player's
 * progress. Start hands the index to goToGame, which opens the battle loading for an unlocked
 * stage; update hides the arrow that has nowhere to go.
 */
#include "game/screens/PassLayer.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/DLog.h"
#include "engine/GameManager.h"
#include "game/constants/Config.h"
#include "game/screens/ScreenWidgets.h"
#include "scene2d/actions/Actions.h"
#include "scene2d/assets/ArmatureData.h"
#include "scene2d/nodes/Armature.h"
#include "scene2d/nodes/Menu.h"
#include "scene2d/nodes/Sprite.h"
#include "scene2d/nodes/SpriteFrameCache.h"
#include "scene2d/services/Settings.h"

namespace {
// Steps of one change of selection: previews and pictures shift by these (points).
constexpr float kPreviewStep = 200;
constexpr float kPictureStep = 150;

// Passes n three times so one call serves patterns with up to three %d; surplus arguments are
// ignored. With n = 3, "boss0%d/boss0%d.ExportJson" becomes "boss03/boss03.ExportJson".
std::string format(const char* pattern, int n) {
    char text[128];
    std::snprintf(text, sizeof text, pattern, n, n, n);
    return text;
}
}  // namespace

int PassLayer::bossOfStage(int index) {
    static const int kBosses[kStageCount] = {2, 1, 3, 4, 5, 6, 3, 4};
    return index >= 0 && index < kStageCount ? kBosses[index] : kBosses[0];
}

// A stage whose key was never stored counts as locked, the first one included.
bool PassLayer::isUnlocked(int index) {
    return s2d::Settings::instance().getBool(format("open_pass_%d", index), false);
}

bool PassLayer::init() {
    if (!BasicLayer::init()) return false;
    const s2d::Size win = getWinSize();
    s2d::SpriteFrameCache::instance().addSpriteFramesWithFile("ui/choose/ui_pass.plist");
    s2d::SpriteFrameCache::instance().addSpriteFramesWithFile("ui/choose/pic_pass.plist");

    if (s2d::Sprite* bg = s2d::Sprite::create("ui/images/pic_game_bg2.jpg")) {
        bg->setAnchorPoint(s2d::Vec2(0, 0));
        bg->setPosition(0, 0);
        addChild(bg);
    }
    if (s2d::Sprite* band = s2d::Sprite::create("ui/images/pic_title_bg.png")) {
        band->setAnchorPoint(s2d::Vec2(0.5f, 0));
        band->setPosition(win.width / 2, win.height - band->getContentSize().height);
        addChild(band, 5000, 0);
    }
    if (s2d::Sprite* title = s2d::Sprite::createWithSpriteFrameName("pic_gkxz_txt.png")) {
        title->setPosition(240, 768);
        addChild(title, 5000);
    }
    s2d::Sprite* panel = s2d::Sprite::create("ui/images/pic_bg_0.png");
    if (!panel) return false;
    panel->setPosition(240, 550);
    addChild(panel, 0, kTagPanel);
    if (s2d::Sprite* scan = s2d::Sprite::createWithSpriteFrameName("pic_scan_line.png")) {
        scan->setPosition(panel->getPositionX(),
                          panel->getPositionY() + panel->getContentSize().height / 2);
        addChild(scan, 5000, kTagScanLine);
    }

    // Boss previews: a locked stage shows the boss of the nearest open stage before it.
    passIndex = 0;
    unlockedBosses.clear();
    for (int i = 0; i < kStageCount; ++i) {
        // With only stages 0 and 1 open, their bosses are 2 and 1, and stages 2 to 7 all preview
        // boss 1. While no open stage has been met, a locked one keeps its own boss.
        int b = bossOfStage(i);
        if (isUnlocked(i))
            unlockedBosses.push_back(b);
        else if (!unlockedBosses.empty())
            b = unlockedBosses.back();
        // The armature data is registered before create looks the boss up by name.
        s2d::ArmatureDataManager::instance().addArmatureFileInfo(
            format("sprites/enemy/boss0%d/boss0%d0.png", b),
            format("sprites/enemy/boss0%d/boss0%d0.plist", b),
            format("sprites/enemy/boss0%d/boss0%d.ExportJson", b));
        s2d::Armature* boss = s2d::Armature::create(format("boss0%d", b));
        if (!boss) continue;
        boss->getAnimation()->playByIndex(2);
        boss->setAnchorPoint(s2d::Vec2(0.5f, 0.5f));
        // Previews stand 200 points apart and each step shifts them all by as much, so the
        // selected one is at x 240. The pictures below work the same way, 150 points apart, with
        // the selected one at x 100.
        boss->setPosition(240 + kPreviewStep * static_cast<float>(i), 570);
        boss->setScale(1.0f);
        boss->setVisible(i == passIndex);
        addChild(boss, 10, kTagBossPreview + i);
    }

    // The strip; each picture carries its name, or the lock, centred below it.
    for (int i = 0; i < kStageCount; ++i) {
        s2d::Sprite* picture = s2d::Sprite::createWithSpriteFrameName(format("pic_pass_%d.png", i));
        if (!picture) continue;
        picture->setPosition(100 + kPictureStep * static_cast<float>(i), i % 2 == 0 ? 250 : 350);
        addChild(picture, 1, kTagStagePicture + i);
        const std::string label =
            isUnlocked(i) ? format("pic_pass_name_%d.png", i) : std::string("pic_pass_lock.png");
        if (s2d::Sprite* name = s2d::Sprite::createWithSpriteFrameName(label)) {
            const s2d::Size size = picture->getContentSize();
            // In the picture's own coordinates, measured from its lower left corner: the middle of
            // its width, and half its height below its bottom edge.
            name->setPosition(std::trunc(size.width / 2), -std::trunc(size.height / 2));
            picture->addChild(name, 2);
        }
    }
    if (s2d::Sprite* ring = s2d::Sprite::create("ui/images/pic_pass_ring.png")) {
        if (s2d::Node* picture = getChildByTag(kTagStagePicture + passIndex))
            ring->setPosition(picture->getPosition() + getPosition());
        ring->setVisible(isUnlocked(passIndex));
        addChild(ring, 0, kTagRing);
    }

    // Back and start, the glow, the arrows.
    screens::SelectionArrows arrows;
    if (!screens::addSelectionBar(this,
                                  {[this](s2d::Ref* s) { backMenuItemCallback(s); },
                                   [this](s2d::Ref* s) { tiaozhanMenuItemCallback(s); },
                                   [this](s2d::Ref* s) { nextMenuItemCallBack(s); },
                                   [this](s2d::Ref* s) { lastMenuItemCallBack(s); }, kItemBack,
                                   kItemStart, kItemLeft, kItemRight},
                                  2, 300, 5000, &arrows))
        return false;
    prevArrow = arrows.prev;
    nextArrow = arrows.next;
    startLoops();

    scheduleUpdate();
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    setKeypadEnabled(true);

    // Until a stage is started "passid" stands at 1; leaving through the back button keeps that.
    s2d::Settings::instance().setInt("passid", 1);
    s2d::Settings::instance().flush();
    // Comes last, because it moves the previews, pictures and ring made above.
    moveBossShowCallBack();
    return true;
}

void PassLayer::startLoops() {
    screens::bobForever(prevArrow, 6);
    screens::bobForever(nextArrow, -6);
    if (s2d::Node* ring = getChildByTag(kTagRing)) {
        // This runs from init and again after the screen has entered; stopping the old action
        // keeps two rotations from adding up.
        ring->stopAllActions();
        ring->runAction(s2d::RepeatForever::create(s2d::RotateBy::create(4.0f, 360)));
    }
}

void PassLayer::onEnterTransitionDidFinish() {
    BasicLayer::onEnterTransitionDidFinish();
    startLoops();
    s2d::Node* panel = getChildByTag(kTagPanel);
    if (panel)
        screens::sweepScanLine(getChildByTag(kTagScanLine), panel->getContentSize().height - 30);
}

void PassLayer::update(float) {
    if (prevArrow) prevArrow->setVisible(passIndex != 0);
    if (nextArrow) nextArrow->setVisible(passIndex != kStageCount - 1);
}

// Counts open stages rather than looking for the last one: with stages 0, 1 and 2 open it makes
// two steps and selects index 2. That is the last open stage as long as stages open in order,
// without gaps.
void PassLayer::moveBossShowCallBack() {
    for (int i = 1; i < kStageCount; ++i)
        if (isUnlocked(i)) lastMenuItemCallBack(nullptr);
}

void PassLayer::lastMenuItemCallBack(s2d::Ref*) {
    Config::sharedConfig()->playButtonSound();
    showFollowingStage();
}

void PassLayer::nextMenuItemCallBack(s2d::Ref*) {
    Config::sharedConfig()->playButtonSound();
    showPrecedingStage();
}

void PassLayer::showFollowingStage() {
    if (passIndex <= kStageCount - 2) {
        // Index and direction are set first, since setBossShow reads moveDirection. At index 7
        // nothing moves.
        setPassIndex(passIndex + 1);
        setMoveDirection(0);
        setBossShow(passIndex);
    }
}

void PassLayer::showPrecedingStage() {
    if (passIndex >= 1) {
        setPassIndex(passIndex - 1);
        setMoveDirection(1);
        setBossShow(passIndex);
    }
}

// Positions move relative to where they are, so each call must go with exactly one change of the
// index; an extra call would leave the strip one step off. Going from stage 0 to 1, picture 1
// moves from x 250 to 100 and preview 1 from 440 to 240.
void PassLayer::setBossShow(int index) {
    float sign;
    if (moveDirection == 0)
        sign = -1;
    else if (moveDirection == 1)
        sign = 1;
    else
        return;
    for (int i = 0; i < kStageCount; ++i) {
        if (s2d::Node* boss = getChildByTag(kTagBossPreview + i))
            boss->setPosition(boss->getPosition() + s2d::Vec2(sign * kPreviewStep, 0));
        if (s2d::Node* picture = getChildByTag(kTagStagePicture + i))
            picture->setPosition(picture->getPosition() + s2d::Vec2(sign * kPictureStep, 0));
    }
    for (int i = 0; i < kStageCount; ++i)
        if (s2d::Node* boss = getChildByTag(kTagBossPreview + i)) boss->setVisible(i == index);
    s2d::Node* ring = getChildByTag(kTagRing);
    if (!ring) return;
    s2d::Node* picture = getChildByTag(kTagStagePicture + index);
    if (picture && isUnlocked(index)) {
        // Read after the shift, so the ring lands at the picture's new place.
        ring->setPosition(picture->getPosition() + getPosition());
        ring->setVisible(true);
    } else {
        ring->setVisible(false);
    }
}

s2d::Rect PassLayer::stripArea() const {
    const s2d::Node* panel = getChildByTag(kTagPanel);
    if (!panel) return s2d::Rect();
    const s2d::Size size = panel->getContentSize();
    const s2d::Vec2 centre = panel->getPosition() - s2d::Vec2(0, 350);
    return s2d::Rect(centre.x - size.width / 2, centre.y - size.height / 2, size.width,
                     size.height);
}

// A touch is accepted wherever it begins; onTouchEnded decides whether it was a swipe, and only
// its end point has to lie in the strip.
bool PassLayer::onTouchBegan(s2d::Touch* touch) {
    touchStart = touch->getLocation();
    return true;
}

void PassLayer::onTouchEnded(s2d::Touch* touch) {
    const s2d::Vec2 end = touch->getLocation();
    if (!stripArea().containsPoint(end)) return;
    const float d = std::hypot(end.x - touchStart.x, end.y - touchStart.y);
    DLog::d("moveDis", d);
    // The length counts both axes, the direction only x. From (300, 200) to (240, 210) is about
    // 60.8 points, enough to lead to the following stage; exactly 50 is not.
    if (d <= kSwipeDistance) return;
    if (end.x < touchStart.x) {
        DLog::d("左滑");
        showFollowingStage();
    } else {
        DLog::d("右滑");
        showPrecedingStage();
    }
}

void PassLayer::tiaozhanMenuItemCallback(s2d::Ref*) {
    Config::sharedConfig()->playButtonSound();
    goToGame(passIndex);
}

void PassLayer::goToGame(int index) {
    if (!isUnlocked(index)) return;
    // Index 2 is stored as stage 3, and flushed before the scene change is requested, so the
    // number is in place when loading begins.
    s2d::Settings::instance().setInt("passid", index + 1);
    s2d::Settings::instance().flush();
    GameManager::sharedGameManager()->runSceneWithID(SCENE_LOADING);
    Config* config = Config::sharedConfig();
    config->updatePassDiaCount(config->getDiamondCount());
}

void PassLayer::backMenuItemCallback(s2d::Ref*) {
    Config::sharedConfig()->playButtonSound();
    GameManager::sharedGameManager()->runSceneWithID(SCENE_CHOOSE);
}

// Passes the bare steps, as swipes do, not the arrow callbacks that also play the button sound.
bool PassLayer::keyDirectionClicked(s2d::KeyDirection direction) {
    return screens::selectionKey(
        direction, [this] { showFollowingStage(); }, [this] { showPrecedingStage(); });
}
