/*
 * Shows a centred title naming the layer and does nothing further.
 */
#include "game/screens/placeholder/GamePlayerLayer.h"

#include "game/screens/placeholder/PlaceholderTitle.h"

bool GamePlayerLayer::init() {
    if (!BasicLayer::init()) return false;
    addPlaceholderTitle(this, "战斗 GamePlayerLayer");
    return true;
}
