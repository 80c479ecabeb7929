/*
 * Builds an enemy from its record and the bullet definitions, then runs its firing, hit flash,
 * damage, drops and removal. Set-up leaves the enemy hidden and paused. Once it runs, update()
 * drives shoot(), which advances a clock for each slot in use and sends due slots through
 * shoot_type to createBullet. hurt() only lowers the hit points; a later update() clears the
 * active flag, and destroy(), called from outside, pays out and takes the enemy away.
 */
#include "game/sprites/Enemy.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/DLog.h"
#include "game/constants/Config.h"
#include "game/constants/GamePaths.h"
#include "game/gameplay/BulletReader.h"
#include "game/gameplay/EnemyPaths.h"
#include "game/sprites/Bullet.h"
#include "game/sprites/Property.h"
#include "scene2d/assets/TextureCache.h"
#include "scene2d/core/Log.h"
#include "scene2d/core/SafeInt.h"
#include "scene2d/nodes/Sprite.h"
#include "scene2d/nodes/SpriteFrameCache.h"
#include "scene2d/runtime/Director.h"

namespace {
constexpr const char* kBulletSheet = "sprites/bullets/bullets.plist";
constexpr const char* kExplodeSound = "music/explode_effect.ogg";
// Movements of a boss: its normal form, the transformation and the transformed form.
constexpr const char* kBossMovement = "putong";
constexpr const char* kTransformMovement = "bianshen";
constexpr const char* kTransformedMovement = "bianshenhou";

GlobalLists& lists() {
    return Config::sharedConfig()->getGlobalLists();
}

// The export file of an enemy animation: "sprites/enemy/<name>/<name>.ExportJson".
std::string animationFile(const std::string& name) {
    return std::string(kEnemySpritePath) + name + "/" + name + ".ExportJson";
}
}  // namespace

Enemy* Enemy::create(const TriggerInfo* trigger, const EnemyParams_1& record,
                     const std::string& bulletBytes) {
    Enemy* e = new (std::nothrow) Enemy();
    if (e && e->enemyInit(trigger, record, bulletBytes)) {
        e->autorelease();
        return e;
    }
    delete e;
    return nullptr;
}

Enemy* Enemy::create(const TriggerInfo* trigger, const EnemyParams_1& record,
                     const BulletReader& bullets) {
    Enemy* e = new (std::nothrow) Enemy();
    if (e && e->enemyInit(trigger, record, bullets)) {
        e->autorelease();
        return e;
    }
    delete e;
    return nullptr;
}

bool Enemy::enemyInit(const TriggerInfo* trigger, const EnemyParams_1& record,
                      const std::string& bulletBytes) {
    const BulletReader bullets(bulletBytes, BulletReader::kEnemyFileName);
    return enemyInit(trigger, record, bullets);
}

bool Enemy::enemyInit(const TriggerInfo* /*trigger*/, const EnemyParams_1& record,
                      const BulletReader& bullets) {
    // The order is fixed: readBulletInfo needs the copied params and bulletId, and finishInit
    // needs bulletKind, isBoss and aniName.
    if (!initCommon(record)) return false;
    readBulletInfo(bullets);
    finishInit();
    return true;
}

bool Enemy::initCommon(const EnemyParams_1& r) {
    if (!s2d::Sprite::init()) return false;
    scheduleUpdate();

    params = r;
    id = r.enemy_type;
    bornX = r.born_x;
    bornY = r.born_y;
    propertyId0 = r.property_id_0;
    propertyRate0 = r.property_rate_0;
    propertyIdCount0 = r.property_count_0;
    propertyId1 = r.property_id_1;
    propertyRate1 = r.property_rate_1;
    propertyIdCount1 = r.property_count_1;

    // Only kind 1 is a boss; kinds other than 0 and 1 leave the flag alone.
    if (r.enemy_kind == 0 || r.enemy_kind == 1) isBoss = r.enemy_kind == 1;
    isAddSpeed = r.enemy_is_speed != 0;
    slotCount = kSlotCount;

    aniName = r.enemy_ani_name;
    // The arrays hold both forms in a row: the normal form's slots from 0, the transformed form's
    // from kFormSlots.
    for (int i = 0; i < kSlotCount; ++i) {
        bulletKind[i] = r.enemy_bullet_type[i];
        bulletId[i] = r.enemy_bullet_id[i];
        bulletDelay[i] = r.enemy_bullet_delay[i];
        bulletPause[i] = r.enemy_bullet_pause[i];
    }
    hp = hpMax = r.enemy_hp;
    speed = r.enemy_speed;
    moveType = r.enemy_move_type;
    scoreValue = r.enemy_score_value;
    blockWidth = r.enemy_block_w;
    blockHeight = r.enemy_block_h;
    aniTime[0] = r.enemy_ani_time_0;
    aniPosY[0] = r.enemy_ani_posy_0;
    aniTime[1] = r.enemy_ani_time_1;
    aniPosY[1] = r.enemy_ani_posy_1;
    aniTime[2] = r.enemy_ani_time_2;
    aniPosY[2] = r.enemy_ani_posy_2;
    return true;
}

