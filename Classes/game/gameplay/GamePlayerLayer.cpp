/*
 * Runs one stage of the battle from set-up to its end. The constructor picks the stage and plane,
 * init loads the stage data before it builds the field from it, and update then drives the frame.
 * Combat code only marks units inactive; the removal pass at the end of the frame shows their
 * explosions and destroys them, so the earlier steps work on a stable field. The outcome travels
 * through the game result in Config: -1 for none yet, 0 for won, 1 for failed. Delayed steps run
 * as actions on the layer, so a pause holds them together with the clocks and the units.
 */
#include "game/gameplay/GamePlayerLayer.h"

#include <cstdio>
#include <vector>

#include "engine/DLog.h"
#include "game/constants/Config.h"
#include "game/gameplay/EnemyManager.h"
#include "game/gameplay/GamePlayUILayer.h"
#include "game/gameplay/StageCheck.h"
#include "game/gameplay/StageFiles.h"
#include "game/gameplay/TriggerReader.h"
#include "game/screens/GameOverLayer.h"
#include "game/screens/GameSuccessLayer.h"
#include "game/sprites/Bullet.h"
#include "game/sprites/Effect.h"
#include "game/sprites/Enemy.h"
#include "game/sprites/Player.h"
#include "game/sprites/PlayerBiSha.h"
#include "game/sprites/Property.h"
#include "platform/HostBridge.h"
#include "scene2d/actions/CallFunc.h"
#include "scene2d/actions/DelayTime.h"
#include "scene2d/actions/FadeOut.h"
#include "scene2d/actions/MoveBy.h"
#include "scene2d/actions/RemoveSelf.h"
#include "scene2d/actions/Sequence.h"
#include "scene2d/actions/Spawn.h"
#include "scene2d/assets/ArmatureData.h"
#include "scene2d/assets/TextureCache.h"
#include "scene2d/core/Log.h"
#include "scene2d/core/Random.h"
#include "scene2d/core/RefVector.h"
#include "scene2d/nodes/Menu.h"
#include "scene2d/nodes/ParticleSystem.h"
#include "scene2d/nodes/Sprite.h"
#include "scene2d/nodes/SpriteFrameCache.h"
#include "scene2d/runtime/Director.h"
#include "scene2d/runtime/Touch.h"
#include "scene2d/runtime/TouchDispatcher.h"
#include "scene2d/services/Settings.h"

namespace {

constexpr const char* kBattleMusic = "music/bg_music.ogg";
constexpr const char* kBossMusic = "music/bg_boss.mp3";

// Entry flight of a plane: up by 400 points, then 0.5 s before it fires.
constexpr float kEntryRise = 400;
constexpr float kEntrySeconds = 0.2f;
constexpr float kReLifeSeconds = 0.8f;
constexpr float kEntryWait = 0.5f;
constexpr float kReLifeDelay = 0.2f;
constexpr float kFailureDelay = 1.0f;

// Victory fly-off: up by 900 points in 1 s.
constexpr float kFlyOffRise = 900;
constexpr float kFlyOffSeconds = 1.0f;

// A boss's explosion: eight more around it, each up to 200 points off in x and y.
constexpr int kBossExtraExplosions = 8;
constexpr float kBossExplosionSpread = 200;

constexpr int kVibrateMs = 400;

// lo + (hi - lo) * r with r uniform in [0, 1).
float randomBetween(float lo, float hi) {
    // For the boss explosions lo is -200 and hi is 200, so r = 0.25 gives -200 + 400 * 0.25 =
    // -100.
    return lo + (hi - lo) * s2d::randomFraction();
}

// A snapshot of the nodes of `list` (retained for the walk), so units may leave the list while
// it is walked.
s2d::RefVector<s2d::Node> snapshot(const GlobalLists::List* list) {
    // A null list yields an empty copy, so callers can loop over the result without a check of
    // their own.
    s2d::RefVector<s2d::Node> copy;
    if (list) copy = *list;
    return copy;
}

// A unit's own pause or resume.
template <class Unit>
void freeze(Unit* unit, bool paused) {
    // A template, so that pause and resume are looked up on the unit's own class and not on a
    // common base.
    if (paused)
        unit->pause();
    else
        unit->resume();
}

}  // namespace

// Both ids are needed before init: passId selects the script and wave files, playerId the plane.
// With nothing stored, stage 1 and plane 0 are used.
GamePlayerLayer::GamePlayerLayer() {
    s2d::Settings& settings = s2d::Settings::instance();
    playerId = settings.getInt("playerid", 0);
    passId = settings.getInt("passid", 1);
    Config::sharedConfig()->updatePassIndex(passId);
}

