#include "game/screens/PassLayer.h"

#include "game/screens/placeholder/PlaceholderTitle.h"

bool PassLayer::init() {
    if (!BasicLayer::init()) return false;
    addPlaceholderTitle(this, "选择关卡 PassLayer");
    return true;
}