void Enemy::finishInit() {
    normalSlots.clear();
    transformSlots.clear();
    for (int form = 0; form < 2; ++form) {
        std::vector<int>& used = form == 0 ? normalSlots : transformSlots;
        const int n = params.usedSlotCount(form);
        // shoot() takes only the size of these lists and walks that many slots from the form's
        // first one.
        for (int i = 0; i < n; ++i) used.push_back(bulletKind[form * kFormSlots + i]);
    }

    s2d::assertLog(!aniName.empty(), "animation name is null .");
    if (s2d::Armature* ani = s2d::Armature::create(aniName)) {
        if (isBoss)
            ani->getAnimation()->play(kBossMovement);
        else
            ani->getAnimation()->playByIndex(0);
        // The call-back keeps a bare pointer to this enemy; the armature is its child, and destroy
        // takes it off before the enemy leaves its parent.
        ani->getAnimation()->setMovementEventCallFunc(
            [this](s2d::Armature* a, s2d::MovementEventType t, const std::string& m) {
                onAnimationEvent(a, t, m);
            });
        ani->setPosition(0, 0);
        ani->setScale(1);
        addChild(ani, kAnimationZ, kAnimationTag);
    } else if (!aniName.empty()) {
        s2d::logOnce("enemy animation " + aniName,
                     "enemy: no animation named " + aniName + " is registered");
    }

    isTransform = false;
    active = true;
    isRelease = false;
    setShoot(false);  // frozen until placed; silent until told to fire
    passIndex = Config::sharedConfig()->getPassindex();
    const s2d::Size win = getWinSize();
    screenRect = s2d::Rect(0, 0, win.width, win.height);
    setVisible(false);
}

void Enemy::readBulletInfo(const BulletReader& bullets) {
    bulletTypes = bullets.readEnemySlots(params);
    for (int i = 0; i < kSlotCount; ++i) bulletDefined[i] = bullets.has(bulletId[i]);
}

// --- per frame ---

void Enemy::update(float /*dt*/) {
    // Below zero, not at zero: 10 hit points less 10 leave the enemy active, less 11 make it
    // inactive. Firing is decided separately, so a volley due in the same update still goes out.
    if (hp < 0) active = false;
    if (shooting) shoot();
}

void Enemy::draw(s2d::RenderContext&, const s2d::AffineTransform&, uint8_t) {}

namespace {

// Every sprite in the subtree of `node`.
void collectSprites(s2d::Node* node, std::vector<s2d::Sprite*>& out) {
    for (s2d::Node* child : node->getChildren()) {
        if (auto* sprite = dynamic_cast<s2d::Sprite*>(child)) out.push_back(sprite);
        collectSprites(child, out);
    }
}

}  // namespace

uint8_t Enemy::hitFlashOpacity() const {
    if (!hitFlashing) return 0;
    const uint64_t age = s2d::Director::getInstance()->getTotalFrames() - hitAtStep;
    if (age >= static_cast<uint64_t>(kHitFlashSteps)) return 0;
    const auto left = static_cast<unsigned>(kHitFlashSteps - static_cast<int>(age));
    // A linear fade from the full value at age 0: with 10 steps and a peak of 200, say, age 4
    // gives 200 * 6 / 10 = 120.
    return static_cast<uint8_t>(kHitFlashOpacity * left / kHitFlashSteps);
}

void Enemy::visit(s2d::RenderContext& ctx, const s2d::AffineTransform& parentToWorld,
                  uint8_t parentOpacity) {
    // The normal picture comes first; the flash is a second, additive drawing of the animation on
    // top, so it can only brighten.
    UnitSprite::visit(ctx, parentToWorld, parentOpacity);
    const uint8_t flash = hitFlashOpacity();
    s2d::Node* animation = getChildByTag(kAnimationTag);
    if (!flash || !isVisible() || !animation) return;
    std::vector<s2d::Sprite*> sprites;
    collectSprites(animation, sprites);
    std::vector<s2d::BlendMode> modes;
    modes.reserve(sprites.size());
    for (s2d::Sprite* sprite : sprites) {
        modes.push_back(sprite->getBlendMode());
        sprite->setBlendMode(s2d::BlendMode::Additive);
    }
    // Multiplies two opacities of 0 to 255 with rounding: 200 and 128 give (25600 + 127) / 255 =
    // 100.
    const auto shown = static_cast<uint8_t>((getOpacity() * parentOpacity + 127) / 255);
    animation->visit(ctx, parentToWorld.concat(nodeToParentTransform()),
                     static_cast<uint8_t>((flash * shown + 127) / 255));
    // Without this the animation would stay additive in later frames. The indexes match because
    // both lists were filled in the same order.
    for (std::size_t i = 0; i < sprites.size(); ++i) sprites[i]->setBlendMode(modes[i]);
}

