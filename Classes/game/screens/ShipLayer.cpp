/*
 * Runs the plane selection screen around one index, playerIndex. Arrows, swipes and the left and
 * right keys all end in showFollowingPlane or showPrecedingPlane, which set the index and the
 * slide direction and then call setPlayerShow to rebuild the demonstration plane and the name and
 * to slide the cards. Bullets of the demonstration live in the global lists shared through Config:
 * init recreates the lists before the first plane is made, update drops bullets outside the
 * window, and onExit empties the list. The index reaches the settings only when start is pressed.
 */
#include "game/screens/ShipLayer.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/DLog.h"
#include "engine/GameManager.h"
#include "game/constants/Config.h"
#include "game/screens/ChooseScene.h"
#include "game/screens/ScreenWidgets.h"
#include "game/sprites/Bullet.h"
#include "game/sprites/Player.h"
#include "scene2d/actions/Actions.h"
#include "scene2d/assets/ArmatureData.h"
#include "scene2d/nodes/Armature.h"
#include "scene2d/nodes/Menu.h"
#include "scene2d/nodes/Sprite.h"
#include "scene2d/nodes/SpriteFrameCache.h"
#include "scene2d/services/Settings.h"

namespace {
// Both the spacing of the cards and the length of one slide; they must be equal for the newly
// selected card to land on x 240.
constexpr float kCardStep = 200;

// A panel's height on screen (the preview panel is shortened by its scale).
float panelHeight(const s2d::Node* panel) {
    return panel->getContentSize().height * panel->getScaleY();
}

std::string format(const char* pattern, int n) {
    char text[128];
    // The number is passed three times so that a pattern may use it up to three times;
    // printf-style functions ignore surplus arguments. Text beyond 127 characters is cut off.
    std::snprintf(text, sizeof text, pattern, n, n, n);
    return text;
}
}  // namespace

bool ShipLayer::init() {
    if (!BasicLayer::init()) return false;
    const s2d::Size win = getWinSize();
    s2d::SpriteFrameCache::instance().addSpriteFramesWithFile("ui/choose/ui_pass.plist");

    // The frame picture lies over the panels and the plane (transparent where they show).
    if (s2d::Sprite* bg = s2d::Sprite::create("ui/images/pic_game_bg3.png")) {
        bg->setAnchorPoint(s2d::Vec2(0, 0));
        bg->setPosition(0, 0);
        addChild(bg, 5001);
    }
    if (s2d::Sprite* band = s2d::Sprite::create("ui/images/pic_title_bg2.png")) {
        band->setAnchorPoint(s2d::Vec2(0.5f, 0));
        band->setPosition(win.width / 2, win.height - band->getContentSize().height);
        addChild(band, 5001, 0);
    }
    if (s2d::Sprite* title = s2d::Sprite::createWithSpriteFrameName("pic_xzzj_txt.png")) {
        title->setPosition(240, 768);
        addChild(title, 5001);
    }
    s2d::Sprite* preview = s2d::Sprite::create("ui/images/pic_bg_0.png");
    s2d::Sprite* cards = s2d::Sprite::create("ui/images/pic_bg_1.png");
    if (!preview || !cards) return false;
    preview->setPosition(240, 555);
    addChild(preview, 0, kTagPreviewPanel);
    cards->setPosition(240, 320);
    addChild(cards, 5001, kTagCardPanel);
    // The panels meet without overlapping: the preview panel is shortened to end at the card
    // panel's top edge (its centre stays).
    const float cardTop = cards->getPositionY() + cards->getContentSize().height / 2;
    // The centre stays at 555, so the new height is twice the distance from there down to the
    // cards' top edge. If the card panel were 200 high, its top would be at 420 and the preview
    // would become 2 * (555 - 420) = 270 high.
    const float previewHeight = 2 * (preview->getPositionY() - cardTop);
    // Only ever shrinks the panel; one that already ends above the cards keeps its scale.
    if (previewHeight > 0 && previewHeight < preview->getContentSize().height)
        preview->setScaleY(previewHeight / preview->getContentSize().height);
    if (s2d::Sprite* plate = s2d::Sprite::createWithSpriteFrameName("pic_name_bg.png")) {
        plate->setPosition(240, 220);
        addChild(plate, 5001, kTagNamePlate);
    }
    if (s2d::Sprite* scan = s2d::Sprite::createWithSpriteFrameName("pic_scan_line.png")) {
        // Starts on the top edge of the preview panel as shortened above, so the scaling has to
        // come first.
        scan->setPosition(preview->getPositionX(),
                          preview->getPositionY() + panelHeight(preview) / 2);
        addChild(scan, 5000, kTagScanLine);
    }

    // Back and start, the glow, the arrows.
    screens::SelectionArrows arrows;
    // The third and fourth callbacks belong to the left and right arrows: left gets
    // nextMenuItemCallBack, which steps back, and right gets lastMenuItemCallBack, which steps
    // forward.
    if (!screens::addSelectionBar(this,
                                  {[this](s2d::Ref* s) { backMenuItemCallback(s); },
                                   [this](s2d::Ref* s) { startMenuItemCallback(s); },
                                   [this](s2d::Ref* s) { nextMenuItemCallBack(s); },
                                   [this](s2d::Ref* s) { lastMenuItemCallBack(s); }, kItemBack,
                                   kItemStart, kItemLeft, kItemRight},
                                  5001, 320, 5001, &arrows))
        return false;
    prevArrow = arrows.prev;
    nextArrow = arrows.next;

    // The demonstration, with a fresh list for its bullets. The plane knows this screen by the
    // layer's tag, which the scene sets again when it adds the layer.
    setTag(ChooseScene::kLayerTag);
    playerIndex = 0;
    Config::sharedConfig()->getGlobalLists().recreate();
    // Kept for update(), which compares every bullet with it.
    screenRect = getWinRect();
    createDemoPlane(0, {0, 1, 2, 3, 4});

    for (int k = 0; k < kPlaneCount; ++k) {
        s2d::Sprite* card = s2d::Sprite::create(format("ui/choose/player_item_%d.png", k));
        if (!card) continue;
        // The cards start at x 240, 440, 640 and 840, so the selected plane 0 is in the middle.
        // The others are hidden but already in place for the slides.
        card->setPosition(240 + kCardStep * static_cast<float>(k), 350);
        card->setVisible(k == playerIndex);
        addChild(card, 5001, kTagCard + k);
    }
    showName();

    scheduleUpdate();
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    setKeypadEnabled(true);
    return true;
}

