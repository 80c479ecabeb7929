// The plane itself: creation from the parameter script, hit points and hits, the animation
// states and their events, the per-frame step, pausing and removal.
#include "game/sprites/Player.h"

#include <cstdio>
#include <new>

#include "engine/DLog.h"
#include "engine/GameManager.h"
#include "game/constants/Config.h"
#include "game/gameplay/PlayerParamsReader.h"
#include "game/sprites/Laser.h"
#include "scene2d/actions/CallFuncN.h"
#include "scene2d/actions/DelayTime.h"
#include "scene2d/actions/Sequence.h"
#include "scene2d/assets/ArmatureData.h"
#include "scene2d/core/Log.h"
#include "scene2d/core/SafeInt.h"
#include "scene2d/nodes/Armature.h"
#include "scene2d/nodes/SpriteFrameCache.h"
#include "scene2d/services/Settings.h"

namespace {
constexpr const char* kUiSheet = "ui/game/ui_game.plist";
constexpr float kVulnerableAfter = 2.0f;  // seconds from creation to makeAttack
constexpr float kTimerInterval = 1.0f;    // seconds between updateTimer calls
constexpr const char* kTimerKey = "Player::updateTimer";

// The plane animation of type 0 ... 3: "fj01" ... "fj04" in "sprites/player/fj0N/".
struct PlaneFiles {
    std::string armature, image, plist, exportJson;
};
PlaneFiles planeFiles(int type) {
    const std::string n = "fj0" + std::to_string(type + 1);
    const std::string d = "sprites/player/" + n + "/";
    return {n, d + n + "0.png", d + n + "0.plist", d + n + ".ExportJson"};
}

// The engine flame of planes 0 and 1.
const PlaneFiles kFlameFiles = {"fjfire", "sprites/player/fjfire/fjfire0.png",
                                "sprites/player/fjfire/fjfire0.plist",
                                "sprites/player/fjfire/fjfire.ExportJson"};

// Loads the file of an animation and creates it; null when it is missing.
s2d::Armature* loadArmature(const std::string& name, const std::string& image,
                            const std::string& plist, const std::string& exportJson) {
    s2d::ArmatureDataManager::instance().addArmatureFileInfo(image, plist, exportJson);
    return s2d::Armature::create(name);
}

bool validType(int type) {
    return type >= 0 && type <= 3;
}
}  // namespace

std::vector<std::string> Player::sheetPictures(int type) {
    // The flame and every wingman's animation: which wingmen fly depends on the upgrades.
    std::vector<std::string> out = {kFlameFiles.image};
    for (int n = 1; n <= PlayerSon::kAnimationCount; ++n) out.push_back(PlayerSon::sheetPicture(n));
    if (type >= 0 && type <= 3) out.push_back(planeFiles(type).image);
    return out;
}

Player* Player::create(int type) {
    Player* p = new (std::nothrow) Player();
    if (p && p->playerInit(type)) {
        p->autorelease();
        return p;
    }
    delete p;
    return nullptr;
}

Player::~Player() = default;

bool Player::playerInit(int type) {
    // 1. The empty sprite, the per-frame step, the sheet of the shield pictures.
    if (!UnitSprite::init()) return false;
    scheduleUpdate();
    s2d::SpriteFrameCache::instance().addSpriteFramesWithFile(kUiSheet);

    // 2. A copy of the upgrade records.
    Config* config = Config::sharedConfig();
    upgradeInfos = config->getWeaponBoxUpgradeInfos();
    playerType = type;

    // 3. Parameters from the script.
    readParams(type);

    // 4. Animation, wingmen and their values.
    initPlayer(type);

    // 5.
    aniState = 1;

    // 6. Hit points: the script's value becomes the stored maximum.
    config->updateHPMax(hp);
    hpMax = config->getHPMax();
    config->updateHPMax(hpMax);
    hp = hpMax;
    config->updatePlayerHp(hp);

    // 7. Bullet records and the weapon state the firepower upgrade grants.
    readBulletXml();
    setBulletBoxLevel();
    getBulletState();

    // 8. Vulnerable after 2 s.
    runAction(
        s2d::Sequence::create(s2d::DelayTime::create(kVulnerableAfter),
                              s2d::CallFuncN::create([this](s2d::Node* n) { makeAttack(n); })));

    // 9. Shield ring and blast.
    initShield();

    // 10. Attack bonus and the shield ring from the charges.
    initBaseBulletAttack();
    setSafeState(config->getSafeCount() > 0);

    // 11. Firing and the 1-second ability clock.
    setShoot(true);
    schedule([this](float dt) { updateTimer(dt); }, kTimerKey, kTimerInterval);

    // 12. Ability states.
    isBaoZou = false;
    timerBaoZou = 0;
    isBiShaState = false;
    isCiTieState = false;
    laserAttackEnmey = false;
    timerBaoZouMax = config->getBaoZouTimer();

    // 13. The special-attack bullet.
    fillBishaBullet();
    return true;
}

