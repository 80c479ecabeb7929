/*
 * Builds collectible items and runs them from creation to being spent. Creation sets the kind,
 * picture and state; movement waits for onEnter, because the roaming path and the crystal burst
 * both start from the placed position. After that, update tests contact with the plane and applies
 * a power-up's effect, then handles the crystal pull, the crystal fall and the window check. Both
 * steps look the plane up again on the parent, and the effect methods use the pointer left by that
 * lookup. Being spent only clears a flag, so the node stays valid until its owner calls destroy.
 * Drop bookkeeping lives in the settings store and outlasts the items.
 */
#include "game/sprites/Property.h"

#include <cmath>
#include <cstdio>

#include "game/constants/Config.h"
#include "game/sprites/Player.h"
#include "scene2d/actions/Actions.h"
#include "scene2d/assets/ArmatureData.h"
#include "scene2d/core/Log.h"
#include "scene2d/core/Random.h"
#include "scene2d/core/SafeInt.h"
#include "scene2d/nodes/Armature.h"
#include "scene2d/nodes/SpriteFrameCache.h"
#include "scene2d/services/Settings.h"

namespace {

// Indexed directly by PropertyKind, so the order must follow the enum. The crystal entries serve
// only as reported names, since crystals show an armature instead of a sprite frame.
const char* const kFrameNames[Property::kKindCount] = {
    "property_p.png",    "property_p_max.png", "property_fix.png", "property_safe.png",
    "property_cili.png", "pic_diamond.png",    "pic_diamond.png",  "property_da_1.png",
};

const char* const kSheet = "ui/game/ui_game.plist";
const char* const kStarArmature = "zuanshi_01";
// Must equal the tag under which the plane is added to the same parent; otherwise findPlayer
// returns null and items pass through the plane.
const int kPlayerTag = 900;
// Reach without the magnet: the plane's position must lie within 50 points sideways and 75 points
// up or down of the crystal.
const s2d::Size kStarPullSize(100, 150);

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
    // The sheet has to be in the frame cache before addPicture asks for a frame by name.
    s2d::SpriteFrameCache::instance().addSpriteFramesWithFile(kSheet);
    this->boxIndex = boxIndex;
    this->kind = kind;
    active = true;
    frameName = frameNameFor(kind);
    if (kind >= 0 && kind < kKindCount) {
        if (isStarKind(kind)) {
            addStarAnimation();
            // Only a starting value: updateStar sets the size again in each frame in which it
            // finds the plane.
            if (kind == PROPERTY_STAR) starPullSize = kStarPullSize;
        } else {
            addPicture();
        }
    } else {
        s2d::assertLog(false, "Property: unknown item kind " + std::to_string(kind));
    }
    propertyState = PROPERTY_STATE_NEW;
    return true;
}

void Property::destroy() {
    // Running sequences hold callbacks that capture this item, so they are ended before the parent
    // drops what may be the last reference.
    stopAllActions();
    removeFromParentAndCleanup(true);
}

void Property::hurt(int /*damage*/) {}

s2d::Rect Property::collideRect() const {
    // The position is the middle of the lower edge: an item at (100, 300) covers x 80 to 120 and y
    // 300 to 340.
    return s2d::Rect(getPositionX() - 20, getPositionY(), 40, 40);
}

void Property::onEnter() {
    UnitSprite::onEnter();
    // A node can enter the tree more than once. The flag keeps a second entry from stacking
    // another endless path or burst on the running one.
    if (movementStarted || kind < 0 || kind >= kKindCount) return;
    movementStarted = true;
    if (isStarKind(kind))
        initStar();
    else
        initPath();
}

void Property::update(float /*dt*/) {
    // A spent item does nothing more: its effect is applied once, even when the battle layer
    // removes it only in a later frame.
    if (!active) return;
    updateAbilityProperty();
    updateStar();
}

void Property::draw(s2d::RenderContext& /*ctx*/, const s2d::AffineTransform& /*nodeToWorld*/,
                    uint8_t /*opacity*/) {}

void Property::updateAbilityProperty() {
    player = findPlayer();
    // Without a plane there is no contact, and the item keeps moving.
    if (!player) return;
    if (!player->collideRect().intersectsRect(collideRect())) return;
    s2d::SpriteFrameCache::instance().addSpriteFramesWithFile(kSheet);
    switch (kind) {
        case PROPERTY_P:
            updateP();
            break;
        case PROPERTY_P_MAX:
            updatePMax();
            break;
        case PROPERTY_FIX:
            updateHP();
            break;
        case PROPERTY_SAFE:
            updateHuDun();
            break;
        case PROPERTY_CITIE:
            updateCiTie();
            break;
        // Crystals end here, and so would an unknown kind. Both return before the registry write
        // below, which concerns power-ups only.
        default:
            // A crystal is counted by the pull (updateStar), which runs in the same frame.
            killSelf();
            return;
    }
    // Frees the drop slot at the moment of collection, so the same slot may drop this kind again.
    setPropertyBox(boxIndex, kind);
    killSelf();
}

