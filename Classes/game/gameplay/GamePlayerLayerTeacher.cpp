// The battle layer's tutorial lessons and the plane's fire control.
#include "game/gameplay/GamePlayerLayer.h"

void GamePlayerLayer::updateTeacher() {}

void GamePlayerLayer::addSafeTeachView() {}

void GamePlayerLayer::addBishaTeachView() {}

bool GamePlayerLayer::handleTeachTap(const s2d::Vec2& /*location*/) {
    return true;
}
