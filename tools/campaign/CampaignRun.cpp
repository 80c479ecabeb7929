/*
 * Plays one battle in the headless game and reports it as a JSON line, after deciding which
 * upgrades the wallet buys. runBattle starts the game on an emptied settings file, shops at the
 * game's own prices, writes the wallet into the settings store and only then opens the battle.
 * From there it steps one frame at a time and compares the game's counters with the previous
 * frame's to build the totals and the event string. toJson and fromJson must agree on key names,
 * since they carry results between processes.
 */
#include "tools/campaign/CampaignRun.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "Classes/engine/GameManager.h"
#include "Classes/game/constants/Config.h"
#include "Classes/game/gameplay/GamePlayerLayer.h"
#include "hosts/headless/Autopilot.h"
#include "hosts/headless/Driver.h"
#include "hosts/headless/HeadlessGame.h"
#include "scene2d/nodes/Node.h"
#include "scene2d/services/Settings.h"

namespace campaign {

// Holds a_style values, not table rows, so a row's rank has to be looked up through orderOf.
const std::array<int, kAttributes> kBuyingOrder = {
    UPGRADE_STYLE_FIREPOWER, UPGRADE_STYLE_WINGMEN, UPGRADE_STYLE_RAMPAGE,
    UPGRADE_STYLE_SPECIAL_ATTACK, UPGRADE_STYLE_CRYSTAL_BONUS};

namespace {

constexpr int kFullLevel = UpgradeInfo::kLevelCount;
constexpr int kFps = 60;

// Rank of a style in the buying order, lower bought first. A style that is not listed gets
// kAttributes, which puts it behind all the listed ones.
int orderOf(int style) {
    for (int i = 0; i < kAttributes; ++i)
        if (kBuyingOrder[static_cast<std::size_t>(i)] == style) return i;
    return kAttributes;
}

// `format` must hold exactly one int conversion: "open_pass_%d" with 3 gives "open_pass_3".
// Results longer than 39 characters are cut.
std::string key(const char* format, int n) {
    char text[40];
    std::snprintf(text, sizeof text, format, n);
    return text;
}

}  // namespace

// Each pass of the outer loop buys one level. With 500 crystals and two rows at level 0 costing
// 300 each, the one earlier in the buying order is bought, leaving 200. The other is now too dear,
// so if the first row's next level costs 150 it is bought too, although it is the higher one, and
// 50 remain.
void shop(const std::vector<UpgradeInfo>& table, Wallet& wallet) {
    const int rows = std::min(static_cast<int>(table.size()), kAttributes);
    for (;;) {
        // The affordable next level of the least raised attribute, ties by the buying order.
        int best = -1;
        for (int row = 0; row < rows; ++row) {
            const int level = wallet.levels[static_cast<std::size_t>(row)];
            if (level < 0 || level >= kFullLevel) continue;
            const UpgradeInfo& info = table[static_cast<std::size_t>(row)];
            // The current level is also the index of the next one to buy: at level 0 the price is
            // in levels[0].
            const int cost = info.levels[static_cast<std::size_t>(level)].a_level_dimond;
            if (cost < 0 || cost > wallet.crystals) continue;
            if (best >= 0) {
                const int bestLevel = wallet.levels[static_cast<std::size_t>(best)];
                const int bestOrder = orderOf(table[static_cast<std::size_t>(best)].a_style);
                if (level > bestLevel || (level == bestLevel && orderOf(info.a_style) >= bestOrder))
                    continue;
            }
            best = row;
        }
        // Every purchase raises a level that stops at kFullLevel, so the loop ends even when a
        // level costs nothing.
        if (best < 0) return;
        const int level = wallet.levels[static_cast<std::size_t>(best)];
        wallet.crystals -= table[static_cast<std::size_t>(best)]
                               .levels[static_cast<std::size_t>(level)]
                               .a_level_dimond;
        ++wallet.levels[static_cast<std::size_t>(best)];
    }
}

const char* outcomeName(RunResult::Outcome outcome) {
    switch (outcome) {
        case RunResult::kVictory:
            return "won";
        case RunResult::kFailure:
            return "lost";
        case RunResult::kUnfinished:
            return "unfinished";
        case RunResult::kNoBattle:
            break;
    }
    return "no battle";
}

// Works on closed intervals per axis. A unit from 30 to 20 (ends swapped) and a plane from 10 to
// 20 give max(20, 10) = 20 and min(30, 20) = 20, so they touch.
bool touchesHitBox(const s2d::Rect& unit, const s2d::Rect& plane) {
    const float edges[] = {unit.getMinX(),  unit.getMaxX(),  unit.getMinY(),  unit.getMaxY(),
                           plane.getMinX(), plane.getMaxX(), plane.getMinY(), plane.getMaxY()};
    // Must come before the comparisons: min and max give order-dependent answers for NaN, and an
    // infinite edge could seem to reach everything.
    for (float e : edges)
        if (!std::isfinite(e)) return false;
    const auto meet = [](float a0, float a1, float b0, float b1) {
        return std::max(std::min(a0, a1), std::min(b0, b1)) <=
               std::min(std::max(a0, a1), std::max(b0, b1));
    };
    return meet(edges[0], edges[1], edges[4], edges[5]) &&
           meet(edges[2], edges[3], edges[6], edges[7]);
}

RunResult runBattle(const RunSpec& spec, const std::string& resources,
                    const std::string& settingsPath) {
    std::remove(settingsPath.c_str());
    s2d::setNonFiniteGeometryFatal(true);
    headless::HeadlessOptions options;
    options.resources = resources;
    options.settings = settingsPath;
    options.seed = spec.seed;
    headless::HeadlessGame game(options);
    headless::Driver driver;
    RunResult result;
    result.before = spec.wallet;
    // The outcome still has its default kNoBattle here, and also at the later return when no
    // battle appears.
    if (!game.launched()) return result;
    driver.feed("seconds 3");  // the start-up loading is over
    Config* config = Config::sharedConfig();
    // Shops on result.before, so spec.wallet stays as the caller gave it. The prices come from
    // Config, hence after the launch.
    if (spec.shopFirst) shop(config->getWeaponBoxUpgradeInfos(), result.before);

    // What the weapon box and earlier battles leave in the settings file.
    s2d::Settings& store = s2d::Settings::instance();
    for (int i = 0; i < kAttributes; ++i)
        store.setInt(key("skill_update_%d", i), result.before.levels[static_cast<std::size_t>(i)]);
    store.setInt("diamond_count", result.before.crystals);
    store.setInt("skill_count", result.before.specialCharges);
    store.setInt("safe_count", result.before.shieldCharges);
    // Written only once the lessons are over. Otherwise the keys stay unset, and the read of
    // "have_teach" at the end falls back to true, meaning still due.
    if (!result.before.lessonsDue) {
        store.setBool("have_teach", false);
        store.setInt("step_teach", 4);
        store.setBool("over_teacher", false);
    }
    // Opens the stages before the one to play: stage 3 sets open_pass_1 and open_pass_2, stage 1
    // sets none.
    for (int s = 1; s < spec.stage; ++s) store.setBool(key("open_pass_%d", s), true);
    store.flush();

    driver.feed("battle " + std::to_string(spec.stage) + " " + std::to_string(spec.plane) + " " +
                std::to_string(spec.mode));
    GamePlayerLayer* battle = nullptr;
    // Waits for the battle to appear, at most 600 frames, which is 10 s at kFps.
    for (int i = 0; i < 600 && !(battle = headless::Autopilot::findBattle()); ++i)
        driver.feed("frames 1");
    if (!battle) return result;
    driver.feed("autopilot on");
    result.bossTotal = battle->getBossTotal();

    // Starting values for the differences below, read only now so that nothing before the battle
    // counts.
    const int lives = config->getLifeCount();
    int shields = config->getSafeCount();
    int hp = config->getPlayerHp();
    int bossesSeen = 0;
    bool hadShip = false, hadBoss = false;
    int frames = 0;
    const int limit = spec.maxSeconds * kFps;
    s2d::Node* banner = nullptr;
    // The callback captures locals by reference, so it has to be removed before this function
    // returns.
    GamePlayerLayer::setPlaneContactWatch([&](const GamePlayerLayer::PlaneContact& c) {
        if (touchesHitBox(c.unit, c.plane)) return;
        ++result.offBoxHits;
        result.events += " x" + std::to_string(frames / kFps);
    });
    while (frames < limit) {
        driver.feed("frames 1");
        ++frames;
        // Looked up again after every step, because the battle can go away while the frame runs.
        battle = headless::Autopilot::findBattle();
        if (!battle) break;
        const int nowShields = config->getSafeCount();
        const std::string at = std::to_string(frames / kFps);
        // Only drops count, and the baseline follows every change: 2, 3, 2 charges make one spent,
        // not zero.
        if (nowShields < shields) {
            result.shieldsSpent += shields - nowShields;
            result.events += " s" + at;
        }
        if (battle->getBossIndex() > bossesSeen) result.events += " b" + at;
        bossesSeen = battle->getBossIndex();
        const bool ship = battle->getShip() != nullptr;
        // Logged on the change from ship to no ship, so a loss gives one entry however long the
        // plane is away.
        if (hadShip && !ship) result.events += " d" + at;
        hadShip = ship;
        const bool boss = battle->getBoss() != nullptr;
        if (boss && !hadBoss) result.events += " w" + at;
        hadBoss = boss;
        shields = nowShields;
        const int nowHp = config->getPlayerHp();
        // A refill only moves the baseline: 100, 70, 100 adds 30. A drop seen while there is no
        // ship is not counted.
        if (battle->getShip() && nowHp < hp) result.hpLost += hp - nowHp;
        hp = nowHp;
        if ((banner = battle->getChildByTag(GamePlayerLayer::kTagResult))) break;
    }
    GamePlayerLayer::setPlaneContactWatch(nullptr);
    result.seconds = static_cast<double>(frames) / kFps;
    result.livesLost = std::max(0, lives - config->getLifeCount());
    // Must be read before the victory branch runs on into the result scene, which pays the bonus.
    result.crystals = config->getDiamondCount() - result.before.crystals;
    result.score = config->getScoreValue();
    result.kills = config->getKillEnemyCount();
    result.specialAttacks = driver.autopilot().stats().specialAttacks;
    if (battle) result.bosses = battle->getBossIndex();
    if (!banner) {
        // Without a banner, a battle still present means the time limit was reached; a null one
        // means it vanished.
        result.outcome = battle ? RunResult::kUnfinished : RunResult::kNoBattle;
    } else if (std::string(banner->className()) == "GameSuccessLayer") {
        result.outcome = RunResult::kVictory;
        // The banner leads to the result scene, whose victory form pays the crystal bonus and
        // stores the rating.
        driver.feed("seconds 4");
        result.rating = config->getLevelSuccess(spec.stage);
    } else {
        result.outcome = RunResult::kFailure;
    }
    // Levels carry over unchanged. The crystals are read after the bonus: starting with 100,
    // picking up 40 and earning 10 gives crystals 40 but after.crystals 150.
    result.after = result.before;
    result.after.crystals = config->getDiamondCount();
    result.after.lessonsDue = store.getBool("have_teach", true);
    result.after.specialCharges = config->getSkillCount();
    result.after.shieldCharges = config->getSafeCount();
    driver.feed("quit");
    return result;
}

namespace {

nlohmann::json walletJson(const Wallet& w) {
    return {{"crystals", w.crystals},
            {"levels", w.levels},
            {"lessons_due", w.lessonsDue},
            {"special_charges", w.specialCharges},
            {"shield_charges", w.shieldCharges}};
}

// at() and get() throw on a missing key or wrong type; fromJson catches that.
Wallet walletFrom(const nlohmann::json& j) {
    Wallet w;
    w.crystals = j.at("crystals").get<int>();
    w.levels = j.at("levels").get<Levels>();
    w.lessonsDue = j.at("lessons_due").get<bool>();
    w.specialCharges = j.at("special_charges").get<int>();
    w.shieldCharges = j.at("shield_charges").get<int>();
    return w;
}

}  // namespace

// The outcome travels as a number, so the order of the Outcome values is part of the format. Of
// the spec only stage, plane and mode are written.
std::string toJson(const RunSpec& spec, const RunResult& r) {
    nlohmann::json j = {{"stage", spec.stage},
                        {"plane", spec.plane},
                        {"mode", spec.mode},
                        {"outcome", static_cast<int>(r.outcome)},
                        {"seconds", r.seconds},
                        {"lives_lost", r.livesLost},
                        {"shields_spent", r.shieldsSpent},
                        {"hp_lost", r.hpLost},
                        {"crystals", r.crystals},
                        {"score", r.score},
                        {"kills", r.kills},
                        {"rating", r.rating},
                        {"bosses", r.bosses},
                        {"boss_total", r.bossTotal},
                        {"special_attacks", r.specialAttacks},
                        {"off_box_hits", r.offBoxHits},
                        {"events", r.events},
                        {"before", walletJson(r.before)},
                        {"after", walletJson(r.after)}};
    return j.dump();
}

bool fromJson(const std::string& line, RunSpec& spec, RunResult& r) {
    // With exceptions switched off, bad text gives a discarded value instead of a throw.
    const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return false;
    try {
        spec.stage = j.at("stage").get<int>();
        spec.plane = j.at("plane").get<int>();
        spec.mode = j.at("mode").get<int>();
        r.outcome = static_cast<RunResult::Outcome>(j.at("outcome").get<int>());
        r.seconds = j.at("seconds").get<double>();
        r.livesLost = j.at("lives_lost").get<int>();
        r.shieldsSpent = j.at("shields_spent").get<int>();
        r.hpLost = j.at("hp_lost").get<int>();
        r.crystals = j.at("crystals").get<int>();
        r.score = j.at("score").get<int>();
        r.kills = j.at("kills").get<int>();
        r.rating = j.at("rating").get<int>();
        r.bosses = j.at("bosses").get<int>();
        r.bossTotal = j.at("boss_total").get<int>();
        r.specialAttacks = j.at("special_attacks").get<int>();
        // These two keys may be absent and then take defaults; a line lacking one of the others is
        // refused.
        r.offBoxHits = j.value("off_box_hits", 0);
        r.events = j.value("events", std::string());
        r.before = walletFrom(j.at("before"));
        r.after = walletFrom(j.at("after"));
    } catch (const nlohmann::json::exception&) {
        // Fields read before the exception stay changed, so spec and r are meaningful only when
        // true is returned.
        return false;
    }
    return true;
}

}  // namespace campaign