// Runs for power-ups too: the kind tests keep them out of the pull and the fall, but the window
// check at the end applies to them as well.
void Property::updateStar() {
    player = findPlayer();
    const s2d::Size win = getWinSize();
    if (player) {
        // With the magnet on, a 480 x 800 window gives a 960 x 1600 area centred on the crystal,
        // reaching a full window width and height each way. The value is replaced here in each
        // frame with a plane, so one set from outside does not last.
        starPullSize =
            player->getIsCiTieState() ? s2d::Size(2 * win.width, 2 * win.height) : kStarPullSize;
        const s2d::Vec2 at = getPosition();
        const s2d::Rect pull(at.x - starPullSize.width / 2, at.y - starPullSize.height / 2,
                             starPullSize.width, starPullSize.height);
        const s2d::Vec2 planeAt = player->getPosition();
        if (pull.containsPoint(planeAt) && propertyState == PROPERTY_STATE_PULLABLE &&
            isStarKind(kind)) {
            s2d::Vec2 aim;
            // The flag makes a crystal worth one diamond although this block runs again while the
            // plane stays in reach. Only the first pass aims at the plane; later passes leave aim
            // at zero and add just a 20 point rise. Example: crystal (100, 300) and plane (140,
            // 350) give aim (40, -20) and a move of (40, 0), which leads 50 points below the
            // plane's position.
            if (!counted) {
                Config::sharedConfig()->updateDiamondCount(1);
                counted = true;
                aim = s2d::Vec2(planeAt.x, planeAt.y - 70) - at;
            }
            // Started again in every frame the plane stays in reach; the first eatStar ends it.
            runAction(s2d::Sequence::create(s2d::MoveBy::create(0.3f, aim + s2d::Vec2(0, 20)),
                                            s2d::CallFunc::create([this] { eatStar(); })));
        }
    }
    // A fixed step per call, not scaled by the frame time: at 60 frames per second a crystal falls
    // 360 points per second.
    if (isStarKind(kind)) setPositionY(getPositionY() - kStarFall);
    if (!s2d::Rect(0, 0, win.width, win.height).containsPoint(getPosition())) killSelf();
}

void Property::eatStar() {
    eaten = true;
    // Found again: the plane seen in an earlier frame may be gone by now.
    player = findPlayer();
    if (player) player->setCollideStar(true);
    killSelf();
}

// Reaches the item and its direct children only. Effect texts hang on the parent and are not
// covered.
void Property::pause() {
    for (s2d::Node* child : getChildren()) child->pauseSchedulerAndActions();
    pauseSchedulerAndActions();
}

void Property::resume() {
    for (s2d::Node* child : getChildren()) child->resumeSchedulerAndActions();
    resumeSchedulerAndActions();
}

void Property::updateP() {
    Config::sharedConfig()->playEffect("music/p_effect.ogg");
    // States up to 3 move one step up, so 4 is the highest this item can request. Above that the
    // pickup still plays its sound and shows its text.
    if (player && player->getBulletState() <= 3)
        player->pushBulletBox(player->getBulletState() + 1);
    addEffectText("pic_weaponlv_txt.png", true);
}

void Property::updatePMax() {
    Config::sharedConfig()->playEffect("music/p_effect.ogg");
}

void Property::updateHP() {
    Config::sharedConfig()->playEffect("music/hp_effect.ogg");
    // A plane at full hit points is left alone, though sound and text still come. The config gets
    // the value read back from the plane, not the 200 passed in.
    if (player && player->getPlayerHp() < player->getPlayerHpMax()) {
        player->setPlayerHp(200);
        Config::sharedConfig()->updatePlayerHp(player->getPlayerHp());
    }
    addEffectText("pic_addhp_txt.png", false);
}

void Property::updateHuDun() {
    Config* config = Config::sharedConfig();
    config->playEffect("music/p_effect.ogg");
    // Passes the new total, unlike updateDiamondCount above, which is given a difference.
    config->updateSafeCount(s2d::addClamped(config->getSafeCount(), 1));
}

void Property::updateCiTie() {
    Config::sharedConfig()->playEffect("music/p_effect.ogg");
    if (player) player->setCiTieState();
}

std::string Property::dropKey(int slot, int kind) {
    // Two ints of up to 11 characters plus the fixed text need at most 38 bytes with the
    // terminator, so 48 is enough.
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
    // A key never written reads as 0, so a fresh store allows the drop.
    return s2d::Settings::instance().getInt(dropKey(slot, kind), 0) == 0;
}

