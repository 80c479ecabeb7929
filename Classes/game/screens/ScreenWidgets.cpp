#include "game/screens/ScreenWidgets.h"

#include "scene2d/actions/Actions.h"
#include "scene2d/nodes/Menu.h"
#include "scene2d/nodes/Sprite.h"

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
    if (n) n->setFlipY(true);
    if (s) s->setFlipY(true);
    s2d::MenuItemSprite* item = s2d::MenuItemSprite::create(n, s, std::move(callback));
    if (item) item->setRotation(180);
    return item;
}

s2d::Menu* singleItemMenu(s2d::MenuItem* item, float x, float y) {
    s2d::Menu* menu = item ? s2d::Menu::create(item) : nullptr;
    if (menu) menu->setPosition(x, y);
    return menu;
}

void alignCentresHorizontally(s2d::Menu* menu, float distance) {
    if (!menu) return;
    const auto& items = menu->getChildren();
    float x = -distance * static_cast<float>(items.size() - 1) / 2;
    for (s2d::Node* item : items) {
        item->setPosition(x, 0);
        x += distance;
    }
}

void bobForever(s2d::Node* node, float dx) {
    if (!node) return;
    node->stopAllActions();
    node->runAction(s2d::RepeatForever::create(
        s2d::Sequence::create(s2d::MoveBy::create(0.3f, s2d::Vec2(dx, 0)),
                              s2d::MoveBy::create(0.3f, s2d::Vec2(-dx, 0)))));
}

void sweepScanLine(s2d::Node* line, float distance) {
    if (!line) return;
    line->stopAllActions();
    line->runAction(s2d::RepeatForever::create(s2d::Sequence::create(
        s2d::MoveBy::create(3.0f, s2d::Vec2(0, -distance)), s2d::CallFunc::create([line, distance] {
            line->setPosition(line->getPosition() + s2d::Vec2(0, distance));
            line->setOpacity(255);
        }))));
    line->runAction(s2d::RepeatForever::create(
        s2d::Sequence::create(s2d::DelayTime::create(2.5f), s2d::FadeOut::create(0.5f))));
}

}  // namespace screens