// Callbacks queued by runAfter capture this layer, so none may be left to run once it is gone. The
// boss pointer relies on the enemy manager's list and must not be used after the delete.
GamePlayerLayer::~GamePlayerLayer() {
    delete enemyManager;
    enemyManager = nullptr;
    // Only this layer's own actions go: the engine's other scenes keep theirs.
    stopAllActions();
}

// The order matters. The game style chooses the files, the script supplies the trigger count for
// the waves, and the enemy manager in setupViews is built from the loaded enemy records. The plane
// exists only after setupViews, which is why its rampage timer is set later and behind a null
// check.
bool GamePlayerLayer::init() {
    if (!BasicLayer::init()) return false;
    Config* config = Config::sharedConfig();
    s2d::Settings& settings = s2d::Settings::instance();

    // Sprites created by frame name look in this cache, so the sheets are loaded before any view
    // is built.
    s2d::SpriteFrameCache& frames = s2d::SpriteFrameCache::instance();
    frames.addSpriteFramesWithFile("ui/game/ui_game.plist");
    frames.addSpriteFramesWithFile("ui/public/pass_notice.plist");

    gameStyle = config->getGameStyle();
    registerLuaFun();
    initPassWithLua();
    initEnemys();

    setupViews();

    // These two setters forward to the wave scheduler and are silently ignored without one, so
    // they have to come after initEnemys.
    setEnemyAppearCount(0);
    setEnemyCurrentNum(0);
    setKeypadEnabled(true);
    scheduleUpdate();
    touchOnCache = config->getTouchState();
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);

    if (GamePlayUILayer* hud = GamePlayUILayer::create()) addChild(hud, kZTop, kTagHud);

    isTeaching = false;
    teachWaiting = false;
    teachStep = settings.getInt("step_teach", 0);
    isHaveTeach = settings.getBool("have_teach", true);
    teachTimer = 0;
    isMovePlayer = true;

    Property::resetDropRegistry();

    config->initBaoZouParams();
    config->initExtraDiamond();
    if (player) player->setTimerBaoZouMax(config->getBaoZouTimer());

    config->preLoadBackgroundMusic(kBattleMusic);
    config->preLoadBackgroundMusic(kBossMusic);
    for (const char* effect :
         {"music/explode_effect.ogg", "music/fire_effect.ogg", "music/ship_destroy_effect.mp3",
          "music/alerm.ogg", "music/hp_effect.ogg", "music/p_effect.ogg", "music/star_effect.ogg",
          "music/mission_start.ogg", "music/mission_complete.ogg"}) {
        config->preLoadEffect(effect);
    }
    // Cleared before the layer enters the scene, because onEnter chooses the music track by this
    // flag.
    setIsBossMusic(false);
    return true;
}

// The script calls back through this delegate, so it is set before initPassWithLua loads the
// stage.
void GamePlayerLayer::registerLuaFun() {
    stageScript.setDelegate(this);
}

void GamePlayerLayer::initPassWithLua() {
    DLog::d("读取关卡lua", StageScript::fileName(passId, gameStyle));
    stageScript.load(passId, gameStyle);
    DLog::d("关卡trigger数量", stageScript.triggerCount());
    DLog::d("boss数量", stageScript.bossTotal());
}

// Takes the files read ahead for this stage and style if there are any, and otherwise reads them
// here. The files stay in stageFiles afterwards because setupViews still needs the bullet data.
void GamePlayerLayer::initEnemys() {
    // Read while the loading screen showed, or now.
    stageFiles = StageFilesAhead::take(passId, gameStyle);
    if (!stageFiles) stageFiles = StageFiles::read(passId, gameStyle);
    stageWaves.load(*stageFiles, stageScript.triggerCount());
    reportUnwinnableStage();
    // The scheduler receives pointers into stageWaves, so the records must be loaded first and
    // must outlive it. The member order ensures the latter: waveScheduler is declared after
    // stageWaves and is therefore destroyed before it.
    waveScheduler = std::make_unique<WaveScheduler>(
        &stageWaves.triggers(), &stageWaves.enemies(), stageScript.triggerCount(),
        stageScript.triggerTimes(), stageScript.bossWaveCounts(), gameStyle, this);
    // The explosion animation must exist before the first enemy explodes.
    Effect::create()->sharedExplosion();
}

