#pragma once
// The wave scheduler (triggerTimer): counts frames towards the current trigger's time point,
// releases the trigger's enemies with staggered delays, waits on the counter gate, looks
// ahead for a boss wave, and runs the boss phase (a warning at frame 200, a fixed number of
// triggers during the fight, then a hold until the boss dies). Works on the stage's records
// and calls out through WaveSchedulerDelegate. Frames, not seconds: one step per battle
// update while play runs. Main thread.
#include <vector>

#include "game/gameplay/EnemyParams.h"
#include "game/gameplay/TriggerInfo.h"

class WaveSchedulerDelegate;

class WaveScheduler {
public:
    static constexpr int kWarningFrame = 200;  // counter value that starts the boss warning

    // `triggers` and `enemies` are the stage's records (not owned; they must outlive the
    // scheduler). `triggerTimes` from the stage script (a missing entry never fires);
    // `bossWaveCounts` per boss; game style 1 (boss mode) starts with a boss wave coming.
    WaveScheduler(const std::vector<TriggerInfo>* triggers,
                  const std::vector<EnemyParams_1>* enemies, int triggerCount,
                  const std::vector<int>& triggerTimes, const std::vector<int>& bossWaveCounts,
                  int gameStyle, WaveSchedulerDelegate* delegate);

    // One scheduler step.
    void triggerTimer();
    // Whether the counter may advance this frame under trigger `trigger`'s gate.
    bool getIsAddTimer(int trigger) const;
    // The current boss died: clears the boss phase and counts the boss.
    void onBossDead();

    int getTriggerNum() const { return triggerIndex_; }
    int getEnemyAppearCount() const { return appearCount_; }
    void setEnemyAppearCount(int n) { appearCount_ = n; }
    int getEnemyCurrentNum() const { return currentNum_; }
    void setEnemyCurrentNum(int n) { currentNum_ = n; }
    int waveCounter() const { return waveCounter_; }
    bool waveFired() const { return waveFired_; }
    bool bossWaveNext() const { return bossWaveNext_; }
    bool bossPresent() const { return bossPresent_; }
    int bossId() const { return bossId_; }
    int bossIndex() const { return bossIndex_; }
    bool bossWavesDone() const { return bossWavesDone_; }
    // Time point of trigger `t`; -1 for a trigger without one.
    int timePoint(int t) const;

private:
    const TriggerInfo* trigger(int t) const;
    void release(const TriggerInfo& t);
    void lookAhead();

    const std::vector<TriggerInfo>* triggers_;
    const std::vector<EnemyParams_1>* enemies_;
    WaveSchedulerDelegate* delegate_;
    int triggerCount_;
    std::vector<int> triggerTimes_;
    std::vector<int> bossWaveCounts_;

    int waveCounter_ = 0;
    int triggerIndex_ = 0;
    bool waveFired_ = false;
    int appearCount_ = 0;
    int currentNum_ = 0;
    bool bossWaveNext_;
    bool bossPresent_ = false;
    int bossId_ = 0;
    int bossIndex_ = 0;
    bool bossWavesDone_ = false;
};
