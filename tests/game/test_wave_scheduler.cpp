// Wave scheduler sequencing against a fake battle: time points, staggered delays, the
// counter gate, -1 time points, short and overlong waves, the boss look-ahead, warning and
// boss phase, and boss mode.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "game/gameplay/WaveScheduler.h"
#include "game/gameplay/WaveSchedulerDelegate.h"
#include "scene2d/core/Log.h"

namespace {
struct Stage {
    std::vector<TriggerInfo> triggers;
    std::vector<EnemyParams_1> enemies;

    // A trigger releasing `n` new records of the given kind (all counted to group 0).
    Stage& wave(int n, int kind = 0, int conditions = 0) {
        TriggerInfo t;
        t.wave_enemy_count = n;
        t.group[0].g_enemy_count = n;
        t.trigger_conditions = conditions;
        triggers.push_back(t);
        for (int i = 0; i < n; ++i) {
            EnemyParams_1 e;
            e.enemy_kind = kind;
            e.enemy_type = kind == 0 ? 1 : 900 + static_cast<int>(enemies.size());
            e.born_x = 10 * static_cast<int>(enemies.size());
            e.born_y = -5;
            enemies.push_back(e);
        }
        return *this;
    }
};

class FakeBattle : public WaveSchedulerDelegate {
public:
    struct Load {
        int step;
        int index;
        float x, y, delay;
    };
    explicit FakeBattle(const Stage& stage) : stage_(stage), active(stage.enemies.size(), true) {}

    void loadEnemy(int index, float x, float y, int unused, float delay) override {
        EXPECT_EQ(unused, 0);
        loads.push_back({step, index, x, y, delay});
        placed.push_back(index);
    }
    bool isEnemyActive(int index) override {
        return index >= 0 && index < static_cast<int>(active.size()) &&
               active[static_cast<size_t>(index)];
    }
    bool findPlacedBoss(int* bossId) override {
        bool found = false;
        for (int i : placed) {
            const EnemyParams_1& e = stage_.enemies[static_cast<size_t>(i)];
            if (active[static_cast<size_t>(i)] && e.enemy_kind == 1) {
                *bossId = e.enemy_type;
                found = true;
            }
        }
        return found;
    }
    void startBossWarning() override { warnings.push_back(step); }
    void showBossBar() override { ++barShows; }

    // The boss's death clears the field: every placed enemy becomes inactive.
    void killAll() {
        for (int i : placed) active[static_cast<size_t>(i)] = false;
    }
    // Loads made at `s`.
    std::vector<int> loadedAt(int s) const {
        std::vector<int> out;
        for (const Load& l : loads)
            if (l.step == s) out.push_back(l.index);
        return out;
    }

    const Stage& stage_;
    std::vector<bool> active;
    std::vector<Load> loads;
    std::vector<int> placed;
    std::vector<int> warnings;
    int barShows = 0;
    int step = 0;
};

struct SchedulerRun {
    SchedulerRun(const Stage& s, const std::vector<int>& times,
                 const std::vector<int>& bossCounts = {}, int style = 0)
        : battle(s),
          scheduler(&s.triggers, &s.enemies, static_cast<int>(s.triggers.size()), times, bossCounts,
                    style, &battle) {}
    // Runs steps up to and including step `last` (steps are numbered from 1).
    void until(int last) {
        while (battle.step < last) {
            ++battle.step;
            scheduler.triggerTimer();
        }
    }
    s2d::LogCapture quiet;  // the scheduler logs every release
    FakeBattle battle;
    WaveScheduler scheduler;
};
}  // namespace

TEST(WaveScheduler, ReleasesEachTriggerOnItsTimePoint) {
    Stage s;
    s.wave(2).wave(1);
    SchedulerRun r(s, {60, 30});
    r.until(59);
    EXPECT_TRUE(r.battle.loads.empty());
    r.until(60);
    EXPECT_EQ(r.battle.loadedAt(60), (std::vector<int>{0, 1}));
    EXPECT_EQ(r.scheduler.getTriggerNum(), 1);
    EXPECT_EQ(r.scheduler.getEnemyAppearCount(), 2);
    EXPECT_EQ(r.scheduler.getEnemyCurrentNum(), 1);
    r.until(90);
    EXPECT_EQ(r.battle.loadedAt(90), (std::vector<int>{2}));
    ASSERT_EQ(r.battle.loads.size(), 3u);
    EXPECT_FLOAT_EQ(r.battle.loads[2].x, 20.0f);
    EXPECT_FLOAT_EQ(r.battle.loads[2].y, -5.0f);
    // After the last trigger the counter stays at 0.
    r.until(200);
    EXPECT_EQ(r.scheduler.getTriggerNum(), 2);
    EXPECT_EQ(r.scheduler.waveCounter(), 0);
    EXPECT_EQ(r.battle.loads.size(), 3u);
}

