#pragma once
// A layer of menu items. It claims a finger that lands on an enabled, visible item (touch
// priority -128, swallowing): the item is selected on the began event, unselected when the
// finger leaves it (the item then under the finger is selected instead), and activated when
// the finger is released on it. Like the usual engines' menus it starts centred on the
// screen (position = half the design size) with its origin at its position, so items at
// (0, 0) sit in the centre.
#include <vector>

#include "scene2d/nodes/Layer.h"
#include "scene2d/nodes/MenuItem.h"

namespace s2d {

constexpr int kMenuTouchPriority = -128;

class Menu : public Layer {
public:
    S2D_CREATE_FUNC(Menu)
    static Menu* createWithItems(const std::vector<MenuItem*>& items);
    template <class... More>
    static Menu* create(MenuItem* first, More*... more) {
        return createWithItems({first, more...});
    }
    bool init() override;
    bool initWithItems(const std::vector<MenuItem*>& items);
    const char* className() const override { return "Menu"; }

    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }

    // Places the items in a column / row centred on the menu's origin.
    void alignItemsVertically(float padding = 5);
    void alignItemsHorizontally(float padding = 5);

    void onExit() override;
    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;

    // The item being pressed (null when none).
    MenuItem* getSelectedItem() const { return selectedItem_; }

private:
    MenuItem* itemForTouch(const Touch* touch) const;

    bool enabled_ = true;
    MenuItem* selectedItem_ = nullptr;  // one of the children
    int trackedTouch_ = -1;
};

}  // namespace s2d
