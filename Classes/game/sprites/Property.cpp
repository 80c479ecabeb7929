#include "game/sprites/Property.h"

#include <cmath>
#include <cstdio>

#include "scene2d/actions/Actions.h"
#include "scene2d/core/Log.h"
#include "scene2d/core/Random.h"
#include "scene2d/nodes/SpriteFrameCache.h"
#include "scene2d/services/Settings.h"

namespace {

const char* const kFrameNames[Property::kKindCount] = {
    "property_p.png",    "property_p_max.png", "property_fix.png", "property_safe.png",
    "property_cili.png", "pic_diamond.png",    "pic_diamond.png",  "property_da_1.png",
};

const char* const kSheet = "ui/game/ui_game.plist";

}  // namespace

Property* Property::create(int boxIndex, int kind) {
    auto* p = new (std::nothrow) Property();
    if (p && p->initProperty(boxIndex, kind)) {
        p->autorelease();
        return p;
    }
    delete p;
    return nullptr;
}

bool Property::initProperty(int boxIndex, int kind) {
    if (!Sprite::init()) return false;
    scheduleUpdate();
    s2d::SpriteFrameCache::instance().addSpriteFramesWithFile(kSheet);
    this->boxIndex = boxIndex;
    this->kind = kind;
    active = true;
    frameName = frameNameFor(kind);
    if (kind >= 0 && kind < kKindCount) {
        if (isStarKind(kind)) {
            initStar();
            if (kind == PROPERTY_STAR) starPullSize = s2d::Size(100, 150);
        } else {
            initPath();
        }
    } else {
        s2d::assertLog(false, "Property: unknown item kind " + std::to_string(kind));
    }
    propertyState = PROPERTY_STATE_NEW;
    return true;
}

void Property::destroy() {
    stopAllActions();
    removeFromParentAndCleanup(true);
}

void Property::hurt(int /*damage*/) {}

s2d::Rect Property::collideRect() const {
    return s2d::Rect(getPositionX() - 20, getPositionY(), 40, 40);
}

void Property::update(float /*dt*/) {
    updateAbilityProperty();
    updateStar();
}

void Property::draw(s2d::RenderContext& /*ctx*/, const s2d::AffineTransform& /*nodeToWorld*/,
                    uint8_t /*opacity*/) {}

void Property::updateAbilityProperty() {}

void Property::updateStar() {}

void Property::eatStar() {
    eaten = true;
    killSelf();
}

void Property::pause() {
    for (s2d::Node* child : getChildren()) child->pauseSchedulerAndActions();
    pauseSchedulerAndActions();
}

void Property::resume() {
    for (s2d::Node* child : getChildren()) child->resumeSchedulerAndActions();
    resumeSchedulerAndActions();
}

void Property::updateP() {}
void Property::updatePMax() {}
void Property::updateHP() {}
void Property::updateHuDun() {}
void Property::updateCiTie() {}

std::string Property::dropKey(int slot, int kind) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "Drop_Property_%d_%d", slot, kind);
    return buf;
}

void Property::setPropertyBox(int slot, int kind) {
    s2d::Settings& store = s2d::Settings::instance();
    store.setInt(dropKey(slot, kind), 0);
    store.flush();
}

bool Property::canDrop(int slot, int kind) {
    if (kind == PROPERTY_STAR) return true;
    return s2d::Settings::instance().getInt(dropKey(slot, kind), 0) == 0;
}

void Property::markDropped(int slot, int kind) {
    s2d::Settings& store = s2d::Settings::instance();
    store.setInt(dropKey(slot, kind), 1);
    store.flush();
}

void Property::resetDropRegistry() {
    for (int slot = 0; slot <= 1; ++slot)
        for (int kind = 0; kind <= PROPERTY_CITIE; ++kind) setPropertyBox(slot, kind);
}

std::string Property::frameNameFor(int kind) {
    return (kind >= 0 && kind < kKindCount) ? kFrameNames[kind] : "";
}

std::vector<Property::RoamLeg> Property::roamingPath(const s2d::Vec2& start, const s2d::Size& win) {
    const float w = win.width, h = win.height;
    const float x1 = 100 + (w - 100) * s2d::randomFraction();
    const float y2 = 100 + (h - 100) * s2d::randomFraction();
    const float x3 = 100 + (w - 100) * s2d::randomFraction();
    const float y4 = 100 + (h - 100) * s2d::randomFraction();
    const float x5 = 100 + (w - 100) * s2d::randomFraction();
    const float y6 = 100 + (h - 100) * s2d::randomFraction();
    const s2d::Vec2 points[6] = {{x1, 0}, {0, y2}, {x3, 0}, {w, y4}, {x5, h}, {0, y6}};
    std::vector<RoamLeg> legs;
    s2d::Vec2 from = start;
    for (const s2d::Vec2& to : points) {
        const float dx = to.x - from.x, dy = to.y - from.y;
        legs.push_back({to, std::sqrt(dx * dx + dy * dy) / kRoamSpeed});
        from = to;
    }
    return legs;
}

void Property::initPath() {}

void Property::initStar() {}

void Property::callBackPullable() {
    propertyState = PROPERTY_STATE_PULLABLE;
}

void Property::addEffectText(const std::string& /*frame*/, bool /*tinted*/) {}

Player* Property::findPlayer() const {
    return nullptr;
}
