#include "game/gameplay/StageCheck.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "game/gameplay/EnemyPaths.h"
#include "game/gameplay/StageScript.h"
#include "game/gameplay/WaveScheduler.h"
#include "game/gameplay/WaveSchedulerDelegate.h"
#include "scene2d/core/Geometry.h"

namespace {

// The design screen: an enemy is hurt only while it is on it.
const s2d::Rect kScreen(0, 0, 480, 800);
// Frames the dry run may take in all (hours of play; a stage takes minutes).
constexpr long kMostFrames = 1000000;

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* fmt, ...) {
    char line[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(line, sizeof line, fmt, args);
    va_end(args);
    return line;
}

// The battle as the dry run sees it: released enemies leave at once, a boss waits to fall.
class DryRun : public WaveSchedulerDelegate {
public:
    explicit DryRun(const std::vector<EnemyParams_1>& enemies)
        : enemies_(enemies), placed_(enemies.size(), false), fallen_(enemies.size(), false) {}

    void loadEnemy(int index, float, float, int, float) override {
        if (index < 0 || index >= static_cast<int>(enemies_.size())) return;
        placed_[static_cast<size_t>(index)] = true;
        ++releases;
    }
    bool isEnemyActive(int) override { return false; }
    bool anyEnemyActive(int) override { return false; }  // asked every step of the dry run
    bool findPlacedBoss(int* bossId) override {
        bool found = false;
        for (size_t i = 0; i < enemies_.size(); ++i) {
            if (!placed_[i] || fallen_[i] || enemies_[i].enemy_kind != 1) continue;
            boss = static_cast<int>(i);  // the last one placed is the current boss
            if (bossId) *bossId = enemies_[i].enemy_type;
            found = true;
        }
        return found;
    }
    void startBossWarning() override {}
    void showBossBar() override {}

    // A boss without a path stays where it is born: off the screen it is never hurt.
    bool canBeHit(int i) const {
        const EnemyParams_1& e = enemies_[static_cast<size_t>(i)];
        return !EnemyPaths::staysWhereBorn(e.enemy_move_type, e.enemy_speed) ||
               kScreen.containsPoint(
                   s2d::Vec2(static_cast<float>(e.born_x), static_cast<float>(e.born_y)));
    }
    void fall(int i) { fallen_[static_cast<size_t>(i)] = true; }
    bool placed(int i) const { return placed_[static_cast<size_t>(i)]; }

    long releases = 0;
    int boss = -1;  // the boss the scheduler found last

private:
    const std::vector<EnemyParams_1>& enemies_;
    std::vector<bool> placed_;
    std::vector<bool> fallen_;
};

// Why the dry run stopped where it did.
std::string reasonAt(const StageData& s, const WaveScheduler& sched, const DryRun& run,
                     int fallen) {
    const std::vector<EnemyParams_1>& enemies = *s.enemies;
    if (sched.bossPresent() && run.boss >= 0 && !run.canBeHit(run.boss)) {
        const EnemyParams_1& b = enemies[static_cast<size_t>(run.boss)];
        return format(
            "the boss of type %d has no path it can fly (enemy_move_type %d, enemy_speed %d) "
            "and is born off the screen at (%d, %d): it can never be hit",
            b.enemy_type, b.enemy_move_type, b.enemy_speed, b.born_x, b.born_y);
    }
    const int t = sched.getTriggerNum();
    if (t < s.triggerCount) {
        const int point = sched.timePoint(t);
        if (point < 0)
            return format(
                "trigger %d never fires (%s getPoints gave time%d = %d), nor any after it", t,
                s.scriptFile.c_str(), t, point);
        if (point > StageScript::kLongestWait)
            return format("trigger %d waits %d frames (%s getPoints time%d)", t, point,
                          s.scriptFile.c_str(), t);
        if (sched.waveFired() && sched.bossWaveNext() && !sched.bossPresent()) {
            for (size_t i = 0; i < enemies.size(); ++i) {
                const EnemyParams_1& e = enemies[i];
                if (run.placed(static_cast<int>(i)) && e.enemy_kind != 0 && e.enemy_kind != 1)
                    return format(
                        "trigger %d counts as a boss wave (an enemy of type %d has enemy_kind %d) "
                        "but brings no boss: the waves stop there",
                        t, e.enemy_type, e.enemy_kind);
            }
            return format("trigger %d of %s is awaited as a boss wave but brings no boss", t,
                          s.waveFile.c_str());
        }
        return format("the waves of %s stop at trigger %d", s.waveFile.c_str(), t);
    }
    int placedBosses = 0;
    for (size_t i = 0; i < enemies.size(); ++i)
        if (run.placed(static_cast<int>(i)) && enemies[i].enemy_kind == 1) ++placedBosses;
    return format(
        "the waves of %s bring %d of the %d bosses %s asks for (getBossTotal) to a fight (%d "
        "bosses placed; one released outside its boss wave is never fought)",
        s.waveFile.c_str(), fallen, s.bossTotal, s.scriptFile.c_str(), placedBosses);
}

}  // namespace

std::string StageCheck::whyUnwinnable(const StageData& s) {
    if (!s.triggers || !s.enemies) return std::string();
    if (s.triggerCount <= 0)
        return s.scriptFile + " gives the stage no triggers (getTriggerPointCount)";
    if (s.bossTotal <= 0)
        return s.scriptFile + " gives the stage no bosses (getBossTotal): no boss can end it";
    if (!s.hasTimePoints) return s.scriptFile + " gives no time points (getPoints)";

    DryRun run(*s.enemies);
    WaveScheduler sched(s.triggers, s.enemies, s.triggerCount, s.triggerTimes, s.bossWaveCounts,
                        s.gameStyle, &run);
    int longest = 0;  // the longest wait of any trigger, in frames
    for (int t : s.triggerTimes)
        longest = std::max(longest, std::min(t, StageScript::kLongestWait));
    // No release and no trigger passed for longer than any trigger waits (and a boss
    // warning): stuck.
    const long patience = longest + 2L * WaveScheduler::kWarningFrame + 2;
    int fallen = 0;
    long idle = 0;
    for (long frame = 0; frame < kMostFrames && idle <= patience; ++frame) {
        const long before = run.releases;
        const int trigger = sched.getTriggerNum();
        sched.triggerTimer();
        const bool moved = run.releases != before || sched.getTriggerNum() != trigger;
        idle = moved ? 0 : idle + 1;
        if (sched.timePoint(sched.getTriggerNum()) > StageScript::kLongestWait &&
            sched.getTriggerNum() < s.triggerCount)
            break;
        // A boss falls once its fight holds the waves, or once nothing more can come during it.
        const bool fightOver =
            sched.bossWavesDone() || idle > longest + 1 || sched.getTriggerNum() >= s.triggerCount;
        if (sched.bossPresent() && run.boss >= 0 && fightOver && run.canBeHit(run.boss)) {
            run.fall(run.boss);
            run.boss = -1;
            sched.onBossDead();
            idle = 0;
            if (++fallen == s.bossTotal) return std::string();
        }
        if (!sched.bossPresent() && sched.getTriggerNum() >= s.triggerCount && idle > 1) break;
        if (frame + 1 == kMostFrames) return std::string();  // too long to judge: no claim
    }
    return reasonAt(s, sched, run, fallen);
}
