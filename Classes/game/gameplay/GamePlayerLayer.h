#pragma once
// The stage in progress. The battle scene holds exactly one (z 0, tag 100). It reads the chosen
// plane and stage, loads the stage data, builds the background, the plane, the boss bar, the two
// buttons and the HUD, and then drives the stage frame by frame: waves, finger steering,
// collisions, removal of spent units with their explosions, replacement planes, the boss
// sequence and the end of the stage in victory or failure.
//
// Every combat unit (plane, enemies, bullets, items, special-attack planes) is a direct child of
// this layer; the shared unit lists of Config::getGlobalLists() let the units find each other.
// The members are spread over several sources: GamePlayerLayer.cpp (set-up, frame, removal,
// lives, steering, pause), GamePlayerLayerCollide.cpp (collisions), GamePlayerLayerBoss.cpp
// (boss sequence), GamePlayerLayerControls.cpp (special-attack and shield buttons),
// GamePlayerLayerTeacher.cpp (tutorial and fire control); the background and the boss bar's
// nodes live in GameBackground and BossBar. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/BasicLayer.h"
#include "game/constants/UpgradeInfo.h"
#include "game/gameplay/BossBar.h"
#include "game/gameplay/GameBackground.h"
#include "game/gameplay/StageScript.h"
#include "game/gameplay/StageScriptDelegate.h"
#include "game/gameplay/StageWaves.h"
#include "game/gameplay/WaveScheduler.h"
#include "game/gameplay/WaveSchedulerDelegate.h"
#include "scene2d/core/Geometry.h"

namespace s2d {
class Armature;
class ProgressTimer;
class Sprite;
class Touch;
enum class MovementEventType;
struct RenderContext;
}  // namespace s2d

class Enemy;
class EnemyManager;
class Player;
class UnitSprite;
struct StageFiles;

