#pragma once
// The keyboard and controller focus: one menu item of the running screen that the direction
// keys move and the confirm key presses, drawn with a frame around it.
//
// Where: the focus stays inside the focus scope, the last Layer marked as one (in drawing
// order) that runs and is shown, else the running scene; during a scene change there is
// none. What: the items it can take are the focusable, shown and enabled items of enabled,
// shown menus inside the scope whose centres lie on the screen. Which: the item it had, while
// still such an item; on a new screen the item marked preferred, else the top-left one;
// where the item it had went away in the same screen (a switch that changed into another
// one), the one nearest its place.
//
// It is shown from a direction or confirm key until the next finger goes down or a screen with
// nothing to focus runs (a battle being played: no look at its field every step); while hidden,
// the first direction key only shows it and the confirm key presses the screen's preferred
// item. Hiding and showing depend only on the input, so a replay of the same input focuses
// the same items. The key pad dispatcher owns it and feeds it. Main thread only.
#include <cstdint>
#include <vector>

#include "scene2d/core/Geometry.h"
#include "scene2d/runtime/Touch.h"

namespace s2d {

class MenuItem;
class Node;
struct RenderContext;

class FocusNavigator {
public:
    // The node the focus stays in now (null during a scene change or without a scene).
    Node* scope() const;
    // The items the focus can take now, in drawing order.
    std::vector<MenuItem*> candidates() const;
    // The focused item now, chosen as the class comment says (null: nothing to focus).
    // Runs the item's focus call-back when the focus comes to it.
    MenuItem* current();
    // The focused item as last chosen, without looking again (null when none). Transient:
    // compare it, do not keep it.
    const MenuItem* focusedItem() const { return focused_; }
    bool isShown() const;

    // A direction key the screen did not take: shows the focus, or moves it to the nearest
    // item that way (nothing there: it stays).
    void move(KeyDirection direction);
    // Shows the focus without moving it (a direction key the screen took itself).
    void reveal();
    // Puts the focus on `item` (a screen that moves it itself); ignored when `item` is no
    // candidate now.
    void setFocus(MenuItem* item);
    // The confirm key: presses the focused item, as a finger released on it would. False
    // when there is none.
    bool press();
    // The back key: presses the scope's back item. False when it has none.
    bool pressBack();

    // At the end of every step: a shown focus follows its screen (a new screen focuses its
    // preferred item at once).
    void update();
    // The frame around the shown focus, over everything (after the scene is drawn).
    void draw(RenderContext& ctx);
    // Forgets everything (the director's reset).
    void reset();

    // The world rectangle of `item` as drawn (its content box through its transforms).
    static Rect worldBox(const MenuItem* item);

private:
    void use();
    void focusOn(MenuItem* item, Node* scope);

    MenuItem* focused_ = nullptr;  // compared and checked against candidates before any use
    const Node* focusScope_ = nullptr;
    Vec2 lastCentre_;
    bool keyUsed_ = false;
    uint64_t touchesAtKey_ = 0;
};

}  // namespace s2d
