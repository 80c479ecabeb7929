/*
 * Passes set-up on to the engine layer and builds the window rectangle from the size the director
 * gives at each call.
 */
#include "engine/BasicLayer.h"

#include "scene2d/runtime/Director.h"

bool BasicLayer::init() {
    return s2d::Layer::init();
}

s2d::Size BasicLayer::getWinSize() const {
    return s2d::Director::getInstance()->getWinSize();
}

s2d::Rect BasicLayer::getWinRect() const {
    s2d::Size size = getWinSize();
    return s2d::Rect(0, 0, size.width, size.height);
}