// A diagnosis only: the reason goes to the log and the stage starts all the same. An empty reason
// means that no obstacle was found.
void GamePlayerLayer::reportUnwinnableStage() const {
    StageData data;
    data.scriptFile = StageScript::fileName(passId, gameStyle);
    data.waveFile = TriggerReader::fileName(passId, gameStyle);
    data.triggerCount = stageScript.triggerCount();
    data.bossTotal = stageScript.bossTotal();
    data.hasTimePoints = stageScript.hasTimePoints();
    data.triggerTimes = stageScript.triggerTimes();
    data.bossWaveCounts = stageScript.bossWaveCounts();
    data.gameStyle = gameStyle;
    data.triggers = &stageWaves.triggers();
    data.enemies = &stageWaves.enemies();
    const std::string why = StageCheck::whyUnwinnable(data);
    if (!why.empty())
        s2d::logLevel(s2d::LogLevel::Error, "battle: stage %d%s cannot be won: %s", passId,
                      gameStyle == 1 ? " (boss mode)" : "", why.c_str());
}

void GamePlayerLayer::setupViews() {
    Config* config = Config::sharedConfig();
    // The shared unit lists are made anew before any unit exists, so nothing from an earlier stage
    // is found in them and the new plane and enemies join the current ones.
    config->getGlobalLists().recreate();
    gameState = kStateRunning;
    stageWon = false;
    config->resetConfig();

    initBackground();

    const s2d::Size win = getWinSize();
    // For a window of 480 x 800 the enemy area runs from -500 to 980 in x and from -650 to 1300 in
    // y, leaving enemies room to enter and leave out of sight. The bullet area is only 100 points
    // wider on each side: -100 to 580 and -100 to 900.
    enemyKeepRect = s2d::Rect(-500, -650, win.width + 1000, win.height + 1150);
    bulletKeepRect = s2d::Rect(-100, -100, win.width + 200, win.height + 200);

    // Bullet data that was read ahead is handed to the new manager; without it the manager is
    // built from the enemy records alone. Deleting the old manager first keeps a repeated set-up
    // from leaking it.
    delete enemyManager;
    if (stageFiles && stageFiles->bullets) {
        stageFiles->bulletsLog.replay();
        enemyManager = new EnemyManager(this, stageWaves.enemies(), *stageFiles->bullets);
    } else {
        enemyManager = new EnemyManager(this, stageWaves.enemies());
    }
    stageFiles.reset();

    // Losing a plane costs a life and a count of 0 ends the stage, so the battle has to start with
    // at least one.
    if (config->getLifeCount() < 1) config->addLifeCount(1);
    initPlayer();

    addBossHpBar();
    addSkillBtn();
    addSafeBtn();

    // The upgrade copy comes first because the duration of the special attack is worked out from
    // it.
    upgradeInfos = config->getWeaponBoxUpgradeInfos();
    bishaHurt = getBishaHurt();
    bishaLastT = config->getBishaLastT(upgradeInfos);

    // A result of 1 left from an earlier stage would make removeLostPlayer end this one in the
    // very frame the last plane is lost, without the one-second delay.
    config->updateGameResult(-1);

    // Scheduled on the layer, so freezeField stops these clocks too and time spent in the pause
    // menu is not counted.
    schedule([this](float dt) { updateSkillState(dt); }, "updateSkillState", 1.0f);
    schedule([this](float dt) { timer(dt); }, "timer", 1.0f);
    scheduleOnce([this](float) { crossPassNotice(); }, "crossPassNotice", 0.5f);
}

// --- accessors kept by the wave scheduler ---

int GamePlayerLayer::getEnemyAppearCount() const {
    return waveScheduler ? waveScheduler->getEnemyAppearCount() : 0;
}

void GamePlayerLayer::setEnemyAppearCount(int n) {
    if (waveScheduler) waveScheduler->setEnemyAppearCount(n);
}

int GamePlayerLayer::getEnemyCurrentNum() const {
    return waveScheduler ? waveScheduler->getEnemyCurrentNum() : 0;
}

void GamePlayerLayer::setEnemyCurrentNum(int n) {
    if (waveScheduler) waveScheduler->setEnemyCurrentNum(n);
}

int GamePlayerLayer::getTriggerNum() const {
    return waveScheduler ? waveScheduler->getTriggerNum() : 0;
}

// --- planes ---

void GamePlayerLayer::enterPlayer(float seconds) {
    // On failure player stays null, which the rest of the battle treats as a field without a
    // plane. On success the plane holds its fire and counts as not ready until
    // callBackPlayerAppear ends the entry sequence.
    Player* plane = Player::create(playerId);
    if (!plane) {
        s2d::assertLog(false, "the player plane could not be created");
        return;
    }
    player = plane;
    addChild(plane, plane->getZoder(), kTagPlayer);
    plane->setShoot(false);
    setIsReadyPlayer(false);
    plane->runAction(s2d::Sequence::create(
        s2d::MoveBy::create(seconds, s2d::Vec2(0, kEntryRise)), s2d::DelayTime::create(kEntryWait),
        s2d::CallFunc::create([this] { callBackPlayerAppear(); })));
}

