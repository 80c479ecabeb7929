// The set-up check of a stage's data: the wave scheduler run dry over small stages built in
// memory, each damaged in one way, and the reason it gives (empty: the stage can be won).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/gameplay/StageCheck.h"
#include "game/gameplay/StageScript.h"
#include "scene2d/core/Log.h"

namespace {

// Three triggers a second apart: two ordinary enemies, the boss, one more ordinary enemy.
struct Stage {
    std::vector<TriggerInfo> triggers;
    std::vector<EnemyParams_1> enemies;
    StageData data;

    // Fills the flat enemy list in trigger order: records 0 and 1 belong to trigger 0, record 2 is
    // the boss of trigger 1 and record 3 belongs to trigger 2. Several cases damage records by
    // these positions, so a change to the waves here changes what they hit.
    Stage() {
        wave({0, 0});
        wave({1});
        wave({0});
        data.scriptFile = "scripts/pass1.lua";
        data.waveFile = "scripts/trigger1.d";
        data.triggerCount = 3;
        data.bossTotal = 1;
        data.triggerTimes = {60, 60, 60};
    }
    void wave(const std::vector<int>& kinds) {
        TriggerInfo t;
        // The count is what ties a trigger to its share of the flat list. With 4 instead of 2 on
        // the first trigger it covers all four records, the boss included, which is how one case
        // gets its "0 of the 1 bosses".
        t.wave_enemy_count = static_cast<int>(kinds.size());
        triggers.push_back(t);
        for (int kind : kinds) {
            EnemyParams_1 e;
            e.enemy_kind = kind;
            // Kind and type are separate fields so that a case can damage one alone: with the kind
            // set to -7 and the type left at 900, trigger 1 is still expected to count as a boss
            // wave.
            e.enemy_type = kind == 1 ? 900 : 100;
            e.enemy_move_type = 3;
            e.enemy_speed = 100;
            e.born_x = 240;
            e.born_y = 900;  // above the screen, as the waves place them
            enemies.push_back(e);
        }
    }
    // Index 2 holds only while the first wave has two enemies and the boss leads the second.
    EnemyParams_1& boss() { return enemies[2]; }
    std::string check() {
        // The pointers are set here, after the damage is done, and point into this same Stage, so
        // it has to outlive the check.
        data.triggers = &triggers;
        data.enemies = &enemies;
        s2d::LogCapture quiet;
        return StageCheck::whyUnwinnable(data);
    }
};

struct Case {
    const char* what;
    std::function<void(Stage&)> damage;
    const char* reason;  // expected in the reason; null: the stage can be won
};

TEST(StageCheck, NamesWhatLeavesTheStageUnwinnable) {
    const Case cases[] = {
        {"the stage as it should be", [](Stage&) {}, nullptr},
        {"no boss total", [](Stage& s) { s.data.bossTotal = 0; },
         "scripts/pass1.lua gives the stage no bosses (getBossTotal)"},
        {"no triggers", [](Stage& s) { s.data.triggerCount = 0; },
         "scripts/pass1.lua gives the stage no triggers"},
        {"no time points", [](Stage& s) { s.data.hasTimePoints = false; },
         "no time points (getPoints)"},
        {"the boss's trigger never fires", [](Stage& s) { s.data.triggerTimes[1] = -1; },
         "trigger 1 never fires (scripts/pass1.lua getPoints gave time1 = -1)"},
        {"the boss's trigger waits past any play",
         [](Stage& s) { s.data.triggerTimes[1] = StageScript::kLongestWait + 1; },
         "trigger 1 waits 36001 frames"},
        {"a later trigger that never fires does not matter",
         [](Stage& s) { s.data.triggerTimes[2] = -1; }, nullptr},
        {"a boss wave whose only enemy has kind -7", [](Stage& s) { s.boss().enemy_kind = -7; },
         "trigger 1 counts as a boss wave (an enemy of type 900 has enemy_kind -7) but brings "
         "no boss"},
        {"a boss without a path, born off the screen",
         [](Stage& s) { s.boss().enemy_move_type = 99; },
         "has no path it can fly (enemy_move_type 99, enemy_speed 100) and is born off the "
         "screen at (240, 900)"},
        {"a boss on a path timed by a speed of 0", [](Stage& s) { s.boss().enemy_speed = 0; },
         "it can never be hit"},
        {"a boss without a path, born on the screen",
         [](Stage& s) {
             // Differs from the earlier case without a path only in the birth place: at y 400
             // instead of 900 the boss can be hit where it stands.
             s.boss().enemy_move_type = 99;
             s.boss().born_y = 400;
         },
         nullptr},
        {"a first wave that releases the boss early",
         [](Stage& s) { s.triggers[0].wave_enemy_count = 4; },
         "the waves of scripts/trigger1.d bring 0 of the 1 bosses scripts/pass1.lua asks for"},
        {"more bosses asked for than the waves hold", [](Stage& s) { s.data.bossTotal = 2; },
         "bring 1 of the 2 bosses"},
        {"boss mode: the first wave is awaited as the boss's",
         [](Stage& s) { s.data.gameStyle = 1; },
         "trigger 0 of scripts/trigger1.d is awaited as a boss wave but brings no boss"},
        {"boss mode with the boss first",
         [](Stage& s) {
             s.data.gameStyle = 1;
             // The swap moves the boss into trigger 0 and an ordinary enemy into trigger 1, while
             // the wave counts stay 2, 1, 1.
             std::swap(s.enemies[0], s.enemies[2]);
         },
         nullptr},
    };
    for (const Case& c : cases) {
        // A new stage for each case keeps one damage from reaching the next.
        Stage s;
        c.damage(s);
        const std::string why = s.check();
        // Null has to be told apart from a text, because find with an empty string would match
        // every reason. A winnable stage must give exactly "", while a damaged one needs only to
        // contain the fragment.
        if (c.reason)
            EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": \"" << why << "\"";
        else
            EXPECT_EQ(why, "") << c.what;
    }
}

}  // namespace
