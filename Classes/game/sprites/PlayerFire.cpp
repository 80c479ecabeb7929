// The plane's bullet records, the nine firing channels, the bullet box (weapon state), the
// attack bonus of the firepower upgrade, bullet creation and the special-attack shots.
#include "engine/GameManager.h"
#include "game/constants/Config.h"
#include "game/gameplay/BulletReader.h"
#include "game/sprites/Bullet.h"
#include "game/sprites/Player.h"
#include "scene2d/core/Log.h"
#include "scene2d/core/SafeInt.h"
#include "scene2d/nodes/SpriteFrameCache.h"

namespace {
constexpr const char* kBulletSheet = "sprites/bullets/bullets.plist";
constexpr int kRampageState = 4;
constexpr int kBiShaChannel = 8;

// The level entries 0 ... L - 1 of the firepower record (a_style 1) at the level stored for
// attribute 1, each handed to `fn`.
template <class Fn>
void forFirepowerEntries(const std::vector<UpgradeInfo>& infos, Fn fn) {
    const UpgradeInfo* info = Config::findUpgradeInfoByStyle(infos, UPGRADE_STYLE_FIREPOWER);
    if (!info) return;
    int level = Config::sharedConfig()->getSkillUpgrade(1);
    // Entries come in rising level order and stop at the array's end: level 3 visits 0, 1 and 2,
    // level 0 none. Both callers rely on the order, because the last match is the one that counts.
    for (int k = 0; k < level && k < UpgradeInfo::kLevelCount; ++k)
        fn(info->levels[static_cast<size_t>(k)]);
}
}  // namespace

void Player::readBulletXml() {
    bulletTypes.clear();
    std::string name = BulletReader::playerFileName(playerType);
    std::string text;
    BulletReader::readFile(name, &text);  // a missing file reads as one without records
    BulletReader reader(text, name);
    bulletTypes = reader.readPlayerDefinitions();
}

// Null for an index out of range and for an empty slot alike. The pointer reaches into
// bulletTypes, so it must not be kept across readBulletXml.
const BulletType* Player::record(int i) const {
    if (i < 0 || static_cast<size_t>(i) >= bulletTypes.size()) return nullptr;
    const std::optional<BulletType>& r = bulletTypes[static_cast<size_t>(i)];
    return r ? &*r : nullptr;
}

// Built in code, unlike the file's records. shootBiSha passes it on without calling armed, so the
// firepower bonus doesn't touch its attack of 100.
void Player::fillBishaBullet() {
    bishaBullet = BulletType();
    bishaBullet.bullet_id = 7;
    bishaBullet.bullet_ani = "bullet100.png";
    bishaBullet.bullet_speed = 30.0f;
    bishaBullet.bullet_attack = 100;
    bishaBullet.bullet_angle_dis = 60;
    bishaBullet.bullet_angle_min = 0;
    bishaBullet.bullet_angle_max = 180;
    bishaBullet.bullet_delay = 5;
    bishaBullet.bullet_last_time = 1000;
    bishaBullet.bullet_style = 1;
    bishaBullet.bullet_block_w = 80;
    bishaBullet.bullet_block_h = 100;
}

// The newest entry of the box wins. With the box empty the last state read stays in force: push 2,
// pop it, and the answer is still 2.
int Player::getBulletState() {
    if (!bulletBox.empty()) bulletState = bulletBox.back();
    return bulletState;
}

void Player::pushBulletBox(int state) {
    bulletBox.push_back(state);
    // Reads back the state just pushed, which also refreshes bulletState; anything but 4 ends
    // here.
    if (getBulletState() != kRampageState) return;
    setAnimation(0);
    if (GameManager::sharedGameManager()->getCurrentScene() == SCENE_GAME) {
        addBaoZouTxt();
        Config::sharedConfig()->playEffect("music/effect_baozou.ogg");
    }
}

void Player::popBulletBox() {
    if (!bulletBox.empty()) bulletBox.pop_back();
}

int Player::getBulletBoxLevel() {
    int level = 0;
    forFirepowerEntries(upgradeInfos, [&level](const UpgradeLevel& e) {
        if (e.a_level_value_type == 2) level = static_cast<int>(e.a_level_value);
    });
    return level;
}

void Player::setBulletBoxLevel() {
    int level = getBulletBoxLevel();
    // State 4 is kept out, so an upgrade level can't start a rampage.
    if (level >= 0 && level <= 3) pushBulletBox(level);
}