void GamePlayerLayer::initPlayer() {
    enterPlayer(kEntrySeconds);
}

// Safe to call more than once, as checkIsReborn does: the first call brings the plane and later
// ones find it and return. A new plane also puts the game result back to undecided.
void GamePlayerLayer::reLife() {
    // A replacement still due when the stage ended (won while no plane was on the field)
    // does not come: it would take the victory's result away.
    if (player || gameState != kStateRunning) return;
    enterPlayer(kReLifeSeconds);
    Config::sharedConfig()->updateGameResult(-1);
}

void GamePlayerLayer::callBackPlayerAppear() {
    setIsReadyPlayer(true);
    if (player) player->setShoot(true);
}

// The destructor stops the layer's actions, so fn may capture this layer. Anything else it
// captures must still be valid when the delay is over.
void GamePlayerLayer::runAfter(float seconds, std::function<void()> fn) {
    runAction(s2d::Sequence::create(s2d::DelayTime::create(seconds),
                                    s2d::CallFunc::create(std::move(fn))));
}

// --- the frame ---

void GamePlayerLayer::update(float dt) {
    // Collisions come before the removal, so a unit spent in this frame also leaves in it. The
    // removal runs in the ended state as well, which lets units already spent disappear while
    // waves, collisions and buttons stand still.
    if (gameState == kStateRunning) {
        triggerTimer();
        updateTeacher();
        checkIsCollide();
        checkIsReborn();
        updateBossState();
        updateBossHPBar();
        updateSafeGuard();
        updateSkillBtn();
    }
    removeInactiveUnit(dt);
}

void GamePlayerLayer::triggerTimer() {
    if (waveScheduler) waveScheduler->triggerTimer();
}

// Without a scheduler the answer is true, so a caller asking whether a trigger still needs its
// timer starts nothing.
bool GamePlayerLayer::getIsAddTimer(int trigger) const {
    return waveScheduler ? waveScheduler->getIsAddTimer(trigger) : true;
}

// Works in two phases. A read-only scan finds the first spent unit, so a frame without one costs
// no copy and no batch; only then are the removals batched and the remaining children walked.
void GamePlayerLayer::removeInactiveUnit(float /*dt*/) {
    const s2d::Rect win = getWinRect();
    // The child as a unit this pass removes (an enemy, a bullet or an item that is spent);
    // null otherwise. Only looks: no side effects.
    const auto spentUnit = [](s2d::Node* child) -> UnitSprite* {
        // The tag check comes first because comparing integers is much cheaper than a cast, and it
        // excludes the HUD, the plane, particles and other views.
        const int tag = child->getTag();
        if (tag != kTagEnemyBullet && tag != kTagPlayerBullet && tag != kTagEnemy &&
            tag != kTagItem) {
            return nullptr;
        }
        // Bullets, by far the most, without the general cast.
        UnitSprite* unit = Bullet::from(child);
        if (!unit) unit = dynamic_cast<UnitSprite*>(child);
        return unit && !unit->isActive() ? unit : nullptr;
    };
    // Nothing happens to the children before the first spent unit: find it by looking only.
    const std::vector<s2d::Node*>& live = getChildren();
    std::size_t first = 0;
    for (; first < live.size(); ++first) {
        s2d::prefetchAhead(live, first);
        if (spentUnit(live[first])) break;
    }
    if (first < live.size()) {
        // The removals leave gaps in this layer's children and in the bullet lists, closed in
        // one pass at the end; until then every removed unit stays alive, so the walk needs
        // no reference of its own to the units a destroyed one takes along.
        GlobalLists& lists = Config::sharedConfig()->getGlobalLists();
        s2d::RefVector<s2d::Node>* batched[] = {lists.playBullets(), lists.enemyBullets()};
        beginRemovalBatch();
        for (s2d::RefVector<s2d::Node>* list : batched)
            if (list) list->beginEraseBatch();
        // Explosions add children and destroy takes them away, so the walk uses a copy. With 300
        // children and the first spent one at index 120, the copy holds the 180 from index 120 on.
        // Children added meanwhile are not in it and are first examined in the next frame.
        const std::vector<s2d::Node*> rest(live.begin() + static_cast<std::ptrdiff_t>(first),
                                           live.end());
        for (std::size_t i = 0; i < rest.size(); ++i) {
            s2d::prefetchAhead(rest, i);
            s2d::Node* child = rest[i];
            UnitSprite* unit = spentUnit(child);
            if (!unit) continue;
            const int tag = child->getTag();
            // Position and explosion come before destroy, since addEnemyExplode still asks the
            // enemy whether it is a boss. A unit whose position is outside the window goes without
            // an explosion, and so does an item anywhere.
            const s2d::Vec2 at = unit->getPosition();
            if (tag == kTagEnemy) {
                if (win.containsPoint(at)) addEnemyExplode(dynamic_cast<Enemy*>(unit), at);
            } else if (tag != kTagItem) {
                if (win.containsPoint(at)) addBulletExplode(at);
            }
            unit->destroy();
        }
        // (A list made anew meanwhile has let its elements go with the old one.)
        if (batched[0] && batched[0] == lists.playBullets()) batched[0]->endEraseBatch();
        if (batched[1] && batched[1] == lists.enemyBullets()) batched[1]->endEraseBatch();
        endRemovalBatch();
    }
    removeLostPlayer();
}

