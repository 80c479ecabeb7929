#pragma once
// Stand-in screens: until a screen's real layer lands, its placeholder shows its name in the
// middle of the window so that a screenshot or a dump tells which screen is running.
#include <string>

class BasicLayer;

// Tag of the title label of a placeholder screen.
constexpr int kPlaceholderTitleTag = 4242;

// Adds the title label to `layer`, centred in the window.
void addPlaceholderTitle(BasicLayer* layer, const std::string& title);
