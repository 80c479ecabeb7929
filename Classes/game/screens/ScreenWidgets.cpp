/*
 * Builds the buttons, arrow motion, scan line sweep and key handling used by selection screens.
 * addSelectionBar assembles the bottom bar from the small button and menu helpers and hands the
 * two arrow menus back to the caller, who can animate them later with bobForever. The arrows are
 * kept out of the keyboard focus there, because selectionKey turns the left and right keys
 * directly into selection steps and leaves only up and down to move the focus. The two animation
 * helpers accept null and first stop whatever the node was running.
 */
#include "game/screens/ScreenWidgets.h"

#include <algorithm>
#include <vector>

#include "game/sprites/Effect.h"
#include "scene2d/actions/Actions.h"
#include "scene2d/assets/ArmatureData.h"
#include "scene2d/nodes/Armature.h"
#include "scene2d/nodes/Menu.h"
#include "scene2d/nodes/Sprite.h"
#include "scene2d/runtime/Director.h"
#include "scene2d/runtime/FocusNavigator.h"
#include "scene2d/runtime/KeypadDispatcher.h"

namespace screens {

s2d::MenuItemSprite* frameButton(const std::string& normal, const std::string& selected,
                                 s2d::MenuItem::Callback callback) {
    return s2d::MenuItemSprite::create(s2d::Sprite::createWithSpriteFrameName(normal),
                                       s2d::Sprite::createWithSpriteFrameName(selected),
                                       std::move(callback));
}

s2d::MenuItemSprite* flippedFrameButton(const std::string& normal, const std::string& selected,
                                        s2d::MenuItem::Callback callback) {
    s2d::Sprite* n = s2d::Sprite::createWithSpriteFrameName(normal);
    s2d::Sprite* s = s2d::Sprite::createWithSpriteFrameName(selected);
    // A vertical flip followed by the half turn below amounts to a horizontal mirror: the arrow
    // points the other way, but its upper edge stays on top. Both pictures need the flip, or the
    // arrow would change its look when pressed.
    if (n) n->setFlipY(true);
    if (s) s->setFlipY(true);
    s2d::MenuItemSprite* item = s2d::MenuItemSprite::create(n, s, std::move(callback));
    if (item) item->setRotation(180);
    return item;
}

s2d::Menu* singleItemMenu(s2d::MenuItem* item, float x, float y) {
    // Without an item there is no menu, and the caller gets null.
    s2d::Menu* menu = item ? s2d::Menu::create(item) : nullptr;
    if (menu) menu->setPosition(x, y);
    return menu;
}

void alignCentresHorizontally(s2d::Menu* menu, float distance) {
    if (!menu) return;
    const auto& items = menu->getChildren();
    // The first centre lies half the row's width left of the origin. Two items 220 apart start at
    // -110 and end at 110; three would stand at -220, 0 and 220.
    float x = -distance * static_cast<float>(items.size() - 1) / 2;
    for (s2d::Node* item : items) {
        item->setPosition(x, 0);
        x += distance;
    }
}

void bobForever(s2d::Node* node, float dx) {
    if (!node) return;
    // A second call must not add another loop to the running one, as the two moves would sum.
    node->stopAllActions();
    // The two moves cancel out, so the node is back at its starting point every 0.6 s and does not
    // drift.
    node->runAction(s2d::RepeatForever::create(
        s2d::Sequence::create(s2d::MoveBy::create(0.3f, s2d::Vec2(dx, 0)),
                              s2d::MoveBy::create(0.3f, s2d::Vec2(-dx, 0)))));
}

void sweepScanLine(s2d::Node* line, float distance) {
    if (!line) return;
    line->stopAllActions();
    // One loop for both the move and the fade: two loops of the same length end in the same
    // step, and the fade's end would undo the opacity the jump back restores, leaving the line
    // invisible from the second sweep on.
    line->runAction(s2d::RepeatForever::create(s2d::Sequence::create(
        s2d::Spawn::create(
            s2d::MoveBy::create(3.0f, s2d::Vec2(0, -distance)),
            s2d::Sequence::create(s2d::DelayTime::create(2.5f), s2d::FadeOut::create(0.5f))),
        s2d::CallFunc::create([line, distance] {
            // Adds back exactly what the sweep's move took away, so each round starts from the
            // same height. The distance is captured by value because the action outlives this
            // call.
            line->setPosition(line->getPosition() + s2d::Vec2(0, distance));
            line->setOpacity(255);
        }))));
}

bool addSelectionBar(s2d::Node* layer, SelectionBarItems items, int buttonsZ, float arrowsY,
                     int arrowsZ, SelectionArrows* arrows) {
    s2d::MenuItemSprite* back =
        frameButton("btn_back_n.png", "btn_back_s.png", std::move(items.back));
    s2d::MenuItemSprite* start =
        frameButton("btn_start_n.png", "btn_start_s.png", std::move(items.start));
    // Checked before anything is added, so a failure here leaves the layer untouched.
    if (!back || !start) return false;
    back->setTag(items.backTag);
    start->setTag(items.startTag);
    back->setBackItem(true);
    start->setPreferredFocus(true);
    s2d::Menu* buttons = s2d::Menu::create(back, start);
    alignCentresHorizontally(buttons, 220);
    buttons->setPosition(240, 60);
    layer->addChild(buttons, buttonsZ);
    Effect::sharedEffect()->scaleToActionForeverValue(start, 1.0f, 0.8f);
    // The armature's data has to be registered before create() can find it by name.
    s2d::ArmatureDataManager::instance().addArmatureFileInfo(
        "ui/animation/ani_line/guangxiao0.png", "ui/animation/ani_line/guangxiao0.plist",
        "ui/animation/ani_line/guangxiao.ExportJson");
    // The glow is decoration: when it cannot be made, the bar goes on without it, whereas a
    // missing button makes the function fail.
    if (s2d::Armature* glow = s2d::Armature::create("guangxiao")) {
        glow->getAnimation()->playByIndex(0);
        // Anchored at the middle of its right edge, so x 385 is where the glow ends and the rest
        // extends to the left.
        glow->setAnchorPoint(s2d::Vec2(1, 0.5f));
        glow->setPosition(385, 60);
        layer->addChild(glow, 5001);
    }
    s2d::MenuItemSprite* left =
        frameButton("btn_arrow_n.png", "btn_arrow_s.png", std::move(items.left));
    s2d::MenuItemSprite* right =
        flippedFrameButton("btn_arrow_n.png", "btn_arrow_s.png", std::move(items.right));
    if (!left || !right) return false;
    // The left and right keys are the arrows wherever the focus is; the focus keeps to the
    // buttons of the bar.
    left->setFocusable(false);
    right->setFocusable(false);
    left->setTag(items.leftTag);
    right->setTag(items.rightTag);
    // The output is filled only once both arrows exist; after a false return `arrows` still holds
    // what the caller put there.
    arrows->prev = singleItemMenu(left, 50, arrowsY);
    arrows->next = singleItemMenu(right, 430, arrowsY);
    layer->addChild(arrows->prev, arrowsZ);
    layer->addChild(arrows->next, arrowsZ);
    return true;
}

// Left and right count as used whatever the callbacks do, even when the selection is already at an
// end and stays put.
bool selectionKey(s2d::KeyDirection direction, const std::function<void()>& following,
                  const std::function<void()>& preceding) {
    switch (direction) {
        case s2d::KeyDirection::Right:
            following();
            return true;
        case s2d::KeyDirection::Left:
            preceding();
            return true;
        case s2d::KeyDirection::Up:
        case s2d::KeyDirection::Down:
            break;
    }
    s2d::FocusNavigator& focus = s2d::Director::getInstance()->getKeypadDispatcher()->focus();
    if (!focus.isShown()) return false;  // the first key only shows the focus
    const std::vector<s2d::MenuItem*> items = focus.candidates();
    const s2d::MenuItem* on = focus.current();
    const auto at = std::find(items.begin(), items.end(), on);
    // When the focused item is not among the candidates there is no position to step from, and the
    // key is reported as unused.
    if (items.empty() || at == items.end()) return false;
    const int n = static_cast<int>(items.size());
    const int step = direction == s2d::KeyDirection::Down ? 1 : -1;
    // Adding n keeps the left side of % from going negative. With two items, Up from index 0 gives
    // (0 - 1 + 2) % 2 = 1, the last one, and Down from index 1 gives (1 + 1 + 2) % 2 = 0.
    focus.setFocus(items[static_cast<std::size_t>(((at - items.begin()) + step + n) % n)]);
    return true;
}

}  // namespace screens