void ShipLayer::showName() {
    // The old name goes first, since each call adds a new sprite under the same tag; on the first
    // call there is none to remove.
    removeChildByTag(kTagName);
    // The name pictures count from 1 and the planes from 0, so plane 0 shows
    // pic_planename_txt_1.png. The card pictures, by contrast, use the index as it is.
    if (s2d::Sprite* name = s2d::Sprite::createWithSpriteFrameName(
            format("pic_planename_txt_%d.png", playerIndex + 1))) {
        name->setPosition(240, 220);
        addChild(name, 5001, kTagName);
    }
}

void ShipLayer::createDemoPlane(int k, std::initializer_list<int> boxes) {
    Player* plane = Player::create(k);
    // Stored before the null check, so that getDemoPlane() gives null after a failed creation.
    demoPlane = plane;
    if (!plane) return;
    plane->setPosition(kDemoX, kDemoY);
    addChild(plane, kDemoZ, kTagDemoPlane);
    for (int box : boxes) plane->pushBulletBox(box);
}

void ShipLayer::addPlayerAnimation(int k) {
    removeChildByTag(kTagDemoPlane);
    // The pointer owns nothing, and removing the child may have destroyed the plane.
    demoPlane = nullptr;
    createDemoPlane(k, {2, 3, 4});
}

void ShipLayer::onEnterTransitionDidFinish() {
    BasicLayer::onEnterTransitionDidFinish();
    // Opposite signs make the arrows mirror each other: the left one first moves right and the
    // right one first moves left, both towards the middle.
    screens::bobForever(prevArrow, 6);
    screens::bobForever(nextArrow, -6);
    // The sweep covers the panel's visible height less 30 points, so the line turns back before
    // reaching the lower edge.
    if (s2d::Node* preview = getChildByTag(kTagPreviewPanel))
        screens::sweepScanLine(getChildByTag(kTagScanLine), panelHeight(preview) - 30);
}

// The plane and its bullets run their own per-frame steps; here the bullets that have left the
// window are taken away.
void ShipLayer::update(float) {
    GlobalLists::List* bullets = Config::sharedConfig()->getGlobalLists().playBullets();
    if (!bullets) return;
    const GlobalLists::List walk(*bullets);  // setDisappear takes a bullet out of the list
    for (s2d::Node* node : walk) {
        auto* bullet = dynamic_cast<Bullet*>(node);
        // A bullet goes only when its rectangle no longer overlaps the window at all; one partly
        // outside stays.
        if (bullet && !bullet->collideRect().intersectsRect(screenRect)) bullet->setDisappear();
    }
}