// Handles the loss and the failure in separate frames. With one life left, destroy brings the
// count to 0, a callback sets the result to 1 a second later, and the next pass finds no plane, no
// life and result 1 and ends the stage.
void GamePlayerLayer::removeLostPlayer() {
    Config* config = Config::sharedConfig();
    if (player && !player->isActive()) {
        const s2d::Vec2 at = player->getPosition();
        Player* lost = player;
        // Cleared before destroy, so code reached from there already sees a field without a plane.
        // The position was read beforehand for the explosion.
        player = nullptr;
        lost->destroy();  // one life less; the plane leaves the layer
        addPlayerExplored(at);
        // A plane lost in the frame of the last boss's death, or after it, loses nothing more:
        // the stage is won.
        if (stageWon) return;
        gameState = kStateRunning;
        if (config->getLifeCount() > 0) return;  // a replacement follows (checkIsReborn)
        // Unless the last boss dies before then (bullets in flight), the stage fails 1 s later.
        runAfter(kFailureDelay, [this] {
            if (!stageWon) Config::sharedConfig()->updateGameResult(1);
        });
    }
    if (!player && config->getLifeCount() <= 0 && config->getGameResult() == 1) {
        // gameOver reads the result to choose the layer, so the result is reset only after the
        // call. With -1 in place this branch does not run again in the following frames.
        gameState = kStateEnded;
        gameOver();
        DLog::d("游戏失败,跳转到gameover!");
        config->updateGameResult(-1);
    }
}

// Nothing remembers that a request is already pending, so one is queued in each running frame
// without a plane. At 60 frames a second that makes about 12 within the 0.2 s; reLife ignores
// those that come due once the plane is there.
void GamePlayerLayer::checkIsReborn() {
    if (Config::sharedConfig()->getLifeCount() > 0 && !player) {
        runAfter(kReLifeDelay, [this] { reLife(); });
    }
}

void GamePlayerLayer::timer(float /*dt*/) {
    ++elapsedSeconds;
}

// --- end of the stage ---

s2d::Node* GamePlayerLayer::getHud() const {
    return getChildByTag(kTagHud);
}

// Must be called while the game result still holds the outcome: 0 and 1 choose a layer, and any
// other value only stores the time and shuts the pause controls.
void GamePlayerLayer::gameOver() {
    Config* config = Config::sharedConfig();
    config->updateTimer(elapsedSeconds);
    // One result layer per stage, whichever way it ended first.
    const bool shown = getChildByTag(kTagResult) != nullptr;
    switch (config->getGameResult()) {
        case 0: {
            config->preLoadEffect("music/mission_complete.ogg");
            if (!shown) {
                if (GameSuccessLayer* banner = GameSuccessLayer::create())
                    addChild(banner, kZTop, kTagResult);
            }
            // The key carries the number of the stage just won: stage 3 writes "open_pass_3". The
            // flush stores it at once, and this happens even if a result layer is already up.
            char key[32];
            std::snprintf(key, sizeof key, "open_pass_%d", passId);
            s2d::Settings& settings = s2d::Settings::instance();
            settings.setBool(key, true);
            settings.flush();
            break;
        }
        case 1:
            if (!shown) {
                if (GameOverLayer* failure = GameOverLayer::create())
                    addChild(failure, kZTop, kTagResult);
            }
            break;
        default:
            break;
    }
    if (s2d::Node* hud = getHud()) {
        // An open pause menu would cover the result, and a working pause button could open another
        // one over it.
        hud->removeChildByTag(kTagHudPause);
        if (auto* menu = dynamic_cast<s2d::Menu*>(hud->getChildByTag(kTagHudMenu)))
            menu->setEnabled(false);
    }
}

