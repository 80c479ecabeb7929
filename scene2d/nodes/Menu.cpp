/*
 * Follows one finger from press to release and activates the item it is released on. A touch is
 * claimed only when it begins on a usable item; its ID then stays in trackedTouch_ until it ends,
 * is cancelled or the menu exits, while selectedItem_ follows the item under it and may be null.
 * The align functions place the children around the origin and are independent of touch handling.
 */
#include "scene2d/nodes/Menu.h"

#include "scene2d/runtime/Director.h"

namespace s2d {

Menu* Menu::createWithItems(const std::vector<MenuItem*>& items) {
    auto* m = new (std::nothrow) Menu();
    if (m && m->initWithItems(items)) {
        m->autorelease();
        return m;
    }
    delete m;
    return nullptr;
}

bool Menu::init() {
    return initWithItems({});
}

bool Menu::initWithItems(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    // Stored directly, since the registration made on entering the running scene will read both
    // values.
    touchPriority_ = kMenuTouchPriority;
    swallowsTouches_ = true;
    setTouchEnabled(true);
    Size s = Director::getInstance()->getWinSize();
    setPosition(Vec2(s.width * 0.5f, s.height * 0.5f));
    int z = 0;
    // Later items get a higher z. Null entries are skipped without using one up, so {a, null, b}
    // gets 0 and 1.
    for (MenuItem* item : items)
        if (item) addChild(item, z++);
    return true;
}

MenuItem* Menu::itemForTouch(const Touch* touch) const {
    const Vec2& p = touch->getLocation();
    // Top-most first.
    for (std::size_t i = children_.size(); i-- > 0;) {
        auto* item = dynamic_cast<MenuItem*>(children_[i]);
        // Hidden and disabled items are passed over, so an item beneath them can still be hit.
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        Vec2 local = item->convertToNodeSpace(p);
        if (Rect(Vec2(), item->getContentSize()).containsPoint(local)) return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch) {
    // -1 means no finger is tracked; a second finger is refused while one is.
    if (trackedTouch_ != -1 || !enabled_ || !visible_) return false;
    for (const Node* p = parent_; p; p = p->getParent())
        if (!p->isVisible()) return false;
    MenuItem* item = itemForTouch(touch);
    if (!item) return false;
    trackedTouch_ = touch->getID();
    selectedItem_ = item;
    item->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    if (touch->getID() != trackedTouch_) return;
    MenuItem* item = itemForTouch(touch);
    // Acts only on a change, null included. Sliding off all items keeps the finger tracked, so
    // sliding back selects again.
    if (item == selectedItem_) return;
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = item;
    if (item) item->selected();
}

void Menu::onTouchEnded(Touch* touch) {
    if (touch->getID() != trackedTouch_) return;
    onTouchMoved(touch);  // the release point decides
    // The press state is cleared before activate, so the call-back finds the menu ready for a new
    // touch.
    trackedTouch_ = -1;
    MenuItem* item = selectedItem_;
    selectedItem_ = nullptr;
    if (!item) return;
    RefPtr<Menu> keepMenu(this);  // the call-back may remove the menu or change the scene
    item->unselected();
    item->activate();
}

void Menu::onTouchCancelled(Touch* touch) {
    if (touch->getID() != trackedTouch_) return;
    trackedTouch_ = -1;
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = nullptr;
}

void Menu::onExit() {
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = nullptr;
    // Without this reset a press cut short by the exit would keep the menu refusing touches after
    // it is entered again.
    trackedTouch_ = -1;
    Layer::onExit();
}

void Menu::alignItemsVertically(float padding) {
    // Starting at -padding cancels the one gap too many. Two items 40 high with padding 5 give 85,
    // so y starts at 42.5 and the centres land at 22.5 and -22.5. This relies on centred anchors,
    // which MenuItem sets.
    float height = -padding;
    for (Node* c : children_) height += c->getContentSize().height * c->getScaleY() + padding;
    float y = height * 0.5f;
    for (Node* c : children_) {
        float h = c->getContentSize().height * c->getScaleY();
        c->setPosition(Vec2(0, y - h * 0.5f));
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontally(float padding) {
    float width = -padding;
    for (Node* c : children_) width += c->getContentSize().width * c->getScaleX() + padding;
    // Runs from the left edge rightwards: widths 100 and 60 with padding 5 give 165, a start at
    // -82.5 and centres at -32.5 and 52.5.
    float x = -width * 0.5f;
    for (Node* c : children_) {
        float w = c->getContentSize().width * c->getScaleX();
        c->setPosition(Vec2(x + w * 0.5f, 0));
        x += w + padding;
    }
}

}  // namespace s2d
