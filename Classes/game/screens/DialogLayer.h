#pragma once
// The base of the game's modal questions: a dimmed full-screen colour layer that pops in,
// captures every touch (targeted, swallowing, priority -129, ahead of every menu) while it is
// on screen and hands its own menu only the touches that menu accepts. A concrete dialog adds
// its pictures and labels in onInitDialog and pushes its buttons with pushMenu; they become
// one menu at the origin. A dialog without buttons gets no menu. It is a focus scope: the
// keyboard focus stays on its buttons while it is shown. Main thread only.
#include <vector>

#include "scene2d/core/RefVector.h"
#include "scene2d/nodes/LayerColor.h"
#include "scene2d/nodes/Menu.h"

class DialogLayer : public s2d::LayerColor {
public:
    static constexpr int kTouchPriority = -129;

    S2D_CREATE_FUNC(DialogLayer)
    // Black at opacity 10, onInitDialog, initMenu, then the pop-in.
    bool init() override;
    const char* className() const override { return "DialogLayer"; }

    // Adds the dialog's pictures, labels and buttons; the base adds nothing.
    virtual void onInitDialog() {}
    // Appends a button of the menu to come.
    void pushMenu(s2d::MenuItem* item);
    // Builds the one menu of every pushed item, at (0, 0), once and only when items exist.
    void initMenu();
    s2d::Menu* getMenu() const { return menu; }

    // Registers the touch capture, then pops in again.
    void onEnter() override;
    // Claims every touch; the menu sees it too and may take it.
    bool onTouchBegan(s2d::Touch* touch) override;
    void onTouchMoved(s2d::Touch* touch) override;
    void onTouchEnded(s2d::Touch* touch) override;
    void onTouchCancelled(s2d::Touch* touch) override;

private:
    // Scale to 1.15 in 0.15 s, 1.0 in 0.1 s, 1.05 in 0.1 s, 1.0 in 0.1 s, from scale 1.0.
    void popIn();

    s2d::Menu* menu = nullptr;  // child, once built
    s2d::RefVector<s2d::MenuItem> items;
    bool menuTouched = false;
};