void ShipLayer::onExit() {
    // The demonstration's bullets go with the screen.
    if (GlobalLists::List* bullets = Config::sharedConfig()->getGlobalLists().playBullets())
        bullets->clear();
    BasicLayer::onExit();
}

void ShipLayer::lastMenuItemCallBack(s2d::Ref*) {
    Config::sharedConfig()->playButtonSound();
    showFollowingPlane();
}

void ShipLayer::nextMenuItemCallBack(s2d::Ref*) {
    Config::sharedConfig()->playButtonSound();
    showPrecedingPlane();
}

void ShipLayer::showFollowingPlane() {
    // The selection does not wrap: with four planes the last step forward is from 2 to 3, and at 3
    // the call does nothing.
    if (playerIndex <= kPlaneCount - 2) {
        // Index and direction must be set before setPlayerShow, which reads moveDirection for the
        // slide and, through showName, playerIndex for the name.
        setPlayerIndex(playerIndex + 1);
        setMoveDirection(0);
        setPlayerShow(playerIndex);
    }
}

void ShipLayer::showPrecedingPlane() {
    if (playerIndex >= 1) {
        setPlayerIndex(playerIndex - 1);
        setMoveDirection(1);
        setPlayerShow(playerIndex);
    }
}

void ShipLayer::setPlayerShow(int k) {
    addPlayerAnimation(k);
    showName();
    float dx, seconds;
    if (moveDirection == 0) {
        // Moving to the following plane shifts the row left: card 1 goes from 440 to 240 while
        // card 0 goes from 240 to 40.
        dx = -kCardStep;
        seconds = 0.3f;
    } else if (moveDirection == 1) {
        dx = kCardStep;
        seconds = 0.5f;
    } else {
        // For any other direction the plane and name have already changed, but the cards neither
        // move nor switch visibility.
        return;
    }
    for (int i = 0; i < kPlaneCount; ++i) {
        s2d::Node* card = getChildByTag(kTagCard + i);
        if (!card) continue;
        // Hidden cards move as well, which keeps the row's spacing intact for later steps.
        card->runAction(s2d::MoveBy::create(seconds, s2d::Vec2(dx, 0)));
        // The card is set to half size at once and grows back to full size over 0.5 s, alongside
        // the slide and the fade.
        card->setScale(0.5f);
        card->runAction(s2d::ScaleTo::create(0.5f, 1.0f));
        card->runAction(s2d::FadeIn::create(0.5f));
        card->setVisible(i == k);
    }
}

bool ShipLayer::onTouchBegan(s2d::Touch* touch) {
    touchStart = touch->getLocation();
    // Claims the touch, so that its end is delivered to onTouchEnded.
    return true;
}

void ShipLayer::onTouchEnded(s2d::Touch* touch) {
    const s2d::Vec2 end = touch->getLocation();
    const s2d::Node* panel = getChildByTag(kTagCardPanel);
    // Only the end of the drag has to lie on the card panel; it may have started elsewhere.
    if (!panel || !panel->getBoundingBox().containsPoint(end)) return;
    const float d = std::hypot(end.x - touchStart.x, end.y - touchStart.y);
    DLog::d("moveDis", d);
    // The length counts both axes, but the direction below depends on x alone. A drag from (300,
    // 320) to (240, 330) measures about 61, exceeds 50 and ends further left, so it shows the
    // following plane. An exactly vertical drag counts as one to the right.
    if (d <= kSwipeDistance) return;
    if (end.x < touchStart.x) {
        DLog::d("左滑");
        showFollowingPlane();
    } else {
        DLog::d("右滑");
        showPrecedingPlane();
    }
}

void ShipLayer::startMenuItemCallback(s2d::Ref*) {
    Config::sharedConfig()->playButtonSound();
    // Stored and flushed before the scene change is requested, so the choice is already in the
    // settings when the next screen starts.
    s2d::Settings::instance().setInt("playerid", playerIndex);
    s2d::Settings::instance().flush();
    GameManager::sharedGameManager()->runSceneWithID(SCENE_PASS);
}

void ShipLayer::backMenuItemCallback(s2d::Ref*) {
    Config::sharedConfig()->playButtonSound();
    GameManager::sharedGameManager()->runSceneWithID(SCENE_MAIN_MENU);
}

// The callbacks go straight to the stepping methods, so key steps skip the button sound that the
// arrow items play.
bool ShipLayer::keyDirectionClicked(s2d::KeyDirection direction) {
    return screens::selectionKey(
        direction, [this] { showFollowingPlane(); }, [this] { showPrecedingPlane(); });
}
