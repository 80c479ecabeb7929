#pragma once
// A button drawn by up to three nodes (usually sprites): normal, selected and disabled. The
// item's content size is the normal image's; the images are its children.
#include "scene2d/nodes/MenuItem.h"

namespace s2d {

class MenuItemSprite : public MenuItem {
public:
    // `selected` and `disabled` may be null (the normal image is shown instead).
    static MenuItemSprite* create(Node* normal, Node* selected, Callback callback);
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, Callback callback);
    bool initWithImages(Node* normal, Node* selected, Node* disabled, Callback callback);
    const char* className() const override { return "MenuItemSprite"; }

    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return normal_; }
    Node* getSelectedImage() const { return selected_image_; }
    Node* getDisabledImage() const { return disabled_; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool on) override;

protected:
    void replaceImage(Node*& slot, Node* image, int tag);
    void updateImagesVisibility();

    Node* normal_ = nullptr;  // children; owned through the child list
    Node* selected_image_ = nullptr;
    Node* disabled_ = nullptr;
};

}  // namespace s2d
