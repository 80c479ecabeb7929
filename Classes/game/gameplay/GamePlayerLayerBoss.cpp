// The battle layer's boss sequence: the warning, the boss music, the health bar, the
// transformation at half health and the boss's death with the victory after the last one.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/DLog.h"
#include "game/constants/Config.h"
#include "game/gameplay/GamePlayerLayer.h"
#include "game/sprites/Enemy.h"
#include "game/sprites/Player.h"
#include "scene2d/assets/ArmatureData.h"
#include "scene2d/core/Log.h"
#include "scene2d/nodes/Armature.h"

namespace {

constexpr const char* kWarningArmature = "jinggao";
constexpr const char* kWarningJson = "ui/animation/ani_jinggao/jinggao.ExportJson";
constexpr const char* kWarningMovement = "Animation1";
constexpr const char* kAlarm = "music/alerm.ogg";
// The warning's "Animation1" lasts 150 frames; one that has not ended after twice that is ended.
constexpr float kWarningSeconds = 2.5f;
constexpr float kWarningLimitSeconds = 5.0f;
// The boss's "bianshen" lasts 60 frames; one that has not ended after three times that is ended.
constexpr const char* kTransformMovement = "bianshen";
constexpr float kTransformSeconds = 1.0f;
constexpr float kTransformLimitSeconds = 3.0f;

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
    s2d::RefPtr<s2d::Armature> warning = s2d::Armature::create(kWarningArmature);
    const std::vector<std::string> movements =
        warning ? warning->getAnimation()->getMovementNames() : std::vector<std::string>();
    if (std::find(movements.begin(), movements.end(), kWarningMovement) == movements.end()) {
        // Bad warning data: the alarm sounds, and after the warning's usual length the boss
        // music starts and the boss fires, as when the animation ends.
        s2d::logOnce("boss warning", std::string("boss warning: no \"") + kWarningMovement +
                                         "\" in " + kWarningJson + "; the boss comes without it");
        runAfter(kWarningSeconds, [this] { endBossWarning(); });
        return;
    }
    warning->getAnimation()->play(kWarningMovement);
    warning->getAnimation()->setMovementEventCallFunc(
        [this](s2d::Armature* armature, s2d::MovementEventType type, const std::string& movement) {
            onAnimationEvent(armature, type, movement);
        });
    warning->setAnchorPoint(s2d::Vec2(0.5f, 0.5f));
    warning->setPosition(240, 400);
    addChild(warning.get(), kZBossWarning, kTagBossWarning);
    // A warning whose movement never ends (a broken duration) is ended by this.
    runAfter(kWarningLimitSeconds, [this, warning] {
        if (getChildByTag(kTagBossWarning) != warning.get()) return;
        s2d::logOnce("boss warning stuck", std::string("boss warning: ") + kWarningJson +
                                               " did not end; ended after " +
                                               std::to_string(kWarningLimitSeconds) + " s");
        endBossWarning();
    });
}

void GamePlayerLayer::onAnimationEvent(s2d::Armature* armature, s2d::MovementEventType type,
                                       const std::string& movement) {
    if (type != s2d::MovementEventType::Complete && type != s2d::MovementEventType::LoopComplete)
        return;
    if (movement != kWarningMovement) return;
    if (!getChildByTag(kTagBossWarning)) return;
    // The event comes from inside the armature's own step: keep it alive until the frame ends.
    if (armature) {
        armature->retain();
        armature->autorelease();
    }
    endBossWarning();
}

void GamePlayerLayer::endBossWarning() {
    if (s2d::Node* warning = getChildByTag(kTagBossWarning)) {
        warning->retain();
        warning->autorelease();
        removeChild(warning, true);
    }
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
        boss->setAnimation(kTransformMovement);
        boss->setShoot(false);
        // The animation's end switches the fire back on. Without the movement the boss fires
        // again after its usual length; a movement that never ends is ended after a limit.
        const bool animated = boss->hasMovement(kTransformMovement);
        if (!animated)
            s2d::logOnce("boss transform " + std::to_string(boss->getID()),
                         "boss " + std::to_string(boss->getID()) + ": no \"" + kTransformMovement +
                             "\" movement; it transforms without it");
        s2d::RefPtr<Enemy> transforming = boss;
        runAfter(
            animated ? kTransformLimitSeconds : kTransformSeconds, [this, transforming, animated] {
                if (boss != transforming.get() || boss->getShoot()) return;
                if (animated)
                    s2d::logOnce("boss transform stuck " + std::to_string(boss->getID()),
                                 "boss " + std::to_string(boss->getID()) +
                                     ": the transformation did not end; ended by the time limit");
                boss->finishTransform();
            });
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
    // The stage is won whatever the plane is doing: lost in this very frame, lost a moment ago
    // with its replacement still due, or with no life left.
    config->updateGameResult(0);
    stageWon = true;
    gameState = kStateEnded;
    if (player) {
        for (int n = player->getBulletState(); n > 0; --n) player->popBulletBox();
        runAfter(kFlyOffDelay, [this] { moveToScreen(); });
    }
    runAfter(kResultDelay, [this] { gameOver(); });
}
