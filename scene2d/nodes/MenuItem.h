#pragma once
// A button inside a Menu: selected while a finger is on it, activated (its call-back runs)
// when the finger is released on it. A disabled item ignores the finger.
#include <functional>

#include "scene2d/nodes/Node.h"

namespace s2d {

class MenuItem : public Node {
public:
    // Receives the item itself.
    using Callback = std::function<void(Ref* sender)>;

    static MenuItem* create(Callback callback = nullptr);
    bool initWithCallback(Callback callback);
    const char* className() const override { return "MenuItem"; }

    void setCallback(Callback callback) { callback_ = std::move(callback); }
    // Runs the call-back when enabled.
    virtual void activate();
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    bool isSelected() const { return selected_; }
    virtual void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }
    // The item's rectangle in its parent's space (the bounding box).
    Rect rect() const { return getBoundingBox(); }

    // Keyboard and controller focus (see FocusNavigator). A focusable item can take the
    // focus while it is shown and enabled in an enabled menu (default: yes).
    void setFocusable(bool on) { focusable_ = on; }
    bool isFocusable() const { return focusable_; }
    // The focus starts here when its screen opens (the button a player most likely wants).
    void setPreferredFocus(bool on) { preferredFocus_ = on; }
    bool isPreferredFocus() const { return preferredFocus_; }
    // The back key presses this item while its screen has the focus (a back, close or
    // cancel button).
    void setBackItem(bool on) { backItem_ = on; }
    bool isBackItem() const { return backItem_; }
    // Called whenever the focus comes to this item.
    void setFocusCallback(std::function<void(MenuItem* item)> callback) {
        focusCallback_ = std::move(callback);
    }
    void focused() {
        if (focusCallback_) focusCallback_(this);
    }

protected:
    Callback callback_;
    bool selected_ = false;
    bool enabled_ = true;
    bool focusable_ = true;
    bool preferredFocus_ = false;
    bool backItem_ = false;
    std::function<void(MenuItem*)> focusCallback_;
};

}  // namespace s2d
