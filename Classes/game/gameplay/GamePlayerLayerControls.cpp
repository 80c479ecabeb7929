// The special-attack and shield buttons of the battle layer.
#include "game/gameplay/GamePlayerLayer.h"

void GamePlayerLayer::addSkillBtn() {}

void GamePlayerLayer::addSafeBtn() {}

s2d::Rect GamePlayerLayer::getSkillRect() const {
    return s2d::Rect();
}

s2d::Rect GamePlayerLayer::getSafeRect() const {
    return s2d::Rect();
}

void GamePlayerLayer::updateSkillBtn() {}

void GamePlayerLayer::updateSafeGuard() {}

void GamePlayerLayer::updateSkillState(float /*dt*/) {}

void GamePlayerLayer::clickedSkillBtn() {}

void GamePlayerLayer::addPlaneBiSha(int /*type*/, const s2d::Vec2& /*point*/, int /*tag*/) {}

void GamePlayerLayer::clickedSafeBtn() {}

void GamePlayerLayer::updateSkillNumAndBuji() {}

int GamePlayerLayer::getBishaHurt() {
    return 0;
}

void GamePlayerLayer::handleButtonTap(const s2d::Vec2& /*location*/) {}
