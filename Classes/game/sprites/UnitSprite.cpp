/*
 * Gives combat units the Director's window size without including it themselves.
 */
#include "game/sprites/UnitSprite.h"

#include "scene2d/runtime/Director.h"

s2d::Size UnitSprite::getWinSize() const {
    return s2d::Director::getInstance()->getWinSize();
}
