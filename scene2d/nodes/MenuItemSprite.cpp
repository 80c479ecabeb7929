/*
 * Shows one of up to three child nodes according to the enabled and selected flags kept in
 * MenuItem. Image setters swap a child through replaceImage, state changes set the flag in the
 * base class first, and both then let updateImagesVisibility work out from the flags which child
 * is visible. The slots are bare pointers, the references being the child list's, so replaceImage
 * rewrites a slot as soon as it has removed the child.
 */
#include "scene2d/nodes/MenuItemSprite.h"

namespace s2d {

namespace {
constexpr int kNormalTag = 1, kSelectedTag = 2, kDisabledTag = 3;
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Callback callback) {
    return create(normal, selected, nullptr, std::move(callback));
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled,
                                       Callback callback) {
    auto* m = new (std::nothrow) MenuItemSprite();
    if (m && m->initWithImages(normal, selected, disabled, std::move(callback))) {
        m->autorelease();
        return m;
    }
    delete m;
    return nullptr;
}

bool MenuItemSprite::initWithImages(Node* normal, Node* selected, Node* disabled,
                                    Callback callback) {
    if (!normal) return false;
    if (!initWithCallback(std::move(callback))) return false;
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

void MenuItemSprite::replaceImage(Node*& slot, Node* image, int tag) {
    // Setting the same node again must not remove it: that could drop its last reference.
    if (slot == image) return;
    if (slot) removeChild(slot, true);
    slot = image;
    if (image) {
        image->setAnchorPoint(Vec2());
        image->setPosition(Vec2());
        addChild(image, 0, tag);
    }
    updateImagesVisibility();
}

void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(normal_, image, kNormalTag);
    // Runs even when the image is unchanged, so setting the same node again takes over its new
    // size. With null the old size stays.
    if (normal_) setContentSize(normal_->getContentSize());
}

void MenuItemSprite::setSelectedImage(Node* image) {
    replaceImage(selected_image_, image, kSelectedTag);
}

void MenuItemSprite::setDisabledImage(Node* image) {
    replaceImage(disabled_, image, kDisabledTag);
}

void MenuItemSprite::updateImagesVisibility() {
    // Without a disabled image a disabled item shows the normal one, even while selected.
    bool showDisabled = !enabled_ && disabled_;
    bool showSelected = enabled_ && selected_ && selected_image_;
    if (normal_) normal_->setVisible(!showDisabled && !showSelected);
    if (selected_image_) selected_image_->setVisible(showSelected);
    if (disabled_) disabled_->setVisible(showDisabled);
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool on) {
    MenuItem::setEnabled(on);
    updateImagesVisibility();
}

}  // namespace s2d
