#include "game/screens/MainMenuLayer.h"

#include "game/screens/placeholder/PlaceholderTitle.h"

bool MainMenuLayer::init() {
    if (!BasicLayer::init()) return false;
    addPlaceholderTitle(this, "主菜单 MainMenuLayer");
    return true;
}
