// The campaign check's own parts: the shopper that stands in for a player in the weapon box,
// the figures passed between its processes, and the boss-mode battles of the campaign played
// the way the full check (`make campaign`) plays all of them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "scene2d/core/Log.h"
#include "support/TempDir.h"
#include "tools/campaign/CampaignRun.h"

namespace {

// A weapon box of five attributes in file order; every level of row r costs costs[r] times
// the level number.
std::vector<UpgradeInfo> table(const std::vector<int>& costs, const std::vector<int>& styles) {
    std::vector<UpgradeInfo> rows;
    for (std::size_t r = 0; r < costs.size(); ++r) {
        UpgradeInfo info;
        info.a_id = static_cast<int>(r);
        info.a_style = styles[r];
        for (int k = 0; k < UpgradeInfo::kLevelCount; ++k)
            info.levels[static_cast<std::size_t>(k)].a_level_dimond = costs[r] * (k + 1);
        rows.push_back(info);
    }
    return rows;
}

TEST(CampaignShop, BuysTheLeastRaisedAttributeItCanAfford) {
    // File order: crystal bonus, firepower, rampage, special attack, wingmen.
    const std::vector<int> styles = {0, 1, 2, 3, 4};
    const std::vector<int> costs = {200, 300, 200, 250, 300};
    struct Case {
        const char* what;
        int crystals;
        campaign::Levels start;
        campaign::Levels levels;
        int left;
    };
    const Case cases[] = {
        {"nothing affordable", 150, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, 150},
        // Firepower first (buying order), then the cheapest of the rest that still fits.
        {"a fresh install's 500", 500, {0, 0, 0, 0, 0}, {0, 1, 1, 0, 0}, 0},
        {"one of each, firepower first", 1250, {0, 0, 0, 0, 0}, {1, 1, 1, 1, 1}, 0},
        // Level 1 everywhere: firepower's level 2 (600), then the rampage's (400) still fits
        // where the wingmen's (600) does not.
        {"the second round", 1000, {1, 1, 1, 1, 1}, {1, 2, 2, 1, 1}, 0},
        {"full levels stay full", 100000, {6, 6, 6, 6, 6}, {6, 6, 6, 6, 6}, 100000},
    };
    const std::vector<UpgradeInfo> box = table(costs, styles);
    for (const Case& c : cases) {
        campaign::Wallet w;
        w.crystals = c.crystals;
        w.levels = c.start;
        campaign::shop(box, w);
        EXPECT_EQ(w.levels, c.levels) << c.what;
        EXPECT_EQ(w.crystals, c.left) << c.what;
        EXPECT_GE(w.crystals, 0) << c.what;
    }
}

TEST(CampaignShop, AnEmptyBoxBuysNothing) {
    campaign::Wallet w;
    campaign::shop({}, w);
    EXPECT_EQ(w.crystals, 500);
    EXPECT_EQ(w.levels, (campaign::Levels{0, 0, 0, 0, 0}));
}

TEST(CampaignFigures, TravelAsOneJsonLine) {
    campaign::RunSpec spec;
    spec.stage = 6;
    spec.plane = 2;
    spec.mode = 1;
    campaign::RunResult r;
    r.outcome = campaign::RunResult::kFailure;
    r.seconds = 123.5;
    r.livesLost = 1;
    r.shieldsSpent = 3;
    r.crystals = 77;
    r.score = 4321;
    r.kills = 55;
    r.bosses = 1;
    r.bossTotal = 2;
    r.events = " w3 s9 d16 x20";
    r.offBoxHits = 2;
    r.before.levels = {1, 2, 3, 4, 5};
    r.after.crystals = 900;
    r.after.lessonsDue = false;
    const std::string line = campaign::toJson(spec, r);
    EXPECT_EQ(line.find('\n'), std::string::npos);
    campaign::RunSpec spec2;
    campaign::RunResult r2;
    ASSERT_TRUE(campaign::fromJson(line, spec2, r2));
    EXPECT_EQ(spec2.stage, 6);
    EXPECT_EQ(spec2.plane, 2);
    EXPECT_EQ(spec2.mode, 1);
    EXPECT_EQ(r2.outcome, r.outcome);
    EXPECT_DOUBLE_EQ(r2.seconds, r.seconds);
    EXPECT_EQ(r2.shieldsSpent, 3);
    EXPECT_EQ(r2.score, 4321);
    EXPECT_EQ(r2.events, r.events);
    EXPECT_EQ(r2.offBoxHits, 2);
    EXPECT_EQ(r2.before.levels, r.before.levels);
    EXPECT_EQ(r2.after.crystals, 900);
    EXPECT_FALSE(r2.after.lessonsDue);

    for (const char* bad : {"", "not json", "[1,2]", "{\"stage\":1}"})
        EXPECT_FALSE(campaign::fromJson(bad, spec2, r2)) << bad;
}

// The campaign's check on every contact against the plane: the unit's box must really reach
// the plane's hit box, with finite edges (a unit at NaN "overlaps" nothing).
TEST(CampaignHitBox, AContactCountsOnlyWhereTheBoxesMeet) {
    const s2d::Rect plane(223, 170, 35, 50);
    const float nan = std::nanf("");
    const struct {
        const char* what;
        s2d::Rect unit;
        bool touches;
    } cases[] = {
        {"overlapping", {230, 200, 10, 10}, true},
        {"touching the right edge", {258, 180, 10, 10}, true},
        {"touching the top edge", {230, 220, 10, 10}, true},
        {"just right of it", {258.5f, 180, 10, 10}, false},
        {"just above it", {230, 220.5f, 10, 10}, false},
        {"across the screen", {40, 700, 30, 30}, false},
        {"around the whole plane", {0, 0, 480, 800}, true},
        {"a box of negative size over it", {250, 210, -20, -30}, true},
        {"NaN position", {nan, nan, 30, 30}, false},
        {"NaN width", {230, 200, nan, 10}, false},
        {"infinite", {-INFINITY, -INFINITY, INFINITY, INFINITY}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(campaign::touchesHitBox(c.unit, plane), c.touches) << c.what;
    EXPECT_FALSE(campaign::touchesHitBox({230, 200, 10, 10}, {nan, 170, 35, 50}))
        << "nor a plane at NaN";
}

// The boss-mode half of the campaign, each stage from a fresh install whose 500 crystals went
// into firepower and rampage: won, every boss down, with its figures.
class CampaignBossMode : public ::testing::TestWithParam<int> {};

TEST_P(CampaignBossMode, IsWonFromAFreshInstall) {
    const int stage = GetParam();
    // Bosses per stage, as the boss wave counts have them.
    const int bossesOf[] = {0, 2, 1, 1, 1, 1, 2, 2, 5};
    s2d::LogCapture quiet;
    testsupport::TempDir dir;
    campaign::RunSpec spec;
    spec.stage = stage;
    spec.plane = 0;
    spec.mode = 1;
    spec.wallet.lessonsDue = false;
    const campaign::RunResult r = campaign::runBattle(spec, VELK_RESOURCES_DIR, dir.file("s.xml"));
    ASSERT_EQ(r.outcome, campaign::RunResult::kVictory)
        << campaign::outcomeName(r.outcome) << ":" << r.events;
    EXPECT_EQ(r.bossTotal, bossesOf[stage]);
    EXPECT_EQ(r.bosses, r.bossTotal);
    EXPECT_GT(r.seconds, 5.0);
    EXPECT_LT(r.seconds, spec.maxSeconds);
    EXPECT_EQ(r.livesLost, 0);
    EXPECT_EQ(r.offBoxHits, 0) << "something reached the plane from off its hit box:" << r.events;
    EXPECT_GE(r.kills, r.bossTotal);
    EXPECT_GT(r.score, 0);
    EXPECT_GE(r.rating, 1);
    EXPECT_LE(r.rating, 3);
    EXPECT_EQ(r.before.levels, (campaign::Levels{0, 1, 1, 0, 0}));
    EXPECT_EQ(r.before.crystals, 0);
    EXPECT_GE(r.after.crystals, r.crystals) << "crystals picked up are kept, with the bonus";
}

INSTANTIATE_TEST_SUITE_P(Stages, CampaignBossMode, ::testing::Range(1, 9),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Stage" + std::to_string(info.param);
                         });

}  // namespace
