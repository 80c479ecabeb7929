#pragma once
// The game's progress and preferences, the run-time figures of the running stage, the audio
// wrappers and the upgrade-attribute table.
//
// Persistent values live in s2d::Settings; every getter reads its key with the key's
// default, refreshes its cache field and returns it; every setter writes the cache and the
// key and flushes, except updateHPMax and updateLevelSuccess*, which reach the file with the
// next flush. What a flush writes through, before the game goes on, is decided here for the
// whole game (isWriteThroughKey); every other change reaches the disk within half a second. All
// sound of the game goes through the audio wrappers here, which read the "audio_on" / "effect_on"
// switches from the store on every call. Main thread only.
#include <string>
#include <vector>

#include "game/constants/GlobalLists.h"
#include "game/constants/UpgradeInfo.h"
#include "scene2d/core/Ref.h"
#include "scene2d/core/SafeInt.h"

class TiXmlElement;

class Config : public s2d::Ref {
public:
    static constexpr int kSkillCount = 5;  // upgradeable attributes, keys "skill_update_0..4"
    static constexpr int kStageCount = 8;  // stages, keys "level_success_1..8"

    // The singleton, made on first call and kept for the whole process.
    static Config* sharedConfig();

    // Reports a second instance through the assertion log and goes on (tests make their own).
    // Tells the settings store which keys it writes through.
    Config();
    // Releases the three shared unit lists.
    ~Config() override;

    // The keys whose changes a flush writes through, waiting for the disk: the upgrade levels
    // (a purchase, with the crystals it cost), the stage unlocks, the ratings and the tutorial
    // flags. The rest (crystals picked up, charges, lives, the chosen plane and stage, the
    // sound switches) change in play, where no frame may wait: they are coalesced.
    static bool isWriteThroughKey(const std::string& key);

    // Start-up: loads the attribute table, derives the rampage duration and the crystal
    // bonus, unlocks stage 0 ("open_pass_0" = true, flushed), clears the stage result.
    void initGameConfig();
    // Battle set-up: score 0, lives from the store, kill count 0.
    void resetConfig();

    // --- persistent values ---
    int getLifeCount();
    // Stored lives minus n, never below 0; flushed.
    void subLifeCount(int n);
    void addLifeCount(int n);

    bool getAudioState();
    void updateAudioState(bool on);
    bool getEffectState();
    void updateEffectState(bool on);
    bool getTouchState();

    int getDiamondCount();
    // Adds delta to the stored crystal total (no clamping: the total may go negative).
    void updateDiamondCount(int delta);
    int getPassDiaCount();
    void updatePassDiaCount(int value);

    // Level 0 ... 6 of attribute i (0 ... 4); any other i gives 0 and reads nothing.
    int getSkillUpgrade(int i);
    // Raises the level last read by getSkillUpgrade(i) by one and stores it (i 0 ... 4);
    // flushes for every i. Read the level first.
    void updateSkillUpgrade(int i);

    int getHPMax();
    void updateHPMax(int value);  // not flushed

    // Best rating of stage 1 ... 8 (1 best, 0 never cleared); other stages give 0.
    int getLevelSuccess(int stage);
    void updateLevelSuccess(int stage, int value);  // not flushed
    int getLevelSuccess1() { return getLevelSuccess(1); }
    int getLevelSuccess2() { return getLevelSuccess(2); }
    int getLevelSuccess3() { return getLevelSuccess(3); }
    int getLevelSuccess4() { return getLevelSuccess(4); }
    int getLevelSuccess5() { return getLevelSuccess(5); }
    int getLevelSuccess6() { return getLevelSuccess(6); }
    int getLevelSuccess7() { return getLevelSuccess(7); }
    int getLevelSuccess8() { return getLevelSuccess(8); }
    void updateLevelSuccess1(int v) { updateLevelSuccess(1, v); }
    void updateLevelSuccess2(int v) { updateLevelSuccess(2, v); }
    void updateLevelSuccess3(int v) { updateLevelSuccess(3, v); }
    void updateLevelSuccess4(int v) { updateLevelSuccess(4, v); }
    void updateLevelSuccess5(int v) { updateLevelSuccess(5, v); }
    void updateLevelSuccess6(int v) { updateLevelSuccess(6, v); }
    void updateLevelSuccess7(int v) { updateLevelSuccess(7, v); }
    void updateLevelSuccess8(int v) { updateLevelSuccess(8, v); }

