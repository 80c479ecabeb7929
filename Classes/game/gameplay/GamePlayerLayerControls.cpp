// The special-attack and shield buttons of the battle layer: their pictures, counts, hints and
// pulses, the presses at a touch release, the special attack (eight bombers, the charge taken
// the frame after the press, the 1-s clock, the enemy bullets cleared every frame, the dive)
// and the shield use (the blast, every enemy bullet turned into a crystal). Main thread only.
#include <string>

#include "engine/DLog.h"
#include "game/constants/Config.h"
#include "game/gameplay/GamePlayerLayer.h"
#include "game/sprites/Bullet.h"
#include "game/sprites/Player.h"
#include "game/sprites/PlayerBiSha.h"
#include "game/sprites/Property.h"
#include "scene2d/actions/Actions.h"
#include "scene2d/core/Log.h"
#include "scene2d/nodes/LabelAtlas.h"
#include "scene2d/nodes/ProgressTimer.h"
#include "scene2d/nodes/Sprite.h"
#include "scene2d/nodes/SpriteFrameCache.h"

namespace {

const char* const kDigits = "ui/images/shuzi03.png";  // glyphs 16 x 21 from '0'
const int kDigitW = 16, kDigitH = 21;
const char* const kHintFrame = "pic_buji_txt.png";
// Where the eight bombers start (tags 901 ... 908 in this order); each rises by (0, 450) in 1 s.
const s2d::Vec2 kBiShaStarts[8] = {{140, -330}, {240, -280}, {340, -330}, {40, -300},
                                   {140, -200}, {240, -100}, {340, -200}, {440, -300}};
const s2d::Vec2 kBiShaRise(0, 450);
// The trigger of the special-attack lesson: the shield button does not react during it.
const int kBishaLessonTrigger = 8;
// The special-attack bullet's own attack, raised by the special-attack attribute.
const int kBishaBaseAttack = 100;

// The button pulse, held while the button has charges.
void startPulse(s2d::Node* button) {
    button->setScale(0);
    button->runAction(s2d::RepeatForever::create(s2d::Sequence::create(
        s2d::ScaleTo::create(0.35f, 1.0f), s2d::ScaleTo::create(0.3f, 0.9f))));
}

void startBlink(s2d::Node* hint) {
    hint->runAction(s2d::RepeatForever::create(
        s2d::Sequence::create(s2d::FadeOut::create(0.5f), s2d::FadeIn::create(0.5f))));
}

// Runs the pulse when the button is out of charges, else holds it at full size.
void holdPulse(s2d::Node* button, bool hold) {
    if (!button) return;
    if (hold) {
        button->pauseSchedulerAndActions();
        button->setScale(1.0f);
    } else {
        button->resumeSchedulerAndActions();
    }
}

s2d::LabelAtlas* addCount(s2d::Node* layer, const s2d::Vec2& at, int tag) {
    s2d::LabelAtlas* count = s2d::LabelAtlas::create("", kDigits, kDigitW, kDigitH, '0');
    count->setAnchorPoint(s2d::Vec2(0.5f, 0.5f));
    count->setPosition(at);
    layer->addChild(count, GamePlayerLayer::kZTop, tag);
    return count;
}

s2d::Sprite* addHint(s2d::Node* layer, const s2d::Vec2& at, int tag) {
    s2d::Sprite* hint = s2d::Sprite::createWithSpriteFrameName(kHintFrame);
    hint->setAnchorPoint(s2d::Vec2(0.5f, 0.5f));
    hint->setPosition(at);
    hint->setVisible(false);
    layer->addChild(hint, GamePlayerLayer::kZTop, tag);
    startBlink(hint);
    return hint;
}

}  // namespace

void GamePlayerLayer::addSkillBtn() {
    s2d::Sprite* picture = s2d::Sprite::createWithSpriteFrameName("skill.png");
    skillButton = s2d::ProgressTimer::create(picture);
    skillButton->setType(s2d::ProgressType::Radial);
    skillButton->setPercentage(100);
    const s2d::Size size = skillButton->getContentSize();
    skillButton->setAnchorPoint(s2d::Vec2(0.5f, 0.5f));
    skillButton->setPosition(size.width / 2, size.height / 2);
    addChild(skillButton, kZTop, kTagSkillBtn);
    const s2d::Vec2 at = skillButton->getPosition();
    addCount(this, s2d::Vec2(at.x + size.width / 3.4f, at.y - size.height / 3.4f), kTagSkillCount);
    addHint(this, at, kTagSkillHint);
    startPulse(skillButton);
}

void GamePlayerLayer::addSafeBtn() {
    s2d::SpriteFrameCache::instance().addSpriteFramesWithFile("ui/game/ui_game.plist");
    s2d::Sprite* button = s2d::Sprite::createWithSpriteFrameName("safe.png");
    const s2d::Size size = button->getContentSize();
    button->setAnchorPoint(s2d::Vec2(0.5f, 0.5f));
    button->setPosition(getWinSize().width - size.width / 2, size.height / 2);
    addChild(button, kZTop, kTagSafeBtn);
    const s2d::Vec2 at = button->getPosition();
    addCount(this, s2d::Vec2(at.x - size.width / 3.4f, at.y - size.height / 3.4f), kTagSafeCount);
    addHint(this, at, kTagSafeHint);
    startPulse(button);
}

s2d::Rect GamePlayerLayer::getSkillRect() const {
    return s2d::Rect(0, 0, 100, 100);
}

s2d::Rect GamePlayerLayer::getSafeRect() const {
    return s2d::Rect(380, 0, 100, 100);
}

bool GamePlayerLayer::isButtonTap(const s2d::Vec2& began, const s2d::Vec2& ended) const {
    for (const s2d::Rect& button : {getSkillRect(), getSafeRect()})
        if (button.containsPoint(ended)) return button.containsPoint(began);
    return false;
}