TEST(WaveScheduler, DelaysCountThroughTheWholeWave) {
    struct Case {
        int n;
        int count[3];
        float born[3];
        std::vector<float> delays;
    };
    const Case cases[] = {
        {5, {3, 2, 0}, {0.5f, 1.0f, 0}, {0, 0.5f, 1.0f, 3.0f, 4.0f}},
        {4, {1, 1, 1}, {1, 2, 3}, {0, 2, 6, 0}},  // past the group counts: no delay
        {3, {0, 0, 3}, {9, 9, 0.25f}, {0, 0.25f, 0.5f}},
        // Group counts from a damaged file: their sums do not overflow.
        {3, {1, INT_MAX, INT_MAX}, {0.5f, 1, 2}, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        Stage s;
        s.wave(c.n);
        for (int g = 0; g < 3; ++g) {
            s.triggers[0].group[g].g_enemy_count = c.count[g];
            s.triggers[0].group[g].g_enemy_born_time = c.born[g];
        }
        SchedulerRun r(s, {1});
        r.until(1);
        ASSERT_EQ(r.battle.loads.size(), c.delays.size());
        for (size_t j = 0; j < c.delays.size(); ++j)
            EXPECT_FLOAT_EQ(r.battle.loads[j].delay, c.delays[j]) << "case n=" << c.n << " j=" << j;
    }
}

TEST(WaveScheduler, GateHoldsWhileAnyReleasedEnemyIsActive) {
    Stage s;
    s.wave(1).wave(1).wave(1, 0, 1).wave(1);
    SchedulerRun r(s, {10, 10, 10, 10});
    r.until(30);
    EXPECT_EQ(r.scheduler.getTriggerNum(), 3);
    // Enemies 1 and 2 are gone; enemy 0, from trigger 0, still stands on screen.
    r.battle.active[1] = r.battle.active[2] = false;
    r.until(500);
    EXPECT_EQ(r.scheduler.waveCounter(), 0);
    EXPECT_EQ(r.battle.loads.size(), 3u);
    r.battle.active[0] = false;
    r.until(509);
    EXPECT_EQ(r.battle.loads.size(), 3u);
    r.until(510);
    EXPECT_EQ(r.battle.loadedAt(510), (std::vector<int>{3}));
}

TEST(WaveScheduler, GateOnlyLooksAtTheTriggerReleasedLast) {
    Stage s;
    s.wave(1, 0, 1).wave(1).wave(1);
    SchedulerRun r(s, {10, 10, 10});
    r.until(10);  // trigger 0's gate applies now, enemy 0 is active
    r.until(100);
    EXPECT_EQ(r.battle.loads.size(), 1u);
    r.battle.active[0] = false;
    r.until(110);
    EXPECT_EQ(r.battle.loads.size(), 2u);
    r.battle.active[0] = true;  // trigger 1 has no gate: its successor fires on time
    r.until(120);
    EXPECT_EQ(r.battle.loads.size(), 3u);
}

TEST(WaveScheduler, MinusOneStopsThatTriggerAndAllLaterOnes) {
    Stage s;
    for (int i = 0; i < 8; ++i) s.wave(1);
    SchedulerRun r(s, {5, 5, 5, 5, 5, -1, 5, 5});
    r.until(2000);
    EXPECT_EQ(r.battle.loads.size(), 5u);
    EXPECT_EQ(r.scheduler.getTriggerNum(), 5);
}

TEST(WaveScheduler, MissingTimePointsNeverFire) {
    Stage s;
    s.wave(1).wave(1);
    SchedulerRun r(s, {});
    r.until(1000);
    EXPECT_TRUE(r.battle.loads.empty());
}

TEST(WaveScheduler, ShortWaveCountLeavesRecordsForTheNextTrigger) {
    Stage s;
    s.wave(5).wave(2);
    s.triggers[0].wave_enemy_count = 3;
    SchedulerRun r(s, {4, 4});
    r.until(4);
    EXPECT_EQ(r.battle.loadedAt(4), (std::vector<int>{0, 1, 2}));
    r.until(8);
    EXPECT_EQ(r.battle.loadedAt(8), (std::vector<int>{3, 4}));
}

TEST(WaveScheduler, WavePastTheEndOfTheListStopsAtTheLastRecord) {
    Stage s;
    s.wave(4);
    s.triggers[0].wave_enemy_count = 10;
    SchedulerRun r(s, {3});
    r.until(3);
    EXPECT_EQ(r.battle.loadedAt(3), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(r.scheduler.getEnemyAppearCount(), 4);
}

TEST(WaveScheduler, StageOneBossPhase) {
    // Trigger 1 holds the first boss; stage 1 gives it two triggers (its own and one more).
    Stage s;
    s.wave(1).wave(2, 1).wave(1).wave(1).wave(1).wave(1, 1);
    s.enemies[2].enemy_kind = 0;  // trigger 1 = the boss and one escort
    SchedulerRun r(s, {50, 230, 100, 100, 50, 230}, {2, 5});

    r.until(50);  // trigger 0; the look-ahead sees the boss in trigger 1
    EXPECT_TRUE(r.scheduler.bossWaveNext());
    EXPECT_EQ(r.scheduler.getTriggerNum(), 1);

    r.until(250);  // the counter towards trigger 1 reaches 200
    EXPECT_EQ(r.battle.warnings, (std::vector<int>{250}));

    r.until(280);  // trigger 1 fires; the boss is found in the same step
    EXPECT_EQ(r.battle.loadedAt(280), (std::vector<int>{1, 2}));
    EXPECT_TRUE(r.scheduler.bossPresent());
    EXPECT_EQ(r.scheduler.bossId(), 901);
    EXPECT_EQ(r.battle.barShows, 1);
    EXPECT_EQ(r.scheduler.getTriggerNum(), 2);
    EXPECT_FALSE(r.scheduler.bossWavesDone());

    r.until(380);  // trigger 2: the boss's count is used up
    EXPECT_EQ(r.battle.loadedAt(380), (std::vector<int>{3}));
    EXPECT_TRUE(r.scheduler.bossWavesDone());
    EXPECT_EQ(r.scheduler.getTriggerNum(), 3);

    r.until(480);  // trigger 3 is released but held
    EXPECT_EQ(r.battle.loadedAt(480), (std::vector<int>{4}));
    EXPECT_EQ(r.scheduler.getTriggerNum(), 3);
    EXPECT_TRUE(r.scheduler.waveFired());

    r.until(3000);  // nothing else fires; the warning replays when the counter passes 200
    EXPECT_EQ(r.battle.loads.size(), 5u);
    EXPECT_EQ(r.battle.warnings, (std::vector<int>{250, 580}));
    EXPECT_GT(r.battle.barShows, 2000);

    // The boss dies (the battle clears the field); the next step moves past the held
    // trigger and looks ahead to the second boss in trigger 5.
    r.battle.killAll();
    r.scheduler.onBossDead();
    EXPECT_EQ(r.scheduler.bossIndex(), 1);
    r.until(3001);
    EXPECT_EQ(r.scheduler.getTriggerNum(), 4);
    EXPECT_FALSE(r.scheduler.bossWaveNext());
    r.until(3051);
    EXPECT_EQ(r.battle.loadedAt(3051), (std::vector<int>{5}));
    EXPECT_TRUE(r.scheduler.bossWaveNext());
    r.until(3051 + 230);
    EXPECT_TRUE(r.scheduler.bossPresent());
    EXPECT_EQ(r.scheduler.bossId(), 906);
    EXPECT_EQ(r.scheduler.getTriggerNum(), 6);
    EXPECT_FALSE(r.scheduler.bossWavesDone());  // the second boss has five triggers
}

TEST(WaveScheduler, BossWithoutTableEntryAdvancesOnlyItsOwnTrigger) {
    Stage s;
    s.wave(1).wave(1, 1).wave(1).wave(1);
    SchedulerRun r(s, {10, 10, 10, 10}, {});
    r.until(20);
    EXPECT_TRUE(r.scheduler.bossPresent());
    EXPECT_TRUE(r.scheduler.bossWavesDone());
    r.until(100);
    EXPECT_EQ(r.battle.loads.size(), 3u);  // trigger 2 released and held
    EXPECT_EQ(r.scheduler.getTriggerNum(), 2);
}

TEST(WaveScheduler, BossModeWarnsBeforeTheFirstTrigger) {
    Stage s;
    s.wave(1, 1).wave(1);
    SchedulerRun r(s, {230, 60}, {6}, 1);
    EXPECT_TRUE(r.scheduler.bossWaveNext());
    r.until(200);
    EXPECT_EQ(r.battle.warnings, (std::vector<int>{200}));
    r.until(230);
    EXPECT_TRUE(r.scheduler.bossPresent());
    EXPECT_EQ(r.scheduler.getTriggerNum(), 1);
}

TEST(WaveScheduler, BossWaveWithoutABossKeepsSearching) {
    // A nonzero kind other than 1 marks a boss wave but makes no boss: the trigger stays
    // fired and the search repeats every step.
    Stage s;
    s.wave(1).wave(1, 2).wave(1);
    SchedulerRun r(s, {10, 10, 10}, {2});
    r.until(1000);
    EXPECT_EQ(r.battle.loads.size(), 2u);
    EXPECT_EQ(r.scheduler.getTriggerNum(), 1);
    EXPECT_FALSE(r.scheduler.bossPresent());
}