class GamePlayerLayer : public BasicLayer,
                        public WaveSchedulerDelegate,
                        public StageScriptDelegate {
public:
    // --- children found by tag (z-orders beside them) ---
    static constexpr int kTagEnemyBullet = 700;   // z kZBullet
    static constexpr int kTagPlayerBullet = 701;  // z kZBullet
    static constexpr int kTagEnemy = 800;         // z kZEnemy
    static constexpr int kTagPlayer = 900;        // z Player::getZoder() (12)
    static constexpr int kTagBiShaFirst = 901;    // special-attack planes 901 ... 908, z kZBiSha
    static constexpr int kTagBiShaLast = 908;
    static constexpr int kTagBulletHitA = 688;  // bullet-hit particles "particle/boo.plist"
    static constexpr int kTagBulletHitB = 687;  // and "particle/booom.plist", z kZBulletHit
    static constexpr int kTagItem = 1500;       // items and crystals, z kZItem
    static constexpr int kTagSkillBtn = 686;    // special-attack button, its count and hint
    static constexpr int kTagSkillCount = 100;
    static constexpr int kTagSkillHint = 101;
    static constexpr int kTagSafeBtn = 685;  // shield button, its count and hint
    static constexpr int kTagSafeCount = 333;
    static constexpr int kTagSafeHint = 334;
    static constexpr int kTagSafeTeachVeil = 9000;  // shield lesson: veil, arrow, label
    static constexpr int kTagSafeTeachArrow = 9001;
    static constexpr int kTagSafeTeachLabel = 9002;
    static constexpr int kTagBishaTeachVeil = 10000;  // special-attack lesson: veil, arrow, label
    static constexpr int kTagBishaTeachArrow = 10001;
    static constexpr int kTagBishaTeachLabel = 10002;
    static constexpr int kTagHud = 1000;          // GamePlayUILayer, z kZTop
    static constexpr int kTagHudPause = 1001;     // the HUD's child: an open pause menu
    static constexpr int kTagHudMenu = 10;        // the HUD's child: the menu of the pause button
    static constexpr int kTagResult = 1002;       // GameSuccessLayer or GameOverLayer, z kZTop
    static constexpr int kTagBossWarning = 4000;  // the boss alarm animation, z kZBossWarning

    static constexpr int kZBackground = -10;
    static constexpr int kZEnemy = 10;
    static constexpr int kZBiSha = 11;
    static constexpr int kZBullet = 800;
    static constexpr int kZBulletHit = 899;
    static constexpr int kZItem = 999;
    static constexpr int kZBossWarning = 4990;
    static constexpr int kZTop = 5000;  // HUD, buttons, notices, tutorial views, result layers

    // Touch priority of the finger steering (the pause menu claims touches first at 8).
    static constexpr int kTouchPriority = 9;

    // Damage of an enemy body that touches the plane: the enemy takes kBodyDamageToEnemy, the
    // plane kBodyDamageToPlayer.
    static constexpr int kBodyDamageToEnemy = 800;
    static constexpr int kBodyDamageToPlayer = 80;

    // gameState values.
    static constexpr int kStateRunning = 0;
    static constexpr int kStateEnded = 1;

    S2D_CREATE_FUNC(GamePlayerLayer)
    // Reads "playerid" and "passid" and stores "pass_index"; no node is built yet.
    GamePlayerLayer();
    // Deletes the enemy manager, frees the stage records and stops every running action.
    ~GamePlayerLayer() override;
    // The set-up, in the order the game fixes; false only when the base layer fails.
    bool init() override;
    const char* className() const override { return "GamePlayerLayer"; }

    // --- accessor pairs ---
    virtual bool getIsBossMusic() const { return isBossMusic; }
    virtual void setIsBossMusic(bool on) { isBossMusic = on; }
    virtual int getTeachStep() const { return teachStep; }
    virtual void setTeachStep(int step) { teachStep = step; }
    virtual bool getIsHaveTeach() const { return isHaveTeach; }
    virtual void setIsHaveTeach(bool pending) { isHaveTeach = pending; }
    virtual int getTeachTimer() const { return teachTimer; }
    virtual void setTeachTimer(int frames) { teachTimer = frames; }
    virtual bool getIsMovePlayer() const { return isMovePlayer; }
    virtual void setIsMovePlayer(bool on) { isMovePlayer = on; }
    virtual bool getIsReadyPlayer() const { return isReadyPlayer; }
    virtual void setIsReadyPlayer(bool ready) { isReadyPlayer = ready; }
    // Wave bookkeeping, kept by the wave scheduler.
    virtual int getEnemyAppearCount() const;
    virtual void setEnemyAppearCount(int n);
    virtual int getEnemyCurrentNum() const;
    virtual void setEnemyCurrentNum(int n);
    virtual int getGameState() const { return gameState; }
    virtual void setGameState(int state) { gameState = state; }

    // --- engine hooks ---
    // The per-frame step: while running, waves, tutorial and fire control, collisions, the
    // replacement plane, the boss, the two buttons; then, in any state, the removal pass.
    void update(float dt) override;
    // Starts the battle music (boss music when the boss music flag is set).
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    // Pauses the music and drops the texture and skeletal-animation caches.
    void onExit() override;
    // Touches: began stores the location and claims; moved steers and banks the plane; ended
    // levels the plane, handles the lesson taps and the two buttons and resets the background
    // shift; cancelled only traces.
    bool onTouchBegan(s2d::Touch* touch) override;
    void onTouchMoved(s2d::Touch* touch) override;
    void onTouchEnded(s2d::Touch* touch) override;
    void onTouchCancelled(s2d::Touch* touch) override;
    // A targeted, swallowing handler at kTouchPriority.
    void registerWithTouchDispatcher() override;
    // The back key opens the pause menu while the stage runs (openPauseMenu).
    void keyBackClicked() override;
    // Presses the HUD's pause button while the stage runs and the button works (no pause
    // menu or count-down yet, no result): the pause menu opens over the frozen battle. True
    // when it opened. The back key and the window losing the focus come here.
    bool openPauseMenu();
    // True while the HUD's pause menu or count-down holds the battle.
    bool isHeldByMenu() const;
    void keyMenuClicked() override {}

    // --- what other parts of the battle call ---
    // The plane, or null while there is none (transient: do not store).
    Player* getShip() const { return player; }
    // The current trigger number of the wave scheduler.
    int getTriggerNum() const;
    // End of the stage by the game result: the stage-clear banner and the unlock of the next
    // stage on victory, the failure layer on failure; closes an open pause menu and disables
    // the pause button.
    void gameOver();
    // The victory fly-off: no more steering; the plane levels, stops firing and leaves upwards.
    void moveToScreen();
    // Freeze / thaw the layer and every unit on it (the HUD's pause menu and count-down). While
    // frozen the battle takes no finger, not even one it claimed before: no steering, no
    // button, no lesson tap.
    void pauseGame();
    void resumeGame();
    bool isFrozen() const { return frozen; }
    // Every enemy in "enemy_items" disappears; every enemy bullet takes 1 damage.
    void clearEnemys();
    // Every enemy bullet takes 1 damage.
    void clearAllBullets();
    // setMoveEnable(flag) on every enemy bullet.
    void setBulletsMove(bool flag);
    // setShoot(flag) on every enemy in "enemy_items".
    void setEnemyMoveAndShoot(bool flag);
    // Explosions: the shared explosion at `point` (eight more around a boss); the plane's
    // explosion with a 400 ms vibration; the two hit particles of a bullet.
    void addEnemyExplode(Enemy* enemy, const s2d::Vec2& point);
    void addBulletExplode(const s2d::Vec2& point);
    void addPlayerExplored(const s2d::Vec2& point);

    // --- set-up steps ---
    // The shared lists, the background, the keep rectangles, the enemy manager, a life if none
    // is left, the plane, the boss bar, the two buttons, the attribute copy, the 1-s clocks.
    void setupViews();
    // A plane enters from below: 0.2 s at set-up (initPlayer), 0.8 s for a replacement
    // (reLife, which does nothing while a plane exists); it fires 0.5 s after arriving.
    void initPlayer();
    void reLife();
    void callBackPlayerAppear();
    // The stage script's two globals are the placeholders of StageScriptDelegate.
    void registerLuaFun();
    // Runs the stage script (trigger count, times, boss total, boss wave counts).
    void initPassWithLua();
    // Reads the wave and enemy files and builds the wave scheduler over them.
    void initEnemys();
    // Says in the log when the stage's data leaves it unwinnable, and why (StageCheck).
    void reportUnwinnableStage() const;

    // --- per-frame steps ---
    // Removes every spent bullet, enemy and item (explosions on screen), the lost plane, and
    // ends the stage in failure once no life is left.
    void removeInactiveUnit(float dt);
    // Requests a replacement plane 0.2 s later while lives remain and no plane exists.
    void checkIsReborn();
    // 1-s clock: seconds of play.
    void timer(float dt);
    // The "mission%d.png" notice, 0.5 s after set-up.
    void crossPassNotice();

    // --- wave scheduler ---
    void triggerTimer();
    bool getIsAddTimer(int trigger) const;
    // WaveSchedulerDelegate
    void loadEnemy(int index, float bornX, float bornY, int unused, float delay) override;
    bool isEnemyActive(int index) override;
    bool findPlacedBoss(int* bossId) override;
    void startBossWarning() override { addBattleAni(); }
    void showBossBar() override;

    // --- collisions ---
    // False if either is null; else whether the collision rectangles intersect (touching
    // edges count).
    static bool collide(UnitSprite* a, UnitSprite* b);
    // The per-frame pass: player bullets against enemies, bodies against the plane, bullets
    // leaving the area, enemy bullets against the plane, and rampage bullets against enemy
    // bullets; nothing is removed here.
    void checkIsCollide();
    // A contact the pass acted on against the plane: an enemy body or an enemy bullet, with its
    // box and the plane's hit box as the pass saw them.
    struct PlaneContact {
        bool body = false;
        s2d::Rect unit;
        s2d::Rect plane;
    };
    // While set, told of every contact against the plane (the campaign run checks that each one
    // really reached the plane's hit box). Empty: none.
    static void setPlaneContactWatch(std::function<void(const PlaneContact&)> watch);
    // (-500, -650, w + 1000, h + 1150): enemies whose position leaves it are retired.
    const s2d::Rect& getEnemyKeepRect() const { return enemyKeepRect; }
    // (-100, -100, w + 200, h + 200): bullets whose box no longer meets it are retired.
    const s2d::Rect& getBulletKeepRect() const { return bulletKeepRect; }

    // --- boss sequence ---
    void addBossHpBar();
    // The warning: alarm sound and the "jinggao" animation (tag 4000).
    void addBattleAni();
    // The end of the warning's "Animation1": boss music and the present boss's fire.
    void onAnimationEvent(s2d::Armature* armature, s2d::MovementEventType type,
                          const std::string& movement);
    // The warning is over (its animation ended, or it could not be shown): boss music and fire.
    void endBossWarning();
    // Death below 1 hit point, transformation at half health (once).
    void updateBossState();
    void updateBossHPBar();
    // Hides the bar, clears the field, resumes the waves and normal music; victory after the
    // last boss.
    void bossIsDead();
    // The current boss, or null (transient: do not store).
    Enemy* getBoss() const { return boss; }
    bool isBossPresent() const;
    int getBossTotal() const { return stageScript.bossTotal(); }
    // Bosses killed so far.
    int getBossIndex() const;
    const BossBar& getBossBar() const { return bossBar; }

    // --- special attack and shield buttons ---
    void addSkillBtn();
    void addSafeBtn();
    // Hit rectangles in window coordinates: (0, 0, 100, 100) and (380, 0, 100, 100).
    s2d::Rect getSkillRect() const;
    s2d::Rect getSafeRect() const;
    void updateSkillBtn();
    void updateSafeGuard();
    // 1-s special-attack clock.
    void updateSkillState(float dt);
    void clickedSkillBtn();
    void addPlaneBiSha(int type, const s2d::Vec2& point, int tag);
    // Spends a shield charge (free during tutorial step 0) and turns enemy bullets to crystals.
    void clickedSafeBtn();
    void updateSkillNumAndBuji();
    // The special-attack damage, computed at set-up.
    int getBishaHurt();
    // The presses of the two buttons at a touch release (after the lesson taps).
    void handleButtonTap(const s2d::Vec2& location);
    // Whether a touch that went down at `began` and was lifted at `ended` is a tap on a button:
    // it must have begun on the button it is lifted over (a steering finger that ends on one
    // presses nothing).
    bool isButtonTap(const s2d::Vec2& began, const s2d::Vec2& ended) const;
    // Seconds counter of the running special attack; 0 when none runs.
    int getBishaRunning() const { return bishaRunning; }
    bool getSkillPending() const { return skillPending; }
    int getBishaLastT() const { return bishaLastT; }

    // --- tutorial and fire control ---
    // Every frame while running: the lessons' views, else the plane's fire and lesson start.
    void updateTeacher();
    void addSafeTeachView();
    void addBishaTeachView();
    bool getIsTeaching() const { return isTeaching; }
    bool getTeachWaiting() const { return teachWaiting; }
    // The lesson taps and refusals at a touch release; false when the tap is refused and
    // nothing else of it may be handled.
    bool handleTeachTap(const s2d::Vec2& location);

    // --- background ---
    // Builds the two map pictures and schedules movingBackground every 0.01 s.
    void initBackground();
    void initBackground_0();
    void movingBackground(float dt);
    void movingBackground_0();
    const GameBackground& getBackground() const { return background; }

    // --- inspection (HUD, tests, the headless driver) ---
    int getPassId() const { return passId; }
    int getPlayerId() const { return playerId; }
    int getElapsedSeconds() const { return elapsedSeconds; }
    bool getCanSteer() const { return canSteer; }
    const s2d::Vec2& getLastTouch() const { return lastTouch; }
    EnemyManager* getEnemyManager() const { return enemyManager; }
    const std::vector<UpgradeInfo>& getUpgradeInfos() const { return upgradeInfos; }
    const StageScript& getStageScript() const { return stageScript; }
    const StageWaves& getStageWaves() const { return stageWaves; }
    // Null before initEnemys.
    const WaveScheduler* getWaveScheduler() const { return waveScheduler.get(); }

    // The layer draws nothing of its own.
    void draw(s2d::RenderContext& ctx, const s2d::AffineTransform& nodeToWorld,
              uint8_t opacity) override;

private:
    // The plane's entry flight, `seconds` long.
    void enterPlayer(float seconds);
    // The removal of an inactive plane (one life less, explosion) and the failure step.
    void removeLostPlayer();
    // The HUD (tag 1000), or null.
    s2d::Node* getHud() const;
    // pauseGame / resumeGame: the layer, its children, the plane, the special-attack bombers
    // and each unit's own parts, in that order.
    void freezeField(bool paused);
    // Runs fn after `seconds` as an action on the layer (held by pauseGame).
    void runAfter(float seconds, std::function<void()> fn);

    std::vector<UpgradeInfo> upgradeInfos;
    bool isBossMusic = false;
    int teachStep = 0;
    bool isHaveTeach = true;
    int teachTimer = 0;
    bool isMovePlayer = true;
    bool isReadyPlayer = false;
    bool isTeaching = false;
    bool teachWaiting = false;
    int passId = 1;
    int gameStyle = 0;

    // Stage data: the script's counts and times, the trigger and enemy records, the scheduler
    // over them (its boss fields included).
    StageScript stageScript;
    StageWaves stageWaves;
    std::unique_ptr<WaveScheduler> waveScheduler;
    // The stage's data files, read ahead by the loading screen or at set-up; used and dropped
    // by the set-up.
    std::unique_ptr<StageFiles> stageFiles;

    // Boss: the current boss while present (kept alive by the enemy manager's list of every
    // enemy of the stage) and the three bar nodes.
    Enemy* boss = nullptr;
    BossBar bossBar;

    // Special attack.
    s2d::ProgressTimer* skillButton = nullptr;  // child of this layer
    int bishaHurt = 0;
    int bishaLastT = 0;
    int bishaRunning = 0;
    bool skillPending = false;

    s2d::Vec2 lastTouch;
    // Each finger down on the battle with its last processed location: a finger measures its
    // moves from its own, so a tap on a button while another finger steers moves nothing.
    std::vector<std::pair<int, s2d::Vec2>> fingers;
    s2d::Vec2* fingerAt(int id);
    void dropFinger(int id);
    bool canSteer = true;
    bool frozen = false;         // pauseGame ... resumeGame
    bool levelOnResume = false;  // a finger was lifted while frozen: level out on the resume
    GameBackground background;
    int playerId = 0;
    int gameState = kStateRunning;
    // The last boss has died: the stage is won, whatever happens to the plane from then on.
    bool stageWon = false;
    int elapsedSeconds = 0;
    Player* player = nullptr;  // child of this layer (tag 900) while it exists
    s2d::Rect enemyKeepRect;
    s2d::Rect bulletKeepRect;
    EnemyManager* enemyManager = nullptr;  // owned: deleted with the layer
    bool touchOnCache = true;
};