void GamePlayerLayer::handleButtonTap(const s2d::Vec2& location) {
    if (!player) return;
    Config* config = Config::sharedConfig();
    if (config->getSkillCount() >= 1 && bishaRunning == 0 &&
        getSkillRect().containsPoint(location) && !skillPending) {
        clickedSkillBtn();
        DLog::d("按下必杀按钮！");
    }
    if (config->getSafeCount() >= 1 && getSafeRect().containsPoint(location) &&
        player->getSafeState() && getTriggerNum() != kBishaLessonTrigger) {
        clickedSafeBtn();
    }
}

void GamePlayerLayer::clickedSkillBtn() {
    skillPending = true;
    bishaRunning = 1;
    if (player) player->setIsBiShaState(true);
    for (int i = 0; i < 8; ++i) addPlaneBiSha(0, kBiShaStarts[i], kTagBiShaFirst + i);
}

void GamePlayerLayer::addPlaneBiSha(int type, const s2d::Vec2& point, int tag) {
    PlayerBiSha* plane = PlayerBiSha::create(type);
    if (!plane) return;
    plane->setPosition(point);
    addChild(plane, kZBiSha, tag);
    plane->runAction(s2d::MoveBy::create(1.0f, kBiShaRise));
}

void GamePlayerLayer::updateSkillBtn() {
    Config* config = Config::sharedConfig();
    if (skillButton) skillButton->setPercentage(100);
    // The charge of a press is taken in the frame after it.
    if (skillPending && config->getSkillCount() >= 1) {
        skillPending = false;
        config->updateSkillCount(config->getSkillCount() - 1);
    }
    if (bishaRunning != 0) {
        if (player) player->hideAllSon();
        clearAllBullets();
    }
    // The bombers' shots carry the special-attack damage (also for a replacement plane).
    if (player) player->setBishaAttack(bishaHurt);
    updateSkillNumAndBuji();
}

void GamePlayerLayer::updateSkillNumAndBuji() {
    const int charges = Config::sharedConfig()->getSkillCount();
    if (auto* count = dynamic_cast<s2d::LabelAtlas*>(getChildByTag(kTagSkillCount)))
        count->setString(charges == 0 ? std::string() : std::to_string(charges));
    if (s2d::Node* hint = getChildByTag(kTagSkillHint)) hint->setVisible(charges == 0);
    holdPulse(skillButton, charges != 0);
}

void GamePlayerLayer::updateSkillState(float /*dt*/) {
    if (!player || bishaRunning <= 0) return;
    bishaRunning += 1;
    DLog::d("------------->必杀持续时间：", bishaRunning);
    if (bishaRunning <= bishaLastT) return;
    bishaRunning = 0;
    for (int tag = kTagBiShaFirst; tag <= kTagBiShaLast; ++tag)
        if (auto* plane = dynamic_cast<PlayerBiSha*>(getChildByTag(tag))) plane->biShaFinished();
}

void GamePlayerLayer::clickedSafeBtn() {
    Config* config = Config::sharedConfig();
    const int charges = config->getSafeCount();
    if (player) {
        player->setSafeState(true);
        player->addSafeExplore();
    }
    // Shield uses before the shield lesson are free.
    if (getTeachStep() > 0) config->updateSafeCount(charges - 1);
    DLog::d("开启保护罩！");
    GlobalLists::List* bullets = config->getGlobalLists().enemyBullets();
    if (!bullets) return;
    // Walk a copy: a crystal's creation must not disturb the walk.
    const GlobalLists::List snapshot(*bullets);
    for (std::size_t i = 0; i < snapshot.size(); ++i) {
        auto* bullet = dynamic_cast<UnitSprite*>(snapshot.at(i));
        if (!bullet) continue;
        if (Property* crystal = Property::create(Property::kShieldSlot, PROPERTY_STAR)) {
            crystal->setAnchorPoint(s2d::Vec2(0.5f, 0.5f));
            crystal->setPosition(bullet->getPosition());
            addChild(crystal, kZItem, kTagItem);
        }
        bullet->hurt(1);
    }
}

void GamePlayerLayer::updateSafeGuard() {
    const int charges = Config::sharedConfig()->getSafeCount();
    s2d::Node* button = getChildByTag(kTagSafeBtn);
    auto* count = dynamic_cast<s2d::LabelAtlas*>(getChildByTag(kTagSafeCount));
    if (count) count->setString(std::to_string(charges));
    if (button) {
        if (count) count->setVisible(charges >= 1);
        // While charges remain the plane's shield ring is up.
        if (player) player->setSafeState(charges >= 1);
    }
    if (s2d::Node* hint = getChildByTag(kTagSafeHint)) hint->setVisible(charges < 1);
    holdPulse(button, charges >= 1);
}

int GamePlayerLayer::getBishaHurt() {
    // The special-attack attribute raises the bullet's own attack by the same rule as the
    // attack's duration.
    const UpgradeInfo* info =
        Config::findUpgradeInfoByStyle(upgradeInfos, UPGRADE_STYLE_SPECIAL_ATTACK);
    int level = 0;
    if (!info)
        s2d::assertLog(false, "attrID is -1");
    else
        level = Config::sharedConfig()->getSkillUpgrade(info->a_id);
    if (level == 0) return kBishaBaseAttack;
    if (level < 1 || level > UpgradeInfo::kLevelCount) return 0;
    const UpgradeLevel& entry = info->levels[static_cast<std::size_t>(level - 1)];
    return Config::getUpgradeValue(entry.a_level_value_type, static_cast<int>(entry.a_level_value),
                                   kBishaBaseAttack);
}
