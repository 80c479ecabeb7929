/*
 * Shows a laser beam whose length follows the enemy it meets. The beam is an animation child with
 * a particle head at its tip; the laser draws nothing itself. Aiming writes a length factor, which
 * counts at once in the collision box but reaches the picture and the head only at the next
 * update. The measured size is kept apart from the scale factors, which are multiplied in where
 * needed.
 */
#include "game/sprites/Laser.h"

#include <cmath>
#include <cstdio>
#include <new>

#include "scene2d/assets/ArmatureData.h"
#include "scene2d/nodes/Armature.h"
#include "scene2d/nodes/ParticleSystem.h"

// Graphic 3 gives the armature shandian_03 and the texture sprites/bullets/shandian_030.png; the
// extra 0 is in the texture and plist names only.
Laser_Info Laser_Info::forGraphic(int graphic, float widthScale, const s2d::Vec2& position) {
    char buf[96];
    Laser_Info info;
    std::snprintf(buf, sizeof buf, "shandian_0%d", graphic);
    info.armatureName = buf;
    std::snprintf(buf, sizeof buf, "sprites/bullets/shandian_0%d0.png", graphic);
    info.textureFile = buf;
    std::snprintf(buf, sizeof buf, "sprites/bullets/shandian_0%d0.plist", graphic);
    info.plistFile = buf;
    std::snprintf(buf, sizeof buf, "sprites/bullets/shandian_0%d.ExportJson", graphic);
    info.animationFile = buf;
    info.widthScale = widthScale;
    info.position = position;
    return info;
}

Laser* Laser::create(const Laser_Info& info) {
    Laser* l = new (std::nothrow) Laser();
    if (l && l->init(info)) {
        l->autorelease();
        return l;
    }
    delete l;
    return nullptr;
}

bool Laser::init(const Laser_Info& info) {
    if (!s2d::Sprite::init()) return false;
    scheduleUpdate();

    setLaserInfo(info);
    scaleRateX = info.widthScale;
    scaleRateY = kFullLength;

    s2d::ArmatureDataManager::instance().addArmatureFileInfo(info.textureFile, info.plistFile,
                                                             info.animationFile);
    if (s2d::Armature* beam = s2d::Armature::create(info.armatureName)) {
        beam->getAnimation()->playByIndex(0);
        // Anchored at the middle of the lower edge, so stretching in y moves the tip and leaves
        // the base in place.
        beam->setAnchorPoint(s2d::Vec2(0.5f, 0.0f));
        beam->setPosition(0.0f, 0.0f);
        addChild(beam, kArmatureZ, kArmatureTag);
    }

    const s2d::Size size = getArmatureLaserSize();
    collideRectWidth = size.width / 3;
    collideRectHeight = size.height;
    originSize = currentSize = size;
    if (s2d::Armature* beam = getArmatureLaser()) beam->setScale(scaleRateX, scaleRateY);

    // Must follow the measuring and the scale factors, because the head is placed at the collision
    // box's height.
    addParticleHead(info);
    return true;
}

s2d::Armature* Laser::getArmatureLaser() const {
    return dynamic_cast<s2d::Armature*>(getChildByTag(kArmatureTag));
}

s2d::Size Laser::getArmatureLaserSize() const {
    s2d::Armature* beam = getArmatureLaser();
    return beam ? beam->getContentSize() : s2d::Size();
}

void Laser::addParticleHead(const Laser_Info& info) {
    s2d::ParticleSystem* head = s2d::ParticleSystem::create(kHeadParticleFile);
    if (!head) return;  // missing content: a beam without a head
    head->setAutoRemoveOnFinish(true);
    head->setEmissionRate(kHeadEmissionRate);
    head->setScale(info.widthScale);
    addChild(head, kHeadZ, kHeadTag);
    head->setPosition(0.0f, collideRect().size.height);
}

void Laser::update(float) {
    s2d::Armature* beam = getArmatureLaser();
    if (beam) beam->setScaleY(scaleRateY);
    const s2d::Size size = getArmatureLaserSize();
    collideRectWidth = size.width / 3;
    collideRectHeight = size.height;
    currentSize = size;
    // The head removes itself when it finishes, so a missing one is made again from the stored
    // info.
    if (s2d::Node* head = getChildByTag(kHeadTag))
        head->setPosition(0.0f, size.height * scaleRateY);
    else
        addParticleHead(laserInfo);
}

void Laser::draw(s2d::RenderContext&, const s2d::AffineTransform&, uint8_t) {}

void Laser::destroy() {
    removeFromParent();
}

void Laser::hurt(int) {}

// The box takes a third of the picture's width. A beam measured 90 by 200 with factors 1.5 and 2
// gives 45 by 400, and its left edge lies 22 left of the position because w / 2 is an integer
// quotient.
s2d::Rect Laser::collideRect() const {
    const int w = static_cast<int>(collideRectWidth * scaleRateX);
    const int h = static_cast<int>(collideRectHeight * scaleRateY);
    return s2d::Rect(getPositionX() - static_cast<float>(w / 2), 0.0f, static_cast<float>(w),
                     static_cast<float>(h));
}

void Laser::pause() {
    for (s2d::Node* child : getChildren()) child->pauseSchedulerAndActions();
    pauseSchedulerAndActions();
}

void Laser::resume() {
    for (s2d::Node* child : getChildren()) child->resumeSchedulerAndActions();
    resumeSchedulerAndActions();
}

// The new factor is the height difference over the measured height: an enemy 300 above the plane
// and a beam of 200 give 1.5.
bool Laser::reachEnemy(const s2d::Vec2& planePosition, UnitSprite* enemy) {
    if (!enemy) return false;
    const s2d::Vec2 e = enemy->getPosition();
    // An enemy level with or below the plane is never reached.
    if (e.y <= planePosition.y) return false;
    // The height includes the factor an earlier enemy in the same pass has set, so a beam already
    // shortened tests with its shorter length.
    const s2d::Rect beam = collideRect();
    const s2d::Rect test(planePosition.x + getPositionX(), planePosition.y + getPositionY(),
                         beam.size.width, beam.size.height);
    if (!test.intersectsRect(enemy->collideRect())) return false;
    // Without a measured beam there is no length to divide by: it keeps its length.
    if (currentSize.height > 0) scaleRateY = std::fabs(e.y - planePosition.y) / currentSize.height;
    // An inactive enemy does not hold the beam: it goes back to full length, yet the call still
    // returns true.
    if (!enemy->isActive()) scaleRateY = kFullLength;
    return true;
}

bool Laser::aimAtEnemies(const std::vector<Laser*>& lasers, const s2d::Vec2& planePosition,
                         const GlobalLists::List* enemies) {
    bool reached = false;
    if (enemies) {
        for (s2d::Node* node : *enemies) {
            UnitSprite* enemy = dynamic_cast<UnitSprite*>(node);
            if (!enemy) continue;
            for (Laser* laser : lasers)
                if (laser && laser->reachEnemy(planePosition, enemy)) reached = true;
        }
    }
    // One result covers all lasers: the reset happens only when none of them reached an enemy,
    // which includes a null or empty list.
    if (!reached)
        for (Laser* laser : lasers)
            if (laser) laser->setScaleRateY(kFullLength);
    return reached;
}
