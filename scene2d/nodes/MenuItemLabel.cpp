/*
 * Makes a button of one child node, showing selection by the item's scale and disabling by the
 * child's colour, and saves each overwritten value so that the way back restores it.
 */
#include "scene2d/nodes/MenuItemLabel.h"

namespace s2d {

namespace {
constexpr float kSelectedZoom = 1.2f;
}

MenuItemLabel* MenuItemLabel::create(Node* label, Callback callback) {
    auto* m = new (std::nothrow) MenuItemLabel();
    if (m && m->initWithLabel(label, std::move(callback))) {
        m->autorelease();
        return m;
    }
    delete m;
    return nullptr;
}

bool MenuItemLabel::initWithLabel(Node* label, Callback callback) {
    if (!label) return false;
    if (!initWithCallback(std::move(callback))) return false;
    label_ = label;
    label->setAnchorPoint(Vec2());
    label->setPosition(Vec2());
    addChild(label);
    setContentSize(label->getContentSize());
    enabledColor_ = label->getColor();
    return true;
}

void MenuItemLabel::selected() {
    // A repeated call would save the enlarged scale as the normal one: 1 would become 1.2, then
    // 1.44.
    if (!enabled_ || selected_) return;
    MenuItem::selected();
    normalScale_ = getScaleX();
    setScale(normalScale_ * kSelectedZoom);
}

void MenuItemLabel::unselected() {
    if (!selected_) return;
    MenuItem::unselected();
    setScale(normalScale_);
}

void MenuItemLabel::setEnabled(bool on) {
    // Disabling twice would save the disabled colour as the enabled one.
    if (enabled_ == on) return;
    if (!on) enabledColor_ = label_->getColor();
    label_->setColor(on ? enabledColor_ : disabledColor_);
    MenuItem::setEnabled(on);
}

}  // namespace s2d
