// The plane's lasers: creation by the firing sections, aiming at the enemies they reach, and
// the lists that say which lasers the rampage's end removes.
#include "game/constants/Config.h"
#include "game/sprites/Laser.h"
#include "game/sprites/Player.h"

namespace {
constexpr int kFirstListedTag = 350;  // 350 ... 399: laserTags
constexpr int kFirstSecondTag = 400;  // 400 and up: laserTags2
}  // namespace

void Player::addLaser(int graphic, float widthScale, const s2d::Vec2& position, int tag) {
    if (getChildByTag(tag)) return;
    Laser* laser = Laser::create(Laser_Info::forGraphic(graphic, widthScale, position));
    if (!laser) return;
    laser->setPosition(position);
    addChild(laser, 0, tag);
    if (tag >= kFirstSecondTag)
        laserTags2.push_back(tag);
    else if (tag >= kFirstListedTag)
        laserTags.push_back(tag);
}

std::vector<Laser*> Player::allLasers() const {
    std::vector<Laser*> out;
    for (const std::vector<int>* list : {&laserTags, &laserTags2})
        for (int tag : *list)
            if (Laser* l = dynamic_cast<Laser*>(getChildByTag(tag))) out.push_back(l);
    return out;
}

std::vector<Laser*> Player::aimedLasers() const {
    if (playerType == 2 || playerType == 3) return allLasers();
    std::vector<Laser*> out;
    if (Laser* l = dynamic_cast<Laser*>(getChildByTag(kFirstListedTag))) out.push_back(l);
    return out;
}

void Player::resetLaserLengths(const std::vector<Laser*>& lasers) {
    for (Laser* l : lasers) l->setScaleRateY(Laser::kFullLength);
}

void Player::updateLaser(float) {
    // Every enemy in list order against every aimed laser; none reached: full length.
    laserAttackEnmey = Laser::aimAtEnemies(aimedLasers(), getPosition(),
                                           Config::sharedConfig()->getGlobalLists().enemyItems());
}

void Player::updateLaserScale(float, Laser* laser, UnitSprite* enemy) {
    if (laser && enemy && laser->reachEnemy(getPosition(), enemy)) laserAttackEnmey = true;
}