    int getPassindex();
    void updatePassIndex(int value);
    int getSkillCount();
    void updateSkillCount(int value);
    int getSafeCount();
    void updateSafeCount(int value);
    // Rampage duration in seconds.
    int getBaoZouTimer();
    void updateBaoZouTimer(int seconds);
    // Crystal bonus in per cent.
    int getExtraDiamond();
    void updateExtraDiamond(int percent);
    // 0 stage mode, 1 boss mode, -1 not chosen yet.
    int getGameStyle();
    void updateGameStyle(int style);

    // --- run-time values of the running stage (not persisted) ---
    int getScoreValue() const { return score; }
    void setScoreValue(int delta) { score = s2d::addClamped(score, delta); }  // adds
    int getPlayerHp() const { return playerHp; }
    void updatePlayerHp(int hp) { playerHp = hp; }
    int getTimer() const { return timer; }
    void updateTimer(int seconds) { timer = seconds; }
    // -1 none yet, 0 victory, 1 failure.
    int getGameResult() const { return gameResult; }
    void updateGameResult(int result) { gameResult = result; }
    int getKillEnemyCount() const { return killEnemyCount; }
    void updateKillEnemyCount(int delta) {  // adds
        killEnemyCount = s2d::addClamped(killEnemyCount, delta);
    }

    // The battle's shared unit lists (owned here).
    GlobalLists& getGlobalLists() { return globalLists; }

    // --- audio wrappers ---
    // Nothing with "audio_on" off or while music already plays (stop it first to change).
    void playBackgroundMusic(const std::string& path, bool loop);
    // Once, not looped, when "effect_on" is on.
    void playEffect(const std::string& path);
    void playButtonSound();
    void preLoadBackgroundMusic(const std::string& path);
    void preLoadEffect(const std::string& path);
    void unloadEffect(const std::string& path);
    // Whatever the switches.
    void pauseBackgroundMusic();
    void pauseAllEffects();
    // Only when the matching switch is on.
    void resumeBackgroundMusic();
    void resumeEffects();
    // Stops the music, keeping its data loaded.
    void stopBackground();
    void stopAllEffects();

    // --- the upgrade-attribute table ---
    // Reads "scripts/attribute_conf.d" and fills the table with the elements a_id_0 ... a_id_4
    // found in it. A missing file or root leaves the table empty.
    void initUpgradeParams();
    // Parses `data` and appends the record of the first element "a_id_<index>" under the root
    // "Attributes". Returns whether a record was appended.
    bool initAttributesXML(const std::string& data, int index);
    // A copy of the table, in element order.
    std::vector<UpgradeInfo> getWeaponBoxUpgradeInfos() const { return upgradeInfos; }
    // Stores "baozou_timer": 3 s raised by the rampage attribute's current level.
    void initBaoZouParams();
    // Stores "extra_diamond": the crystal-bonus attribute's raw value at its current level.
    void initExtraDiamond();
    // Special-attack duration in seconds for the attributes `infos` (the battle passes its
    // own copy): 3 at level 0, raised by the special-attack attribute's level, 0 for a level
    // outside 0 ... 6.
    int getBishaLastT(const std::vector<UpgradeInfo>& infos);
    int getBishaLastT() { return getBishaLastT(upgradeInfos); }

    // Level 1 ... 6: the value of entry level - 1 truncated toward zero; else -1.
    static int getLevelValue(const UpgradeInfo& info, int level);
    // type 0: base + value * base / 100; type 1: base + value; else -1. A result of -1 is
    // reported through the assertion log.
    static int getUpgradeValue(int type, int value, int base);
    // The first record with that a_style, or null (transient: do not store).
    static const UpgradeInfo* findUpgradeInfoByStyle(const std::vector<UpgradeInfo>& infos,
                                                     int style);

private:
    int score = 0;
    int lifeCount = 1;
    int playerHp = 0;
    bool audioOn = true;
    bool effectOn = true;
    bool touchOn = true;
    int diamondCount = 0;
    int skillUpgrade[kSkillCount] = {0, 0, 0, 0, 0};
    int timer = 0;
    int gameResult = -1;
    int hpMax = 0;
    int levelSuccess[kStageCount] = {0, 0, 0, 0, 0, 0, 0, 0};
    int passIndex = 1;
    int passDiamondCount = 0;
    int skillCount = 2;
    int safeCount = 2;
    // Appends the record of the first element "a_id_<index>" under the table's root.
    bool readAttribute(const TiXmlElement* root, int index);
    std::vector<UpgradeInfo> upgradeInfos;
    int baoZouTimer = 3;
    int extraDiamond = 0;
    int killEnemyCount = 0;
    int gameStyle = 0;
    GlobalLists globalLists;
};