// Steering sets the plane's position directly and would fight the fly-off action, so it is
// switched off first. Animation 1 is the level pose; 4 and 5 are the banks to the left and right.
void GamePlayerLayer::moveToScreen() {
    setTouchEnabled(false);
    canSteer = false;
    if (!player) return;
    player->setAnimation(1);
    player->setShoot(false);
    player->runAction(s2d::MoveBy::create(kFlyOffSeconds, s2d::Vec2(0, kFlyOffRise)));
}

// --- pause ---

void GamePlayerLayer::pauseGame() {
    // Set before the units are stopped; the touch handlers check this flag and not the state of
    // any unit.
    frozen = true;
    freezeField(true);
}

void GamePlayerLayer::resumeGame() {
    canSteer = true;
    frozen = false;
    freezeField(false);
    // A finger lifted during the pause levels the plane out now, as its release would have.
    if (levelOnResume) {
        levelOnResume = false;
        if (player && !player->getIsTranform()) player->setAnimation(1);
        background.resetShift();
    }
}

// Pausing and resuming share one walk, so both reach the same nodes in the same order. The
// children are copied with a reference each, which keeps them valid if a unit changes the child
// list on the way. Besides its scheduler and actions, each unit also gets its own pause or resume.
void GamePlayerLayer::freezeField(bool paused) {
    auto schedule = [paused](s2d::Node* node) {
        if (paused)
            node->pauseSchedulerAndActions();
        else
            node->resumeSchedulerAndActions();
    };
    schedule(this);
    s2d::RefVector<s2d::Node> children;
    for (s2d::Node* child : getChildren()) children.pushBack(child);
    for (s2d::Node* child : children) schedule(child);
    if (player) freeze(player, paused);
    for (int tag = kTagBiShaFirst; tag <= kTagBiShaLast; ++tag) {
        if (s2d::Node* bisha = getChildByTag(tag)) schedule(bisha);
    }
    for (s2d::Node* child : children) {
        if (auto* bullet = dynamic_cast<Bullet*>(child)) {
            freeze(bullet, paused);
        } else if (auto* enemy = dynamic_cast<Enemy*>(child)) {
            freeze(enemy, paused);
        } else if (auto* item = dynamic_cast<Property*>(child)) {
            freeze(item, paused);
        }
    }
}

// --- the field ---

void GamePlayerLayer::clearEnemys() {
    GlobalLists& lists = Config::sharedConfig()->getGlobalLists();
    for (s2d::Node* node : snapshot(lists.enemyItems())) {
        if (auto* enemy = dynamic_cast<Enemy*>(node)) enemy->setDisappear();
    }
    clearAllBullets();
}

void GamePlayerLayer::clearAllBullets() {
    GlobalLists& lists = Config::sharedConfig()->getGlobalLists();
    for (s2d::Node* node : snapshot(lists.enemyBullets())) {
        if (auto* bullet = dynamic_cast<Bullet*>(node)) bullet->hurt(1);
    }
}

void GamePlayerLayer::setBulletsMove(bool flag) {
    GlobalLists& lists = Config::sharedConfig()->getGlobalLists();
    for (s2d::Node* node : snapshot(lists.enemyBullets())) {
        if (auto* bullet = dynamic_cast<Bullet*>(node)) bullet->setMoveEnable(flag);
    }
}

void GamePlayerLayer::setEnemyMoveAndShoot(bool flag) {
    GlobalLists& lists = Config::sharedConfig()->getGlobalLists();
    for (s2d::Node* node : snapshot(lists.enemyItems())) {
        if (auto* enemy = dynamic_cast<Enemy*>(node)) enemy->setShoot(flag);
    }
}

// --- explosions ---

void GamePlayerLayer::addEnemyExplode(Enemy* enemy, const s2d::Vec2& point) {
    Effect::create()->explode(this, point);
    if (!enemy || !enemy->getIsBoss()) return;
    const s2d::Vec2 centre = enemy->getPosition();
    for (int i = 0; i < kBossExtraExplosions; ++i) {
        const float dx = randomBetween(-kBossExplosionSpread, kBossExplosionSpread);
        const float dy = randomBetween(-kBossExplosionSpread, kBossExplosionSpread);
        Effect::create()->explode(this, centre + s2d::Vec2(dx, dy));
    }
}

void GamePlayerLayer::addPlayerExplored(const s2d::Vec2& point) {
    vibrate(kVibrateMs);
    Effect::create()->explode(this, point);
}

