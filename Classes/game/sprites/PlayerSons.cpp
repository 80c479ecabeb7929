// The plane's six wingmen: created on the plane from the wingman table, shown by wingman
// level. Their shots are the wingman sections of the firing patterns.
#include "game/sprites/Player.h"

void Player::initSon() {
    for (int i = 0; i < kSonCount; ++i) {
        PLAYERSONINFO info = PlayerSon::defaultInfo(i);
        sonInfos[static_cast<size_t>(i)] = info;
        PlayerSon* son = PlayerSon::create(PlayerSon::creationKind(i), info,
                                           PlayerSon::variantFor(playerType, i));
        sons[static_cast<size_t>(i)] = son;
        if (!son) continue;  // its animation is missing: the plane flies without it
        son->setPosition(static_cast<float>(info.offsetX), static_cast<float>(info.offsetY));
        son->setAnchorPoint(s2d::Vec2(0.5f, 0.0f));
        addChild(son, PlayerSon::kZOrderOnPlane);
    }
}

void Player::hideAllSon() {
    PlayerSon::hideAll(sons.data());
}

void Player::updateSonVisibility() {
    PlayerSon::updateVisibility(sons.data(), isShoot, countSon);
}
