#pragma once
// The stage selection screen: the eight stages as a horizontal strip of pictures, the boss of
// the selected stage in a preview panel above it, a ring behind the selected stage when it is
// unlocked, arrows and swipes across the strip to change the selection, start and back.
// Stage index i (0 ... 7) is stage number i + 1 ("passid"); it is unlocked when
// "open_pass_<i>" is true.
#include <vector>

#include "engine/BasicLayer.h"

namespace s2d {
class Menu;
class Ref;
}  // namespace s2d

class PassLayer : public BasicLayer {
public:
    static constexpr int kStageCount = 8;
    // Tags other code relies on.
    static constexpr int kTagStagePicture = 90;   // + stage index
    static constexpr int kTagBossPreview = 1000;  // + stage index
    static constexpr int kTagRing = 200;
    static constexpr int kTagPanel = 999;
    static constexpr int kTagScanLine = 789;
    // Item tags.
    static constexpr int kItemBack = 10;
    static constexpr int kItemStart = 11;
    static constexpr int kItemLeft = 12;
    static constexpr int kItemRight = 13;
    // Touch priority of the swipe: behind the menus.
    static constexpr int kTouchPriority = 14;
    // A swipe is a drag longer than this (points, straight line).
    static constexpr float kSwipeDistance = 50;

    // Boss number shown for stage index i.
    static int bossOfStage(int index);

    S2D_CREATE_FUNC(PassLayer)
    bool init() override;
    const char* className() const override { return "PassLayer"; }

    virtual int getPassIndex() const { return passIndex; }
    virtual void setPassIndex(int index) { passIndex = index; }
    virtual int getMoveDirection() const { return moveDirection; }
    virtual void setMoveDirection(int direction) { moveDirection = direction; }

    // Start (tiaozhan: challenge): the selected stage, when unlocked.
    void tiaozhanMenuItemCallback(s2d::Ref* sender);
    void backMenuItemCallback(s2d::Ref* sender);
    // The left arrow: the previous stage.
    void nextMenuItemCallBack(s2d::Ref* sender);
    // The right arrow: the next stage.
    void lastMenuItemCallBack(s2d::Ref* sender);
    // Shifts the strip and the previews one step in moveDirection (0: to the next stage, 1: to
    // the previous one) and shows stage `index`'s preview and, when unlocked, the ring.
    void setBossShow(int index);
    // Stores "passid" = index + 1 and goes to the battle loading when stage `index` is open.
    void goToGame(int index);
    // The right-arrow step once for every unlocked stage after the first.
    void moveBossShowCallBack();

    void onEnterTransitionDidFinish() override;
    void update(float dt) override;
    bool onTouchBegan(s2d::Touch* touch) override;
    void onTouchEnded(s2d::Touch* touch) override;
    // Left and right step the selection as a swipe does, wherever the focus is; up and down
    // move the focus between start and back.
    bool keyDirectionClicked(s2d::KeyDirection direction) override;

    static bool isUnlocked(int index);

private:
    void startLoops();
    // One step along the strip, as the arrows and swipes make it (nothing at either end).
    void showFollowingStage();
    void showPrecedingStage();
    // The swipe area: the preview panel's size, centred 350 points below the panel's centre.
    s2d::Rect stripArea() const;

    int passIndex = 0;
    int moveDirection = 0;
    s2d::Vec2 touchStart;
    std::vector<int> unlockedBosses;
    s2d::Menu* prevArrow = nullptr;  // children
    s2d::Menu* nextArrow = nullptr;
};
