#pragma once
// A button drawn by a label (or any node): grows slightly while selected, greys when disabled.
#include "scene2d/nodes/MenuItem.h"

namespace s2d {

class MenuItemLabel : public MenuItem {
public:
    // Null label: null.
    static MenuItemLabel* create(Node* label, Callback callback);
    bool initWithLabel(Node* label, Callback callback);
    const char* className() const override { return "MenuItemLabel"; }

    Node* getLabel() const { return label_; }
    void selected() override;
    void unselected() override;
    void setEnabled(bool on) override;
    void setDisabledColor(const Color3B& c) { disabledColor_ = c; }

private:
    Node* label_ = nullptr;  // child
    float normalScale_ = 1;
    Color3B enabledColor_;
    Color3B disabledColor_{126, 126, 126};
};

}  // namespace s2d
