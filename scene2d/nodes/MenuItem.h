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

protected:
    Callback callback_;
    bool selected_ = false;
    bool enabled_ = true;
};

}  // namespace s2d