void Player::readParams(int type) {
    PlayerParams params;
    PlayerParamsReader::load(type, &params);  // failures leave every value 0
    appearPoint = s2d::Vec2(static_cast<float>(params.player_appear_x),
                            static_cast<float>(params.player_appear_y));
    hp = params.player_hp;
    playerBulletType = params.player_bullet_type;
    playerBulletId = params.player_bullet_id;
    blockW = params.player_block_w;
    blockH = params.player_block_h;
}

void Player::initPlayer(int type) {
    setPosition(appearPoint);
    if (validType(type)) {
        PlaneFiles f = planeFiles(type);
        if (s2d::Armature* armature = loadArmature(f.armature, f.image, f.plist, f.exportJson)) {
            armature->getAnimation()->playByIndex(1);
            armature->getAnimation()->setMovementEventCallFunc(
                [this](s2d::Armature* a, s2d::MovementEventType t, const std::string& m) {
                    onAnimationEvent(a, t, m);
                });
            armature->setPosition(0, 0);
            armature->setScale(1.0f);
            addChild(armature, kZOrder, kArmatureTag);
        }
        // The engine flame of planes 0 and 1, under the plane; shown while the main gun fires.
        if (type <= 1) {
            const PlaneFiles& f = kFlameFiles;
            if (s2d::Armature* flame = loadArmature(f.armature, f.image, f.plist, f.exportJson)) {
                flame->getAnimation()->playByIndex(0);
                flame->setPosition(0, 0);
                flame->setScale(1.0f);
                addChild(flame, kZOrder - 1, kFlameTag);
            }
        }
    } else {
        s2d::assertLog(false, "Player: plane type must be 0..3");
    }
    canBeHurt = false;
    initSon();
    initSonValues();
}

void Player::initSonValues() {
    Config* config = Config::sharedConfig();
    s2d::Settings& store = s2d::Settings::instance();
    int attackExtra = store.getInt("p_son_attack_extra", 0);
    int count = store.getInt("p_son_count", 0);
    const UpgradeInfo* info = Config::findUpgradeInfoByStyle(upgradeInfos, UPGRADE_STYLE_WINGMEN);
    if (!info || info->a_id == -1) {
        s2d::assertLog(false, "attrID is -1");
    } else {
        int level = config->getSkillUpgrade(info->a_id);
        for (int k = 0; k < level && k < UpgradeInfo::kLevelCount; ++k) {
            const UpgradeLevel& entry = info->levels[static_cast<size_t>(k)];
            if (entry.a_level_value_type == 0) {
                attackExtra = static_cast<int>(entry.a_level_value);
                store.setInt("p_son_attack_extra", attackExtra);
                store.flush();
            } else if (entry.a_level_value_type == 1) {
                count = static_cast<int>(entry.a_level_value);
                store.setInt("p_son_count", count);
                store.flush();
            }
        }
    }
    setSonAttackExtra(attackExtra);
    setCountSon(count);
}

void Player::draw(s2d::RenderContext&, const s2d::AffineTransform&, uint8_t) {}

s2d::Rect Player::collideRect() const {
    const s2d::Vec2& p = getPosition();
    return s2d::Rect(p.x - static_cast<float>(blockW / 2), p.y + 20.0f, static_cast<float>(blockW),
                     static_cast<float>(blockH));
}

void Player::hurt(int damage) {
    if (safeState || !canBeHurt) return;
    if (Config::sharedConfig()->getSafeCount() <= 0) active = false;
    hp = s2d::subClamped(hp, damage);
    Config::sharedConfig()->updatePlayerHp(hp);
}

void Player::destroy() {
    Config::sharedConfig()->subLifeCount(1);
    Config::sharedConfig()->playEffect("music/ship_destroy_effect.mp3");
    removeFromParent();
}

int Player::getPlayerHpMax() {
    return Config::sharedConfig()->getHPMax();
}

void Player::setPlayerHp(int amount) {
    int max = getPlayerHpMax();
    hp = std::min(max, s2d::addClamped(hp, amount));
}

void Player::makeAttack(s2d::Node*) {
    canBeHurt = true;
    setVisible(true);
    DLog::d("make Attack !");
}