void Property::markDropped(int slot, int kind) {
    s2d::Settings& store = s2d::Settings::instance();
    store.setInt(dropKey(slot, kind), 1);
    store.flush();
}

// Ten keys are cleared, each with its own flush.
void Property::resetDropRegistry() {
    for (int slot = 0; slot <= 1; ++slot)
        for (int kind = 0; kind <= PROPERTY_CITIE; ++kind) setPropertyBox(slot, kind);
}

std::string Property::frameNameFor(int kind) {
    return (kind >= 0 && kind < kKindCount) ? kFrameNames[kind] : "";
}

std::vector<Property::RoamLeg> Property::roamingPath(const s2d::Vec2& start, const s2d::Size& win) {
    const float w = win.width, h = win.height;
    // Coordinates fall between 100 and the window's size: with w = 480, a fraction of 0.5 gives
    // 290. The other coordinate of each point is 0 or the full width or height, so the item
    // travels from edge to edge.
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
        // Time follows length, which keeps the speed even: from (290, 0) to (0, 450) is about 535
        // points, or 10.7 seconds.
        legs.push_back({to, std::sqrt(dx * dx + dy * dy) / kRoamSpeed});
        from = to;
    }
    return legs;
}

void Property::addPicture() {
    picture = s2d::Sprite::createWithSpriteFrameName(frameName);
    picture->setPosition(0, 0);
    addChild(picture);
}

void Property::initPath() {
    std::vector<s2d::FiniteTimeAction*> moves;
    for (const RoamLeg& leg : roamingPath(getPosition(), getWinSize()))
        moves.push_back(s2d::MoveTo::create(leg.seconds, leg.to));
    runAction(s2d::RepeatForever::create(s2d::Sequence::create(moves)));
}

void Property::addStarAnimation() {
    s2d::ArmatureDataManager::instance().addArmatureFileInfo(
        "ui/animation/ani_diamond2/zuanshi_010.png", "ui/animation/ani_diamond2/zuanshi_010.plist",
        "ui/animation/ani_diamond2/zuanshi_01.ExportJson");
    // If the armature cannot be made, the crystal has no picture but still moves and can be
    // collected.
    if (s2d::Armature* star = s2d::Armature::create(kStarArmature)) {
        star->getAnimation()->playByIndex(0);
        star->setAnchorPoint(s2d::Vec2(0.5f, 0.5f));
        star->setPosition(0, 0);
        addChild(star);
    }
}

void Property::initStar() {
    const float u = s2d::randomFraction();
    const float v = s2d::randomFraction();
    // The target lies up to 150 points to either side and 100 to 280 points above the start: u = v
    // = 0.5 gives 190 points straight up.
    const s2d::Vec2 to = getPosition() - s2d::Vec2(300 * u - 150, -180 * v - 100);
    runAction(s2d::Spawn::create(s2d::MoveBy::create(1.0f, s2d::Vec2(20, 20)),
                                 s2d::EaseBackOut::create(s2d::MoveTo::create(1.0f, to))));
    runAction(s2d::Sequence::create(s2d::DelayTime::create(kPullableAfter),
                                    s2d::CallFunc::create([this] { callBackPullable(); })));
}

void Property::callBackPullable() {
    propertyState = PROPERTY_STATE_PULLABLE;
}

void Property::addEffectText(const std::string& frame, bool tinted) {
    s2d::Node* parent = getParent();
    // The text goes on the parent so that it outlives the item, which is spent right after the
    // pickup.
    if (!parent) return;
    s2d::Sprite* text = s2d::Sprite::createWithSpriteFrameName(frame);
    text->setAnchorPoint(s2d::Vec2(0.5f, 0));
    text->setPosition(getPosition());
    text->setBlendAdditive(true);
    if (tinted) text->setColor(s2d::Color3B(255, 200, 0));
    parent->addChild(text, kEffectZOrder);
    // Faded out after 0.5 s; it then leaves the layer so that spent texts do not pile up.
    text->runAction(s2d::Sequence::create(
        s2d::Spawn::create(
            s2d::Sequence::create(s2d::ScaleTo::create(0.5f, 3.0f), s2d::ScaleTo::create(0, 1.0f)),
            s2d::FadeOut::create(0.5f)),
        s2d::RemoveSelf::create()));
}

Player* Property::findPlayer() const {
    s2d::Node* parent = getParent();
    // The cast also yields null when the tagged child is not a Player, so callers need only one
    // null check.
    return parent ? dynamic_cast<Player*>(parent->getChildByTag(kPlayerTag)) : nullptr;
}
