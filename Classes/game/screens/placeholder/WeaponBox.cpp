/*
 * Sets up a BasicLayer and puts a placeholder title on it.
 */
#include "game/screens/placeholder/WeaponBox.h"

#include "game/screens/placeholder/PlaceholderTitle.h"

bool WeaponBox::init() {
    if (!BasicLayer::init()) return false;
    addPlaceholderTitle(this, "武器库 WeaponBox");
    return true;
}
