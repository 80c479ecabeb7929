#include "engine/NoTouchLayer.h"

// Registered by the layer's default registration as a targeted, swallowing handler.
bool NoTouchLayer::init() {
    if (!s2d::Layer::init()) return false;
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

bool NoTouchLayer::onTouchBegan(s2d::Touch*) {
    return true;
}