void Enemy::onEnter() {
    UnitSprite::onEnter();
    // Undoes the pause that setShoot(false) made at set-up. The shooting flag is left as it is, so
    // an enemy not yet told to fire runs update() silently.
    resumeSchedulerAndActions();
}

// Also switches the whole update: after a false here the hit points are not checked either, until
// a resume or the next onEnter.
void Enemy::setShoot(bool on) {
    shooting = on;
    if (on)
        resumeSchedulerAndActions();
    else
        pauseSchedulerAndActions();
}

void Enemy::shoot() {
    const int first = isTransform ? kFormSlots : 0;
    const int used = static_cast<int>(isTransform ? transformSlots.size() : normalSlots.size());
    for (int s = first; s < first + used; ++s) {
        const BulletType& t = bulletTypes[static_cast<size_t>(s)];
        // The clock is advanced before the other tests, so even a slot of kind -1 or without a
        // definition keeps its time; it just never fires.
        const bool volley = EnemyShots::advanceClock(clocks[s], bulletDelay[s], bulletPause[s],
                                                     t.bullet_delay, t.bullet_last_time, &isShoot);
        if (volley && bulletKind[s] != -1 && bulletDefined[s]) shoot_type(s);
    }
}

s2d::Vec2 Enemy::muzzle(int s) const {
    const s2d::Vec2 offset =
        isTransform ? s2d::Vec2(params.bullet_posdis_t_x[s], params.bullet_posdis_t_y[s])
                    : s2d::Vec2(params.bullet_posdis_x[s], params.bullet_posdis_y[s]);
    // An enemy at (300, 800) with an offset of (-20, -30) fires from (280, 770).
    return getPosition() + offset;
}

void Enemy::shoot_type(int s) {
    s2d::SpriteFrameCache& frames = s2d::SpriteFrameCache::instance();
    if (!frames.isSheetLoaded(kBulletSheet)) frames.addSpriteFramesWithFile(kBulletSheet);

    const BulletType& t = bulletTypes[static_cast<size_t>(s)];
    const s2d::Vec2 from = getPosition();
    s2d::Vec2 target;
    const s2d::Node* player = getParent() ? getParent()->getChildByTag(kPlayerTag) : nullptr;
    // Aims 10 points above the player's position. The angles are worked out from the enemy's
    // position, although the bullets start at the muzzle.
    if (player) target = player->getPosition() + s2d::Vec2(0, 10);
    const std::vector<float> angles =
        EnemyShots::volleyAngles(t, shots, from, player ? &target : nullptr);
    const s2d::Vec2 m = muzzle(s);
    // One failure ends the volley; the bullets already made keep flying.
    for (float a : angles)
        if (!createBullet(bulletKind[s], t, a, m)) break;
}

bool Enemy::createBullet(int kindCode, const BulletType& type, float angle, const s2d::Vec2& m) {
    s2d::Node* layer = getParent();
    s2d::Sprite* picture = s2d::Sprite::createWithSpriteFrameName(type.bullet_ani);
    Bullet* b = layer ? Bullet::create(kindCode, 0, type, angle, m.x, m.y, picture) : nullptr;
    if (!b) {
        DLog::d("add a bullet error");
        return false;
    }
    if (GlobalLists::List* bullets = lists().enemyBullets()) bullets->pushBack(b);
    // The bullet is only autoreleased, so joining the layer is what keeps it alive when there is
    // no bullet list.
    layer->addChild(b, kBulletZ, kBulletTag);
    b->setPosition(m);
    bulletCreated = true;
    return true;
}

// --- damage and removal ---

void Enemy::hurt(int damage) {
    // Hits count only while the position itself is on screen, even if part of the body already
    // shows.
    if (!screenRect.containsPoint(getPosition())) return;
    const int before = hp;
    hp = s2d::subClamped(hp, damage);
    // Damage of 0 or less starts no flash; a new hit restarts the fade from full.
    if (hp < before) {
        hitFlashing = true;
        hitAtStep = s2d::Director::getInstance()->getTotalFrames();
    }
}

