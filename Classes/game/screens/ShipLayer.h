#pragma once
// The plane selection screen: a card and the name of the selected plane, and above them a live
// demonstration of it, hovering and firing its strongest pattern. Arrows or a swipe across the
// cards change the selection; start stores it ("playerid") and goes on to stage selection,
// back returns to the main menu. The screen always opens on plane 0.
#include "engine/BasicLayer.h"

namespace s2d {
class Menu;
class Ref;
}  // namespace s2d
class Player;

class ShipLayer : public BasicLayer {
public:
    static constexpr int kPlaneCount = 4;
    // Tags.
    static constexpr int kTagCard = 1000;  // + plane index
    static constexpr int kTagName = 996;
    static constexpr int kTagNamePlate = 997;
    static constexpr int kTagCardPanel = 998;
    static constexpr int kTagPreviewPanel = 999;
    static constexpr int kTagScanLine = 789;
    static constexpr int kTagDemoPlane = 900;
    // Item tags.
    static constexpr int kItemBack = 10;
    static constexpr int kItemStart = 11;
    static constexpr int kItemLeft = 12;
    static constexpr int kItemRight = 13;
    // Touch priority of the swipe: behind the menus.
    static constexpr int kTouchPriority = 15;
    // A swipe is a drag longer than this (points, straight line).
    static constexpr float kSwipeDistance = 50;
    // Where the demonstration plane hovers, and its z-order.
    static constexpr float kDemoX = 240, kDemoY = 500;
    static constexpr int kDemoZ = 4999;

    S2D_CREATE_FUNC(ShipLayer)
    bool init() override;
    const char* className() const override { return "ShipLayer"; }

    virtual int getPlayerIndex() const { return playerIndex; }
    virtual void setPlayerIndex(int index) { playerIndex = index; }
    virtual int getMoveDirection() const { return moveDirection; }
    virtual void setMoveDirection(int direction) { moveDirection = direction; }

    void startMenuItemCallback(s2d::Ref* sender);
    void backMenuItemCallback(s2d::Ref* sender);
    // The right arrow: the next plane.
    void lastMenuItemCallBack(s2d::Ref* sender);
    // The left arrow: the previous plane.
    void nextMenuItemCallBack(s2d::Ref* sender);
    // Shows plane k: a new demonstration plane, its name, and the cards slide one step in
    // moveDirection (0: to the next plane, 1: to the previous one).
    void setPlayerShow(int k);
    // Replaces the demonstration plane with one of type k.
    void addPlayerAnimation(int k);
    Player* getDemoPlane() const { return demoPlane; }

    void onEnterTransitionDidFinish() override;
    // Empties the shared bullet list of the demonstration's bullets.
    void onExit() override;
    // Takes away the demonstration bullets that have left the window.
    void update(float dt) override;
    bool onTouchBegan(s2d::Touch* touch) override;
    void onTouchEnded(s2d::Touch* touch) override;
    // Left and right step the selection as a swipe does, wherever the focus is; up and down
    // move the focus between start and back.
    bool keyDirectionClicked(s2d::KeyDirection direction) override;

private:
    // One step along the planes, as the arrows and swipes make it (nothing at either end).
    void showFollowingPlane();
    void showPrecedingPlane();
    // The live plane of type k at its place, given the weapon boxes `boxes` in order.
    void createDemoPlane(int k, std::initializer_list<int> boxes);
    void showName();

    int playerIndex = 0;
    Player* demoPlane = nullptr;  // child, tag 900
    s2d::Rect screenRect;
    s2d::Vec2 touchStart;
    int moveDirection = 0;
    s2d::Menu* prevArrow = nullptr;  // children
    s2d::Menu* nextArrow = nullptr;
};
