#pragma once
// The help overlay of the main menu: a title and the game's rules over a dimmed screen; the
// screen underneath gets no touch until the close button removes the overlay.
#include <string>
#include <vector>

#include "engine/BasicLayer.h"

class HelpLayer : public BasicLayer {
public:
    static constexpr int kTagClose = 10;

    S2D_CREATE_FUNC(HelpLayer)
    bool init() override;
    const char* className() const override { return "HelpLayer"; }

    // The overlay leaves its parent.
    void closeCallback();

    // The rules shown, one item each, in Chinese.
    static const std::vector<std::string>& helpItems();
    // The items in the active language, with blank lines (three line breaks) between them.
    static std::string helpText();
};
