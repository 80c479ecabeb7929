/*
 * Builds a modal dialog in a fixed order and relays touches by hand. onInitDialog lets the
 * concrete dialog queue its buttons, initMenu turns the queue into one menu, and onTouchBegan
 * notes in menuTouched whether that menu accepted the touch, so the later phases reach it only
 * then.
 */
#include "game/screens/DialogLayer.h"

#include "scene2d/actions/Actions.h"
#include "scene2d/runtime/Director.h"

bool DialogLayer::init() {
    const s2d::Size win = s2d::Director::getInstance()->getWinSize();
    if (!s2d::LayerColor::initWithColor(s2d::Color4B(0, 0, 0, 10), win.width, win.height))
        return false;
    // The dimming is the layer's own: the dialog's pictures and buttons stay opaque.
    setCascadeOpacityEnabled(false);
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    // The keys stay inside the dialog too.
    setFocusScope(true);
    // Comes before initMenu, which reads items; a button pushed once the menu exists is not added
    // to it.
    onInitDialog();
    initMenu();
    popIn();
    return true;
}

void DialogLayer::pushMenu(s2d::MenuItem* item) {
    items.pushBack(item);
}

void DialogLayer::initMenu() {
    if (items.empty() || menu) return;
    menu = s2d::Menu::createWithItems(items.raw());
    if (!menu) return;
    menu->setPosition(0, 0);
    addChild(menu);
}

void DialogLayer::popIn() {
    // init and onEnter both start the pop-in, so a running one is dropped and the scale reset; two
    // sequences would otherwise fight over the scale.
    stopAllActions();
    setScale(1.0f);
    runAction(
        s2d::Sequence::create(s2d::ScaleTo::create(0.15f, 1.15f), s2d::ScaleTo::create(0.1f, 1.0f),
                              s2d::ScaleTo::create(0.1f, 1.05f), s2d::ScaleTo::create(0.1f, 1.0f)));
}

void DialogLayer::onEnter() {
    s2d::LayerColor::onEnter();  // registers the touch capture
    popIn();
}

bool DialogLayer::onTouchBegan(s2d::Touch* touch) {
    menuTouched = menu && menu->onTouchBegan(touch);
    return true;
}

void DialogLayer::onTouchMoved(s2d::Touch* touch) {
    if (menuTouched) menu->onTouchMoved(touch);
}

void DialogLayer::onTouchEnded(s2d::Touch* touch) {
    if (menuTouched) menu->onTouchEnded(touch);
    menuTouched = false;
}

void DialogLayer::onTouchCancelled(s2d::Touch* touch) {
    if (menuTouched) menu->onTouchCancelled(touch);
    menuTouched = false;
}