void Player::initBaseBulletAttack() {
    forFirepowerEntries(upgradeInfos, [this](const UpgradeLevel& e) {
        if (e.a_level_value_type == 0) baseAttackBonus.push_back(static_cast<int>(e.a_level_value));
    });
}

int Player::getBaseBulletAttack(int attack) const {
    if (baseAttackBonus.empty()) return attack;
    // The bonus is a percentage and only the last entry counts: attack 55 with 10 gives 55 + 5 =
    // 60, the fraction dropped. The product is taken in long long so a large attack can't overflow
    // an int.
    return s2d::clampToInt(attack + static_cast<long long>(attack) * baseAttackBonus.back() / 100);
}

// Each call adds 1 to every channel's timer, so bullet_delay counts calls; because the test is
// "greater than", a delay of 5 fires on the sixth.
void Player::shoot() {
    for (int i = 0; i < kBiShaChannel; ++i) {
        // Channel 6 runs at the pace of record 3; a channel without its record stays idle.
        const BulletType* paced = record(i == 6 ? 3 : i);
        fireTimers[static_cast<size_t>(i)] += 1.0f;
        if (!paced) {
            fireTimers[static_cast<size_t>(i)] = 0.0f;
            continue;
        }
        if (fireTimers[static_cast<size_t>(i)] > static_cast<float>(paced->bullet_delay)) {
            fireFlags[static_cast<size_t>(i)] = true;
            fireTimers[static_cast<size_t>(i)] = 0.0f;
            // Called within the loop, as each channel comes due. If 0 and 4 are due together the
            // patterns run twice, and the second pass finds the flag for 0 cleared if a section
            // used it.
            shootType();
        }
    }
    fireTimers[kBiShaChannel] += 1.0f;
    if (fireTimers[kBiShaChannel] > static_cast<float>(bishaBullet.bullet_delay)) {
        fireFlags[kBiShaChannel] = true;
        // The timer runs outside the attack too, so the first shot comes one to six calls after
        // isBiShaState is set.
        if (isBiShaState) shootBiSha();
        fireTimers[kBiShaChannel] = 0.0f;
    }
}

void Player::shootType() {
    switch (playerType) {
        case 0:
            shootPlayer0();
            break;
        case 1:
            shootPlayer1();
            break;
        case 2:
            shootPlayer2();
            break;
        case 3:
            shootPlayer3();
            break;
        default:
            break;
    }
}

void Player::shootBiSha() {
    s2d::Node* parent = getParent();
    if (!parent) return;
    for (int i = 0; i < kBiShaCount; ++i) {
        // Bombers are siblings of the plane, not its children; one that has already gone is
        // skipped.
        if (s2d::Node* plane = parent->getChildByTag(kFirstBiShaTag + i)) {
            const s2d::Vec2& p = plane->getPosition();
            createBullet(playerBulletType, 0, bishaBullet, 90.0f, p.x, p.y);
        }
    }
}

s2d::Sprite* Player::getBulletAni(int, const BulletType& record) {
    s2d::SpriteFrameCache& frames = s2d::SpriteFrameCache::instance();
    frames.addSpriteFramesWithFile(kBulletSheet);
    if (!frames.hasSpriteFrame(record.bullet_ani)) return nullptr;
    return s2d::Sprite::createWithSpriteFrameName(record.bullet_ani);
}

void Player::createBullet(int ownerKind, int value, const BulletType& record, float angle, float x,
                          float y) {
    s2d::Node* parent = getParent();
    if (!parent) return;  // a plane off the stage has nowhere to put its bullets
    // A record naming a picture the sheet lacks fires nothing. Without the sheet itself
    // (unreadable) the bullets fly and hit unseen, as an enemy's do, so the plane can still
    // fight.
    s2d::Sprite* picture = getBulletAni(playerBulletId, record);
    if (!picture) {
        if (s2d::SpriteFrameCache::instance().isSheetLoaded(kBulletSheet)) return;
        s2d::logOnce("player bullets unseen", std::string("player: no bullet sheet ") +
                                                  kBulletSheet + "; the bullets fly unseen");
    }
    Bullet* bullet = Bullet::create(ownerKind, value, record, angle, x, y, picture);
    if (!bullet) return;
    // The bullet joins the shared list and the plane's parent, not the plane, so it doesn't move
    // along with the plane.
    if (GlobalLists::List* list = Config::sharedConfig()->getGlobalLists().playBullets())
        list->pushBack(bullet);
    parent->addChild(bullet, kBulletZOrder, kBulletTag);
    bullet->setPosition(x, y);
}
