#include "game/gameplay/WaveScheduler.h"

#include <algorithm>
#include <string>

#include "game/gameplay/WaveSchedulerDelegate.h"
#include "scene2d/core/Log.h"

namespace {
const TriggerInfo kEmptyTrigger;
}

WaveScheduler::WaveScheduler(const std::vector<TriggerInfo>* triggers,
                             const std::vector<EnemyParams_1>* enemies, int triggerCount,
                             const std::vector<int>& triggerTimes,
                             const std::vector<int>& bossWaveCounts, int gameStyle,
                             WaveSchedulerDelegate* delegate)
    : triggers_(triggers),
      enemies_(enemies),
      delegate_(delegate),
      triggerCount_(triggerCount),
      triggerTimes_(triggerTimes),
      bossWaveCounts_(bossWaveCounts),
      bossWaveNext_(gameStyle == 1) {
    s2d::assertLog(triggers_ && enemies_ && delegate_,
                   "WaveScheduler needs the trigger list, the enemy list and a delegate");
}

const TriggerInfo* WaveScheduler::trigger(int t) const {
    if (!triggers_ || t < 0 || t >= static_cast<int>(triggers_->size())) return nullptr;
    return &(*triggers_)[static_cast<size_t>(t)];
}

int WaveScheduler::timePoint(int t) const {
    if (t < 0 || t >= static_cast<int>(triggerTimes_.size())) return -1;
    return triggerTimes_[static_cast<size_t>(t)];
}

bool WaveScheduler::getIsAddTimer(int t) const {
    const TriggerInfo* info = trigger(t);
    if (!info || info->trigger_conditions != 1) return true;
    if (!delegate_ || !enemies_) return true;
    // Every enemy released so far counts, not only those of trigger t.
    const int released = std::min(appearCount_, static_cast<int>(enemies_->size()));
    return !delegate_->anyEnemyActive(released);
}

void WaveScheduler::release(const TriggerInfo& t) {
    const int n = std::max(0, t.wave_enemy_count);
    // Group counts come from the file: their sums are taken in 64 bits.
    const long long c0 = t.group[0].g_enemy_count;
    const long long c1 = c0 + t.group[1].g_enemy_count;
    const long long c2 = c1 + t.group[2].g_enemy_count;
    const float b0 = t.group[0].g_enemy_born_time;
    const float b1 = t.group[1].g_enemy_born_time;
    const float b2 = t.group[2].g_enemy_born_time;
    const int first = appearCount_;
    const int size = enemies_ ? static_cast<int>(enemies_->size()) : 0;
    std::string delays;
    for (int j = 0; j < n; ++j) {
        const int index = first + j;
        if (index >= size) break;  // the wave reaches past the list: stop at the last record
        // j counts through the whole wave: the first enemy of group 1 waits c0 * b1.
        float delay = 0.0f;
        const float fj = static_cast<float>(j);
        if (j < c0) {
            delay = fj * b0;
        } else if (j < c1) {
            delay = fj * b1;
        } else if (j < c2) {
            delay = fj * b2;
        }
        currentNum_ = index;
        const EnemyParams_1& e = (*enemies_)[static_cast<size_t>(index)];
        if (delegate_) {
            delegate_->loadEnemy(index, static_cast<float>(e.born_x), static_cast<float>(e.born_y),
                                 0, delay);
        }
        delays += " " + std::to_string(delay);
    }
    appearCount_ = std::max(
        first, static_cast<int>(std::min<long long>(static_cast<long long>(first) + n, size)));
    waveFired_ = true;
    s2d::log("mTriggerPoint %d 触发trigger %d 目前共出现敌人个数 %d enemyCountWave %d fDelayTime%s",
             waveCounter_, triggerIndex_, appearCount_, n, delays.c_str());
}

void WaveScheduler::lookAhead() {
    const int size = enemies_ ? static_cast<int>(enemies_->size()) : 0;
    bool boss = false;
    if (currentNum_ + 1 < size) {
        const TriggerInfo* next = trigger(triggerIndex_);
        const long long n = next ? next->wave_enemy_count : 0;
        for (int i = appearCount_; i < appearCount_ + n && i < size; ++i) {
            if ((*enemies_)[static_cast<size_t>(i)].enemy_kind != 0) boss = true;
        }
    }
    bossWaveNext_ = boss;
}

void WaveScheduler::triggerTimer() {
    if (triggerIndex_ >= triggerCount_) {
        waveCounter_ = 0;
        return;
    }
    // The gate is the one of the trigger released last (trigger 0's before the first).
    const bool advance = getIsAddTimer(triggerIndex_ > 0 ? triggerIndex_ - 1 : 0);
    if (advance) ++waveCounter_;

    const int point = timePoint(triggerIndex_);
    if (waveCounter_ == kWarningFrame && point != -1 && bossWaveNext_ && delegate_) {
        delegate_->startBossWarning();
    }
    if (point != -1 && waveCounter_ == point) {
        const TriggerInfo* t = trigger(triggerIndex_);
        release(t ? *t : kEmptyTrigger);
    }
    if (!waveFired_) return;

    if (!bossPresent_ && bossWaveNext_) {
        // The boss wave has fired: find the boss among the placed enemies (again next frame
        // if it is not there yet).
        int id = 0;
        if (delegate_ && delegate_->findPlacedBoss(&id)) {
            bossId_ = id;
            bossPresent_ = true;
        }
    } else if (!bossPresent_) {
        waveCounter_ = 0;
        if (advance) ++triggerIndex_;
        waveFired_ = false;
        lookAhead();
        return;
    }
    if (!bossPresent_) return;

    if (delegate_) delegate_->showBossBar();
    if (bossWavesDone_) return;  // hold the released trigger until the boss dies
    waveCounter_ = 0;
    ++triggerIndex_;
    waveFired_ = false;
    // A boss without an entry in the table advances only its own trigger.
    if (bossIndex_ >= 0 && bossIndex_ < static_cast<int>(bossWaveCounts_.size())) {
        if (--bossWaveCounts_[static_cast<size_t>(bossIndex_)] <= 0) bossWavesDone_ = true;
    } else {
        bossWavesDone_ = true;
    }
}

void WaveScheduler::onBossDead() {
    bossPresent_ = false;
    bossWaveNext_ = false;
    bossWavesDone_ = false;
    ++bossIndex_;
}
