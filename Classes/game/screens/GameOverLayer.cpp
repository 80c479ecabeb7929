#include "game/screens/GameOverLayer.h"

#include "game/screens/placeholder/PlaceholderTitle.h"

bool GameOverLayer::init() {
    if (!BasicLayer::init()) return false;
    addPlaceholderTitle(this, "战斗结果 GameOverLayer");
    return true;
}
