#pragma once
// The help overlay of the main menu: a title and the game's rules over a dimmed screen; the
// screen underneath gets no touch until the close button removes the overlay.
#include "engine/BasicLayer.h"

class HelpLayer : public BasicLayer {
public:
    static constexpr int kTagClose = 10;

    S2D_CREATE_FUNC(HelpLayer)
    bool init() override;
    const char* className() const override { return "HelpLayer"; }

    // The overlay leaves its parent.
    void closeCallback();

    // The rules shown.
    static const char* helpText();
};