void GamePlayerLayer::addBulletExplode(const s2d::Vec2& point) {
    const struct {
        const char* file;
        int tag;
    } systems[] = {{"particle/boo.plist", kTagBulletHitA},
                   {"particle/booom.plist", kTagBulletHitB}};
    for (const auto& s : systems) {
        s2d::ParticleSystem* particles = s2d::ParticleSystem::create(s.file);
        if (!particles) continue;
        particles->setAutoRemoveOnFinish(true);
        particles->setPosition(point);
        addChild(particles, kZBulletHit, s.tag);
    }
    // The clean-up goes by tag and keeps no pointer, because a particle system may already have
    // removed itself when its emission finished.
    runAfter(0.5f, [this] {
        removeChildByTag(kTagBulletHitA);
        removeChildByTag(kTagBulletHitB);
    });
}

// --- the stage-start notice ---

void GamePlayerLayer::crossPassNotice() {
    // The sound plays even if the stage has no notice picture. The fade takes 1.0 s and the move
    // 0.6 s; a spawn lasts as long as its longest part, so the notice is removed after the full
    // second.
    Config::sharedConfig()->playEffect("music/mission_start.ogg");
    char frame[32];
    std::snprintf(frame, sizeof frame, "mission%d.png", passId);
    s2d::Sprite* notice = s2d::Sprite::createWithSpriteFrameName(frame);
    if (!notice) return;
    const s2d::Size win = getWinSize();
    notice->setPosition(win.width / 2, win.height / 2);
    addChild(notice, kZTop);
    notice->runAction(s2d::Sequence::create(
        s2d::Spawn::create(s2d::FadeOut::create(1.0f), s2d::MoveBy::create(0.6f, s2d::Vec2(0, 50))),
        s2d::RemoveSelf::create()));
}

// --- engine hooks ---

void GamePlayerLayer::onEnter() {
    BasicLayer::onEnter();
    Config* config = Config::sharedConfig();
    config->stopBackground();
    config->playBackgroundMusic(isBossMusic ? kBossMusic : kBattleMusic, true);
}

void GamePlayerLayer::onEnterTransitionDidFinish() {
    BasicLayer::onEnterTransitionDidFinish();
}

void GamePlayerLayer::onExit() {
    // Emptying the caches means that whatever is shown next has to load its textures and animation
    // data again.
    Config::sharedConfig()->pauseBackgroundMusic();
    s2d::TextureCache::instance().removeAllTextures();
    s2d::ArmatureDataManager::instance().removeAll();
    BasicLayer::onExit();
}

void GamePlayerLayer::draw(s2d::RenderContext& /*ctx*/, const s2d::AffineTransform& /*nodeToWorld*/,
                           uint8_t /*opacity*/) {}

void GamePlayerLayer::registerWithTouchDispatcher() {
    s2d::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority,
                                                                            true);
}

// The pointer leads into the vector and is valid only until a finger is added or dropped, so it
// must not be kept.
s2d::Vec2* GamePlayerLayer::fingerAt(int id) {
    for (auto& f : fingers)
        if (f.first == id) return &f.second;
    return nullptr;
}

void GamePlayerLayer::dropFinger(int id) {
    for (auto it = fingers.begin(); it != fingers.end(); ++it)
        if (it->first == id) {
            // Erasing invalidates the iterator, so the loop has to end here.
            fingers.erase(it);
            return;
        }
}

// An id that is still listed gets a new start location and no second entry. The touch is claimed
// even without a plane, so its end still arrives and removes the entry.
bool GamePlayerLayer::onTouchBegan(s2d::Touch* touch) {
    lastTouch = touch->getLocation();
    if (s2d::Vec2* at = fingerAt(touch->getID()))
        *at = lastTouch;
    else
        fingers.emplace_back(touch->getID(), lastTouch);
    return true;
}

void GamePlayerLayer::onTouchMoved(s2d::Touch* touch) {
    // A finger held across the pause steers nothing until the count-down is over; it then
    // measures from the last location processed.
    if (!player || !isMovePlayer || !canSteer || frozen) return;
    s2d::Node* hud = getHud();
    if (hud && hud->getChildByTag(kTagHudPause)) return;
    // Read again on each move, so a change of the control setting applies from the next one.
    touchOnCache = Config::sharedConfig()->getTouchState();
    if (!touchOnCache) return;
    s2d::Vec2* last = fingerAt(touch->getID());
    if (!last) return;
    const s2d::Vec2 location = touch->getLocation();
    // The plane follows the finger's shift, not its location: a finger going from (100, 200) to
    // (112, 190) takes a plane at (240, 150) to (252, 140). If the target lies outside the window,
    // the plane keeps both coordinates, but the finger's location still advances, so the refused
    // distance is not made up later.
    const s2d::Vec2 delta = location - *last;
    const s2d::Vec2 target = player->getPosition() + delta;
    // A move that would leave the window is rejected, not clamped.
    if (getWinRect().containsPoint(target)) player->setPosition(target);
    // The pose is set only when it changes, so a long drag does not restart the animation with
    // each move. A purely vertical move keeps the current bank, and a transformed plane keeps its
    // own animation.
    if (delta.x < 0) {
        if (player->getAniState() != 4 && !player->getIsTranform()) player->setAnimation(4);
    } else if (delta.x > 0) {
        if (player->getAniState() != 5 && !player->getIsTranform()) player->setAnimation(5);
    }
    lastTouch = location;
    *last = location;
}

