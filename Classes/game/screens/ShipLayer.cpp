#include "game/screens/ShipLayer.h"

#include "game/screens/placeholder/PlaceholderTitle.h"

bool ShipLayer::init() {
    if (!BasicLayer::init()) return false;
    addPlaceholderTitle(this, "选择战机 ShipLayer");
    return true;
}
