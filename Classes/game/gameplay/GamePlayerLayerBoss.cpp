// The battle layer's boss sequence: the warning, the boss music, the health bar, the
// transformation at half health and the boss's death with the victory after the last one.
#include <string>

#include "engine/DLog.h"
#include "game/constants/Config.h"
#include "game/gameplay/GamePlayerLayer.h"
#include "game/sprites/Enemy.h"
#include "game/sprites/Player.h"
#include "scene2d/assets/ArmatureData.h"
#include "scene2d/nodes/Armature.h"

namespace {

constexpr const char* kWarningArmature = "jinggao";
constexpr const char* kWarningJson = "ui/animation/ani_jinggao/jinggao.ExportJson";
constexpr const char* kWarningMovement = "Animation1";
constexpr const char* kAlarm = "music/alerm.ogg";

// After the last boss: the plane leaves after 1.5 s, the result comes after 2.5 s.
constexpr float kFlyOffDelay = 1.5f;
constexpr float kResultDelay = 2.5f;

}  // namespace

bool GamePlayerLayer::isBossPresent() const {
    return waveScheduler && waveScheduler->bossPresent();
}

int GamePlayerLayer::getBossIndex() const {
    return waveScheduler ? waveScheduler->bossIndex() : 0;
}

void GamePlayerLayer::addBossHpBar() {
    bossBar.build(this);
}

void GamePlayerLayer::addBattleAni() {
    Config::sharedConfig()->playEffect(kAlarm);
    s2d::ArmatureDataManager::instance().addArmatureFileInfo(
        "ui/animation/ani_jinggao/jinggao0.png", "ui/animation/ani_jinggao/jinggao0.plist",
        kWarningJson);
    s2d::Armature* warning = s2d::Armature::create(kWarningArmature);
    if (!warning) return;
    warning->getAnimation()->play(kWarningMovement);
    warning->getAnimation()->setMovementEventCallFunc(
        [this](s2d::Armature* armature, s2d::MovementEventType type, const std::string& movement) {
            onAnimationEvent(armature, type, movement);
        });
    warning->setAnchorPoint(s2d::Vec2(0.5f, 0.5f));
    warning->setPosition(240, 400);
    addChild(warning, kZBossWarning, kTagBossWarning);
}

void GamePlayerLayer::onAnimationEvent(s2d::Armature* armature, s2d::MovementEventType type,
                                       const std::string& movement) {
    if (type != s2d::MovementEventType::Complete && type != s2d::MovementEventType::LoopComplete)
        return;
    if (movement != kWarningMovement) return;
    s2d::Node* warning = getChildByTag(kTagBossWarning);
    if (!warning) return;
    // The event comes from inside the armature's own step: keep it alive until the frame ends.
    if (armature) {
        armature->retain();
        armature->autorelease();
    }
    warning->retain();
    warning->autorelease();
    removeChild(warning, true);
    s2d::ArmatureDataManager::instance().removeArmatureFileInfo(kWarningJson);

    Config* config = Config::sharedConfig();
    config->unloadEffect(kAlarm);
    config->stopBackground();
    config->playBackgroundMusic("music/bg_boss.mp3", true);
    setIsBossMusic(true);
    // A boss that has not appeared yet starts firing only after its transformation.
    if (isBossPresent() && boss) boss->setShoot(true);
}

void GamePlayerLayer::updateBossHPBar() {
    if (!isBossPresent() || !boss || !boss->isActive()) return;
    bossBar.update(boss->getHP(), boss->getHPMax());
}

void GamePlayerLayer::updateBossState() {
    if (!isBossPresent() || !boss) return;
    // Death is judged first: a boss that falls from above half to below 1 in one frame dies
    // without transforming.
    if (boss->getHP() < 1) {
        bossIsDead();
        return;
    }
    if (boss->getHP() <= boss->getHPMax() / 2 && !boss->getIsTransform()) {
        boss->setIsTransform(true);
        boss->setAnimation("bianshen");
        boss->setShoot(false);
    }
}

void GamePlayerLayer::bossIsDead() {
    bossBar.hideAndReset();
    clearEnemys();
    if (waveScheduler) waveScheduler->onBossDead();
    boss = nullptr;
    // The magnet pulls in the crystals the boss leaves.
    if (player) player->setCiTieState();

    Config* config = Config::sharedConfig();
    config->stopBackground();
    config->playBackgroundMusic("music/bg_music.ogg", true);
    setIsBossMusic(false);

    DLog::d("boss出现个数：", getBossIndex());
    DLog::d("boss死亡,trigger继续。");

    if (getBossIndex() != getBossTotal()) return;
    config->updateGameResult(0);
    if (player) {
        gameState = kStateEnded;
        for (int n = player->getBulletState(); n > 0; --n) player->popBulletBox();
        runAfter(kFlyOffDelay, [this] { moveToScreen(); });
    }
    runAfter(kResultDelay, [this] { gameOver(); });
}