void GamePlayerLayer::onTouchEnded(s2d::Touch* touch) {
    // Dropped before the frozen check, otherwise a finger lifted during a pause would stay in the
    // list.
    dropFinger(touch->getID());
    // Nothing in the battle reacts to a finger lifted under the pause menu or the count-down.
    if (frozen) {
        levelOnResume = true;
        return;
    }
    const s2d::Vec2 location = touch->getLocation();
    // Lifting any finger levels the plane, even while another one steers; the next sideways move
    // of that finger banks it again. The plane is tested once more after handleTeachTap, as
    // handling the tap may have changed it.
    if (player && !player->getIsTranform()) player->setAnimation(1);
    // The lesson taps come first; a refused tap reaches no button. Only a touch that began on
    // a button is a tap on it.
    if (player && isButtonTap(touch->getStartLocation(), location) && handleTeachTap(location) &&
        player)
        handleButtonTap(location);
    background.resetShift();
}

// A cancelled touch presses no button and leaves the plane's pose and the background shift as they
// are.
void GamePlayerLayer::onTouchCancelled(s2d::Touch* touch) {
    dropFinger(touch->getID());
    DLog::d("GamePlayerLayer touch cancelled");
}

void GamePlayerLayer::keyBackClicked() {
    openPauseMenu();
}

bool GamePlayerLayer::isHeldByMenu() const {
    auto* hud = dynamic_cast<GamePlayUILayer*>(getHud());
    return hud && hud->isHeld();
}

bool GamePlayerLayer::openPauseMenu() {
    // The result is checked beside the state because the outcome can be decided while the state is
    // still running, and a pause must not open in between.
    if (gameState != kStateRunning || Config::sharedConfig()->getGameResult() != -1) return false;
    auto* hud = dynamic_cast<GamePlayUILayer*>(getHud());
    if (!hud) return false;
    return hud->pressPause();
}

// --- wave scheduler delegate ---

void GamePlayerLayer::loadEnemy(int index, float bornX, float bornY, int unused, float delay) {
    if (enemyManager) enemyManager->loadEnemy(index, bornX, bornY, unused, delay);
}

bool GamePlayerLayer::isEnemyActive(int index) {
    // A missing manager or an enemy that is not there counts as inactive, so the scheduler needs
    // no null handling.
    Enemy* enemy = enemyManager ? enemyManager->getEnemyAtIndex(index) : nullptr;
    return enemy && enemy->isActive();
}

// More than a query: it also makes the boss it finds the layer's current one. If none is on the
// field, boss and *bossId keep their former values, so the return value has to be checked. bossId
// may be null.
bool GamePlayerLayer::findPlacedBoss(int* bossId) {
    GlobalLists& lists = Config::sharedConfig()->getGlobalLists();
    bool found = false;
    for (s2d::Node* node : snapshot(lists.enemyItems())) {
        auto* enemy = dynamic_cast<Enemy*>(node);
        if (!enemy || !enemy->getIsBoss()) continue;
        // The last boss in the list is the current one.
        boss = enemy;
        if (bossId) *bossId = enemy->getID();
        found = true;
    }
    return found;
}

void GamePlayerLayer::showBossBar() {
    bossBar.show();
}

// --- background ---

void GamePlayerLayer::initBackground() {
    initBackground_0();
    schedule([this](float dt) { movingBackground(dt); }, "movingBackground", 0.01f);
}

void GamePlayerLayer::initBackground_0() {
    background.build(this, passId, getWinSize().width);
}

void GamePlayerLayer::movingBackground(float /*dt*/) {
    movingBackground_0();
}

// The elapsed time is not passed on, so the scrolling advances by calls and not by seconds.
// Without a plane the background is told so and the x of 0 is only a filler.
void GamePlayerLayer::movingBackground_0() {
    background.step(player != nullptr, player ? player->getPositionX() : 0);
}