s2d::Rect Enemy::collideRect() const {
    const s2d::Vec2& p = getPosition();
    return s2d::Rect(p.x - static_cast<float>(blockWidth / 2), p.y, static_cast<float>(blockWidth),
                     static_cast<float>(blockHeight));
}

void Enemy::destroy() {
    s2d::RefPtr<Enemy> keep(this);  // the lists and the parent may hold the last references
    // Score, kill count, sound and drops come only for an enemy destroyed on screen and without
    // isRelease; one that has flown out just disappears.
    if (screenRect.containsPoint(getPosition()) && !isRelease) {
        Config* config = Config::sharedConfig();
        config->setScoreValue(scoreValue);
        config->updateKillEnemyCount(1);
        config->playEffect(kExplodeSound);
        // Has to run before removeFromParent below, since addProperty puts the items into the
        // enemy's parent.
        dropProperty();
    }
    if (GlobalLists::List* items = lists().enemyItems()) items->eraseObject(this);

    // The animation goes first, then its file entry, so that its textures can count as unused when
    // the cache is cleared out below.
    removeChildByTag(kAnimationTag);
    if (!aniName.empty())
        s2d::ArmatureDataManager::instance().removeArmatureFileInfo(animationFile(aniName));
    // Memory back, but what is in play or was used a moment ago (the explosions) stays.
    s2d::TextureCache::instance().removeUnusedTextures();

    removeFromParent();
}

// --- drops ---

std::vector<EnemyDrop> Enemy::rollDrops() {
    std::vector<EnemyDrop> drops;
    const int kinds[2] = {propertyId0, propertyId1};
    const int rates[2] = {propertyRate0, propertyRate1};
    const int counts[2] = {propertyIdCount0, propertyIdCount1};
    for (int k = 0; k < 2; ++k) {
        const int kind = kinds[k];
        // A kind of -1 means no drop in this slot, and no random number is drawn for it.
        if (kind == -1) continue;
        const bool free = Property::canDrop(k, kind);
        const int chance = getExtraPropertyRate(rates[k]);
        const int r = static_cast<int>(std::floor(100 * EnemyPaths::randomUnit()));
        // For a unit value from 0 up to but not including 1, r is a whole number from 0 to 99, so
        // a chance of 30 wins on 0 to 29 and a chance of 0 never wins.
        if (r < chance && free) {
            drops.push_back({k, kind, counts[k]});
            // Marked at once, so that the second slot's canDrop check already comes after the
            // mark.
            Property::markDropped(k, kind);
        }
    }
    return drops;
}

void Enemy::dropProperty() {
    for (const EnemyDrop& d : rollDrops()) addProperty(d.slot, d.kind, d.count);
}

void Enemy::addProperty(int slot, int kind, int count) {
    // The items join the enemy's layer, not the enemy, so they stay when it leaves.
    s2d::Node* layer = getParent();
    if (!layer) return;
    for (int i = 0; i < count; ++i) {
        Property* item = Property::create(slot, kind);
        if (!item) continue;
        item->setPosition(getPosition());
        item->setAnchorPoint(s2d::Vec2(0.5f, 0));
        layer->addChild(item, kItemZ, kItemTag);
    }
}

// --- animation, pause ---

void Enemy::setAnimation(const std::string& name) {
    // An enemy whose animation was not found has no such child; the cast then gives null and
    // nothing plays.
    if (auto* ani = dynamic_cast<s2d::Armature*>(getChildByTag(kAnimationTag)))
        ani->getAnimation()->play(name);
}

bool Enemy::hasMovement(const std::string& name) const {
    auto* ani = dynamic_cast<s2d::Armature*>(getChildByTag(kAnimationTag));
    if (!ani) return false;
    const std::vector<std::string> names = ani->getAnimation()->getMovementNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

void Enemy::finishTransform() {
    setAnimation(kTransformedMovement);
    setShoot(true);
}

void Enemy::onAnimationEvent(s2d::Armature*, s2d::MovementEventType type,
                             const std::string& movement) {
    if (movement != kTransformMovement) return;
    // Both endings count, so the change goes through whether or not the movement loops. The
    // movement started next has another name, so its own events stop at the test above.
    if (type != s2d::MovementEventType::Complete && type != s2d::MovementEventType::LoopComplete)
        return;
    finishTransform();
}

// The shooting flag is not touched, so after resume() an enemy that was firing goes on and a
// silent one stays silent.
void Enemy::pause() {
    for (s2d::Node* c : getChildren()) c->pauseSchedulerAndActions();
    pauseSchedulerAndActions();
}

void Enemy::resume() {
    for (s2d::Node* c : getChildren()) c->resumeSchedulerAndActions();
    resumeSchedulerAndActions();
}
