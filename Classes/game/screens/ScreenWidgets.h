#pragma once
// Pieces the front-end screens share: buttons made of a normal and a pressed sprite frame
// ("..._n.png" / "..._s.png"), the bobbing of the selection arrows and the sweep of the scan
// line over a preview panel. Times in seconds. Main thread only.
#include <functional>
#include <string>

#include "scene2d/nodes/MenuItemSprite.h"
#include "scene2d/runtime/Touch.h"

namespace s2d {
class Node;
class Menu;
}  // namespace s2d

namespace screens {

// A button of the two cached frames `normal` and `selected` (placeholders when missing).
s2d::MenuItemSprite* frameButton(const std::string& normal, const std::string& selected,
                                 s2d::MenuItem::Callback callback);
// The arrow button pointing the other way: both pictures flipped vertically and the item
// turned by 180 degrees.
s2d::MenuItemSprite* flippedFrameButton(const std::string& normal, const std::string& selected,
                                        s2d::MenuItem::Callback callback);
// A menu holding only `item`, placed at (x, y).
s2d::Menu* singleItemMenu(s2d::MenuItem* item, float x, float y);
// The menu's items in a row with `distance` points between the centres of neighbours, centred on
// the menu's origin.
void alignCentresHorizontally(s2d::Menu* menu, float distance);
// Forever: moves `node` by (dx, 0) and back, 0.3 s per move. Replaces the node's actions.
void bobForever(s2d::Node* node, float dx);
// Forever: the line moves down by `distance` in 3 s, jumps back up and becomes opaque again;
// during each sweep it waits 2.5 s and fades out in 0.5 s, so that it vanishes near the bottom
// of every sweep. Replaces the node's actions.
void sweepScanLine(s2d::Node* line, float distance);

// The four items of the bar at the bottom of a selection screen: what each calls and its tag
// inside its menu.
struct SelectionBarItems {
    s2d::MenuItem::Callback back, start, left, right;
    int backTag, startTag, leftTag, rightTag;
};
// The two single-item menus holding the arrows (children of the layer).
struct SelectionArrows {
    s2d::Menu* prev = nullptr;
    s2d::Menu* next = nullptr;
};
// Adds, in this order, to `layer`: the back and start buttons in one menu at (240, 60), their
// centres 220 points apart, on z `buttonsZ`, the start button pulsing; the glow at (385, 60)
// on z 5001; the left and right arrows at (50, arrowsY) and (430, arrowsY) on z `arrowsZ`.
// The keyboard focus starts on start and keeps to back and start (the arrows are the left
// and right keys); the back key presses back. False (with what came
// before already added) when a button could not be made.
bool addSelectionBar(s2d::Node* layer, SelectionBarItems items, int buttonsZ, float arrowsY,
                     int arrowsZ, SelectionArrows* arrows);

// The direction keys on a selection screen: left and right are the arrows (the swipe's step to
// the preceding or the following entry) wherever the focus is; up and down move the focus
// through the screen's buttons (start, back), round from the last to the first. True when the
// key was used.
bool selectionKey(s2d::KeyDirection direction, const std::function<void()>& following,
                  const std::function<void()>& preceding);

}  // namespace screens
