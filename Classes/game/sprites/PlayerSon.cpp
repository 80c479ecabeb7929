/*
 * Builds a wingman and keeps the tables that place and dress all kCount of them. variantFor turns
 * the plane's type and the wingman's index into a variant, animationNumber turns that into a
 * number, and initSon loads and plays the animation with that number. Wingmen start hidden;
 * updateVisibility shows them in pairs (i, i + 3) or hides them all. The hit, step and draw
 * overrides do nothing.
 */
#include "game/sprites/PlayerSon.h"

#include <cstdio>
#include <string>

#include "scene2d/assets/ArmatureData.h"
#include "scene2d/nodes/Armature.h"

namespace {

// Entries 3 to 5 mirror 0 to 2: the first and third numbers change sign.
const PLAYERSONINFO kInfos[PlayerSon::kCount] = {
    {-80, -40, -10, 0}, {-95, 15, -30, 0}, {-60, 70, -30, 0},
    {80, -40, 10, 0},   {95, 15, 30, 0},   {60, 70, 30, 0},
};
const int kKinds[PlayerSon::kCount] = {0, 2, 2, 1, 3, 3};
const int kType3Variants[PlayerSon::kCount] = {2, 1, 0, 2, 1, 0};

// Passes n twice to suit patterns with two fields; with one field the second is ignored. A result
// over 95 characters would be cut.
std::string format(const char* pattern, int n) {
    char buf[96];
    std::snprintf(buf, sizeof buf, pattern, n, n);
    return buf;
}

}  // namespace

PlayerSon* PlayerSon::create(int kind, PLAYERSONINFO info, int variant) {
    auto* p = new (std::nothrow) PlayerSon();
    if (p && p->initSon(kind, info, variant)) {
        p->autorelease();
        return p;
    }
    delete p;
    return nullptr;
}

bool PlayerSon::initSon(int kind, PLAYERSONINFO info, int variant) {
    if (!Sprite::init()) return false;
    scheduleUpdate();
    this->info = info;
    this->kind = kind;
    const int n = animationNumber(variant);
    const std::string name = format("liaoji0%d", n);
    // Registered before create, which looks the animation up by name.
    s2d::ArmatureDataManager::instance().addArmatureFileInfo(
        sheetPicture(n), format("sprites/player/liaoji0%d/liaoji0%d0.plist", n),
        format("sprites/player/liaoji0%d/liaoji0%d.ExportJson", n));
    // A missing animation leaves the wingman without a picture; it still flies and fires.
    if (s2d::Armature* armature = s2d::Armature::create(name)) {
        armature->getAnimation()->playByIndex(0);
        armature->setPosition(0, 0);
        armature->setScale(1.0f);
        // Mirrors the picture; it has to follow setScale, which would overwrite the -1.
        if (isLeftKind(kind)) armature->setScaleX(-1.0f);
        addChild(armature, kAnimationZ, kAnimationTag);
    }
    setVisible(false);
    return true;
}

void PlayerSon::destroy() {}

void PlayerSon::hurt(int /*damage*/) {}

s2d::Rect PlayerSon::collideRect() const {
    return getBoundingBox();
}

bool PlayerSon::isActive() const {
    return true;
}

void PlayerSon::update(float /*dt*/) {}

void PlayerSon::draw(s2d::RenderContext& /*ctx*/, const s2d::AffineTransform& /*nodeToWorld*/,
                     uint8_t /*opacity*/) {}

PLAYERSONINFO PlayerSon::defaultInfo(int i) {
    if (i < 0 || i >= kCount) return PLAYERSONINFO{};
    return kInfos[i];
}

int PlayerSon::creationKind(int i) {
    return (i < 0 || i >= kCount) ? 0 : kKinds[i];
}

int PlayerSon::variantFor(int playerType, int i) {
    if (playerType == 3) return (i < 0 || i >= kCount) ? 0 : kType3Variants[i];
    return playerType;
}

int PlayerSon::animationNumber(int variant) {
    // 0, 1 and 2 become 1, 2 and 3, while 3 stays 3, so variants 2 and 3 share an animation.
    return variant <= 2 ? variant + 1 : variant;
}

std::string PlayerSon::sheetPicture(int n) {
    return format("sprites/player/liaoji0%d/liaoji0%d0.png", n);
}

void PlayerSon::updateVisibility(PlayerSon* const sons[kCount], bool shooting, int level) {
    if (!shooting || level == 0) {
        hideAll(sons);
        return;
    }
    if (level < 0 || level > 6) return;  // no rule: nothing changes
    auto show = [&](int i) {
        if (sons[i]) sons[i]->setShow(true);
    };
    show(0);
    show(3);
    if (level >= 3) {
        show(1);
        show(4);
    }
    if (level >= 5) {
        show(2);
        show(5);
    }
}

void PlayerSon::hideAll(PlayerSon* const sons[kCount]) {
    // Slots may be null, so each is checked before it is hidden.
    for (int i = 0; i < kCount; ++i)
        if (sons[i]) sons[i]->hideShow();
}