s2d::Armature* Player::getPlayerArmature() const {
    return dynamic_cast<s2d::Armature*>(getChildByTag(kArmatureTag));
}

void Player::setAnimation(int state) {
    if (state < 0 || state > 5) {
        s2d::assertLog(false, "Player::setAnimation: state must be 0..5");
        return;
    }
    aniState = state;
    bool rampage = getBulletState() == 4;
    const char* movement = nullptr;
    switch (state) {
        case 0:
            movement = "bianshen";
            isTranform = true;
            break;
        case 1:
            movement = rampage ? "baozou" : "putong";
            break;
        case 2:
            movement = "baozou";
            break;
        case 3:
            movement = "bianshen2";
            isTranform = true;
            break;
        case 4:
            movement = rampage ? "bzleft" : "ptleft";
            break;
        default:
            movement = rampage ? "bzright" : "ptright";
            break;
    }
    if (s2d::Armature* armature = getPlayerArmature()) armature->getAnimation()->play(movement);
}

void Player::onAnimationEvent(s2d::Armature*, s2d::MovementEventType type,
                              const std::string& movement) {
    if (type == s2d::MovementEventType::Start) return;
    if (movement == "bianshen") {
        setAnimation(2);
        isTranform = false;
        isBaoZou = true;
    } else if (movement == "bianshen2") {
        onTransformBackEnd();
    }
}

// The end of the rampage: back to the state below 4, the rampage lasers go.
void Player::onTransformBackEnd() {
    if (getBulletState() == 4) {
        popBulletBox();
        if (playerType == 0 || playerType == 1) {
            if (s2d::Node* laser = getChildByTag(350)) laser->removeFromParent();
            // The list holds 350 only once it has been created: never drop from an empty list.
            if (!laserTags.empty()) laserTags.pop_back();
        } else {
            for (int tag : laserTags)
                if (s2d::Node* laser = getChildByTag(tag)) laser->removeFromParent();
            for (int tag : laserTags2)
                if (s2d::Node* laser = getChildByTag(tag)) laser->removeFromParent();
            laserTags.clear();
            laserTags2.clear();
        }
    }
    setAnimation(1);
    isTranform = false;
}

bool Player::onShipLayer() const {
    return getParent() && getParent()->getTag() == kShipLayerTag;
}

void Player::update(float dt) {
    // 1. Wingmen.
    updateSonVisibility();

    // 2. Firing and the lasers' visibility.
    std::vector<Laser*> lasers = allLasers();
    if (isShoot) {
        shoot();
        lasers = allLasers();  // the pattern may have added lasers
        for (Laser* l : lasers) l->setVisible(true);
    } else {
        for (Laser* l : lasers) l->setVisible(false);
    }
    updateFlame();

    // 3. Nothing to reach: full-length lasers.
    if (!onShipLayer()) {
        GlobalLists::List* enemies = Config::sharedConfig()->getGlobalLists().enemyItems();
        if (!enemies || enemies->empty()) resetLaserLengths(lasers);
    }

    // 4. The crystal sound, at most once every other frame.
    if (collideStar && !starSoundOn) {
        Config::sharedConfig()->playEffect("music/star_effect.ogg");
        starSoundOn = true;
        collideStar = false;
    }
    if (starSoundOn) {
        ++starSoundFrames;
        if (starSoundFrames > 1) {
            starSoundOn = false;
            starSoundFrames = 0;
            collideStar = false;
        }
    }

    // 5. Laser targeting.
    if (!onShipLayer()) updateLaser(dt);
}

void Player::updateFlame() {
    if (s2d::Node* flame = getChildByTag(kFlameTag))
        flame->setVisible(isShoot && getBulletState() != 0);
}

namespace {

// Pauses or resumes `node` and everything under it (a wingman's animation is its grandchild).
void holdTree(s2d::Node* node, bool hold) {
    if (hold)
        node->pauseSchedulerAndActions();
    else
        node->resumeSchedulerAndActions();
    for (s2d::Node* child : std::vector<s2d::Node*>(node->getChildren())) holdTree(child, hold);
}

}  // namespace

void Player::pause() {
    for (s2d::Node* child : std::vector<s2d::Node*>(getChildren()))
        if (!dynamic_cast<Laser*>(child)) holdTree(child, true);
    pauseSchedulerAndActions();
    for (Laser* l : allLasers()) l->pause();
}

void Player::resume() {
    for (s2d::Node* child : std::vector<s2d::Node*>(getChildren()))
        if (!dynamic_cast<Laser*>(child)) holdTree(child, false);
    resumeSchedulerAndActions();
    for (Laser* l : allLasers()) l->resume();
}
