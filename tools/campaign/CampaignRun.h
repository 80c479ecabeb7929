#pragma once
// One battle of the campaign check: a fresh settings file holding what a player would have by
// then (crystals, upgrade levels bought in the weapon box, lessons taken), the autopilot flying
// the battle from set-up to its result, and the figures of the run. Also the shopper that turns
// a crystal total into the upgrades a player buys with it. Main thread only; one battle at a
// time per process (the headless game is a process-wide singleton).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Classes/game/constants/UpgradeInfo.h"
#include "scene2d/core/Geometry.h"

namespace campaign {

constexpr int kAttributes = 5;
using Levels = std::array<int, kAttributes>;  // "skill_update_0" .. "skill_update_4"

// What the player holds when a battle starts.
struct Wallet {
    int crystals = 500;  // a fresh install's total
    Levels levels{};
    bool lessonsDue = true;  // the first battle still teaches the two buttons
    int specialCharges = 2;  // "skill_count"
    int shieldCharges = 2;   // "safe_count"
};

// The order a player buys in when two next levels cost the same: firepower, wingmen, rampage,
// special attack, crystal bonus (by a_style).
extern const std::array<int, kAttributes> kBuyingOrder;

// Spends `wallet.crystals` in the weapon box of `table` (the attribute file's records, by
// position): again and again the next level of the least raised attribute it can afford,
// ties by kBuyingOrder, until nothing more is affordable. Levels stop at 6.
void shop(const std::vector<UpgradeInfo>& table, Wallet& wallet);

struct RunSpec {
    int stage = 1;             // 1 .. 8
    int plane = 0;             // 0 .. 3
    int mode = 0;              // 0 stage mode, 1 boss mode
    Wallet wallet;             // before shopping
    bool shopFirst = true;     // spend the wallet in the weapon box before the battle
    int maxSeconds = 15 * 60;  // battle time after which the run counts as unfinished
    uint64_t seed = 20130101;  // the game's random seed (the headless host's default)
};

struct RunResult {
    enum Outcome { kVictory, kFailure, kUnfinished, kNoBattle };
    Outcome outcome = kNoBattle;
    double seconds = 0;    // battle time from set-up to the result layer
    int livesLost = 0;     // planes destroyed
    int shieldsSpent = 0;  // shield charges used up (every one of them took a hit or a lesson)
    int hpLost = 0;        // hit points lost to bodies flown into
    int crystals = 0;      // crystals picked up in the battle (before the stage-end bonus)
    int score = 0;
    int kills = 0;
    int rating = 0;  // 1 best .. 3, 0 without a victory
    int bosses = 0;  // bosses killed
    int bossTotal = 0;
    int specialAttacks = 0;  // the autopilot's special-attack presses
    // Contacts the collision pass acted on against the plane (a body or a bullet that cost a
    // shield charge, hit points or the plane) from a box that does not reach the plane's hit
    // box: a fault, so it must stay 0.
    int offBoxHits = 0;
    // What happened when, for tuning: "s12" a shield spent at 12 s, "b40" a boss killed at
    // 40 s, "w31" a boss warning at 31 s, "d50" the plane lost at 50 s, "x20" a contact from
    // off the plane's hit box at 20 s.
    std::string events;
    Wallet before;  // after shopping, as the battle started
    Wallet after;   // what the player carries on to the next stage
};

const char* outcomeName(RunResult::Outcome outcome);

// Whether a unit's box really reaches the plane's hit box: every edge of both finite, and the
// two overlapping or touching (each box's ends taken in either order).
bool touchesHitBox(const s2d::Rect& unit, const s2d::Rect& plane);

// Plays one battle in this process with a new headless game. `settingsPath` is removed first
// (a fresh install) and then written by the game. A node given a non-finite position, scale or
// rotation stops the process; every contact against the plane is checked with touchesHitBox.
RunResult runBattle(const RunSpec& spec, const std::string& resources,
                    const std::string& settingsPath);

// One line of JSON with every figure (the tool passes results between processes with it).
std::string toJson(const RunSpec& spec, const RunResult& result);
// Reads a line toJson wrote; false if it is not one.
bool fromJson(const std::string& line, RunSpec& spec, RunResult& result);

}  // namespace campaign
