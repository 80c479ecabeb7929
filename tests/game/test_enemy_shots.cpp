// The enemies' firing arithmetic on its own: the angles of the nine shot patterns over
// successive volleys (the fans, the sweep, the turning fans, aiming, the random spray) and
// the per-slot firing clock, frame by frame.
#include <gtest/gtest.h>

#include <vector>

#include "game/sprites/EnemyShots.h"
#include "scene2d/core/Random.h"

using s2d::Vec2;

namespace {

// Sets just the style and the three angles; the zero defaults let the aimed styles be written
// without angles.
BulletType pattern(int style, int lo = 0, int hi = 0, int step = 0) {
    BulletType t;
    t.bullet_style = style;
    t.bullet_angle_min = lo;
    t.bullet_angle_max = hi;
    t.bullet_angle_dis = step;
    return t;
}

// Includes `to` when a step lands on it: range(180, 340, 20) gives nine angles. The step must be
// above zero, or the loop never ends.
std::vector<float> range(float from, float to, float step) {
    std::vector<float> v;
    for (float a = from; a <= to; a += step) v.push_back(a);
    return v;
}

}  // namespace

TEST(EnemyShotPatterns, AnglesOfSuccessiveVolleys) {
    const Vec2 enemy(240, 600);
    const Vec2 below(240, 100), right(400, 600), diagonal(340, 700);
    struct Case {
        const char* name;
        BulletType t;
        const Vec2* target;
        // One inner list per successive volley. {{}} is one volley that must come back empty,
        // while {} would check nothing.
        std::vector<std::vector<float>> volleys;
    };
    // The plain fan fires one bullet per whole step and leaves out its upper angle: 180 to 360 by
    // 20 is nine bullets, 180 to 340. The turning fans include it, ten bullets, after moving 10
    // degrees per volley: 190 to 370, then 200 to 380. In the sweep from 100 by 60, the restart
    // gives 100 + 100 = 200. The pair stands 10 degrees either side of the aim.
    const Case cases[] = {
        {"0 straight down whatever the angles", pattern(0, 10, 80, 5), &diagonal, {{270}, {270}}},
        {"1 fan without its upper angle",
         pattern(1, 180, 360, 20),
         &below,
         {range(180, 340, 20), range(180, 340, 20)}},
        {"1 fan with a step that does not divide the range",
         pattern(1, 200, 250, 20),
         nullptr,
         {{200, 220}}},
        {"1 fan upside down shoots nothing", pattern(1, 300, 200, 20), nullptr, {{}}},
        {"1 fan without a step shoots nothing", pattern(1, 180, 360, 0), nullptr, {{}}},
        {"2 sweep climbs then starts again",
         pattern(2, 0, 90, 30),
         nullptr,
         {{30}, {60}, {90}, {0}, {30}}},
        {"2 sweep restarting from a lower angle adds it twice",
         pattern(2, 100, 120, 60),
         nullptr,
         {{160}, {220}, {200}, {260}, {200}}},
        {"3 fan turning one way",
         pattern(3, 180, 360, 20),
         nullptr,
         {range(190, 370, 20), range(200, 380, 20), range(210, 390, 20)}},
        {"4 fan turning the other way",
         pattern(4, 180, 360, 20),
         nullptr,
         {range(170, 350, 20), range(160, 340, 20)}},
        {"3 fan without a step is one turning bullet",
         pattern(3, 250, 290, 0),
         nullptr,
         {{260}, {270}}},
        {"5 aimed down", pattern(5), &below, {{270}}},
        {"5 aimed right is 360, not 0", pattern(5), &right, {{360}}},
        {"5 aimed at 45 degrees", pattern(5), &diagonal, {{45}}},
        {"5 without a plane straight down", pattern(5), nullptr, {{270}}},
        {"5 at its own position straight down", pattern(5), &enemy, {{270}}},
        {"7 at the lower angle", pattern(7, 135, 200, 5), nullptr, {{135}, {135}}},
        {"8 aimed pair", pattern(8), &diagonal, {{35, 55}}},
        {"8 pair without a plane", pattern(8), nullptr, {{260, 280}}},
        {"9 is not a pattern", pattern(9, 0, 90, 10), &below, {{}}},
        {"-1 is not a pattern", pattern(-1, 0, 90, 10), &below, {{}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One state for all volleys of a case, since the sweep and the turning fans build on the
        // previous volley; a new one per case keeps offsets from leaking.
        EnemyShotState state;
        for (size_t v = 0; v < c.volleys.size(); ++v) {
            const std::vector<float> got = EnemyShots::volleyAngles(c.t, state, enemy, c.target);
            ASSERT_EQ(got.size(), c.volleys[v].size()) << "volley " << v;
            for (size_t k = 0; k < got.size(); ++k)
                EXPECT_NEAR(got[k], c.volleys[v][k], 1e-3) << "volley " << v << " bullet " << k;
        }
    }
}

TEST(EnemyShotPatterns, AimedAngleCoversTheWholeTurn) {
    const Vec2 p(100, 100);
    struct Case {
        Vec2 target;
        float angle;
    };
    // Angles lie above 0 and up to 360, and a target at the shooter's own position gives 270. The
    // last target is 0.001 below the horizontal, about 359.9994 degrees, within the tolerance of
    // 360.
    const Case cases[] = {
        {{200, 100}, 360}, {{200, 200}, 45},      {{100, 200}, 90}, {{0, 200}, 135},
        {{0, 100}, 180},   {{0, 0}, 225},         {{100, 0}, 270},  {{200, 0}, 315},
        {{100, 100}, 270}, {{200, 99.999f}, 360},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(EnemyShots::aimedAngle(p, c.target), c.angle, 1e-2)
            << c.target.x << ", " << c.target.y;
}

TEST(EnemyShotPatterns, AimedShotsRememberTheLastAimAndFansTheirTurn) {
    EnemyShotState state;
    const Vec2 enemy(240, 600), up(240, 700);
    EnemyShots::volleyAngles(pattern(5), state, enemy, &up);
    EXPECT_FLOAT_EQ(state.aimAngle, 90);
    // Without a target the aim falls back to 270 instead of staying at 90; the middle of the pair
    // is stored, not 260 or 280.
    EnemyShots::volleyAngles(pattern(8), state, enemy, nullptr);
    EXPECT_FLOAT_EQ(state.aimAngle, 270);
    // The turning offset is shared by patterns 3 and 4 of one enemy.
    EnemyShots::volleyAngles(pattern(3, 0, 20, 10), state, enemy, nullptr);
    EnemyShots::volleyAngles(pattern(3, 0, 20, 10), state, enemy, nullptr);
    // Two volleys of pattern 3 bring the offset to 20 and this one takes 10 off: 0 + 10, 10 + 10,
    // 20 + 10. An offset of its own would give -10, 0 and 10.
    const std::vector<float> back =
        EnemyShots::volleyAngles(pattern(4, 0, 20, 10), state, enemy, nullptr);
    EXPECT_EQ(back, (std::vector<float>{10, 20, 30}));
}

TEST(EnemyShotPatterns, RandomSprayDrawsOneFractionPerVolley) {
    const BulletType t = pattern(6, 200, 340, 5);
    for (uint64_t seed : {1u, 2u, 77u}) {
        // The first seeding records the fractions; seeding again makes the volleys draw the same
        // ones. A volley drawing twice would put the next one out of step with u.
        s2d::setRandomSeed(seed);
        std::vector<double> u;
        for (int i = 0; i < 3; ++i) u.push_back(s2d::random31() / 2147483648.0);
        s2d::setRandomSeed(seed);
        EnemyShotState state;
        for (int i = 0; i < 3; ++i) {
            const std::vector<float> got = EnemyShots::volleyAngles(t, state, Vec2(0, 0), nullptr);
            ASSERT_EQ(got.size(), 1u);
            EXPECT_NEAR(got[0], 200 + 140 * u[static_cast<size_t>(i)], 1e-3);
            EXPECT_GE(got[0], 200);
            EXPECT_LT(got[0], 340);
            EXPECT_FLOAT_EQ(state.sprayAngle, got[0]);
        }
    }
}

TEST(EnemyFiringClock, FramesOfVolleysPhasesAndPauses) {
    struct Case {
        const char* name;
        float enemyDelay, enemyPause;
        int bulletDelay, lastTime;
        int frames;
        std::vector<int> volleys;      // frames with a volley
        std::vector<int> phaseEnds;    // frames on which isShoot turns false
        std::vector<int> phaseStarts;  // frames on which isShoot turns true again
    };
    // Frames count from 1. The first phase opens on the first whole frame above enemyDelay; the
    // interval, phase and pause each take one frame more than their setting. In the second case
    // frames 1 to 3 wait, the phase runs from 4 to 12 and the pause from 13 to 18. The interval
    // starts over with each phase, so six frames never fit into a phase of four.
    const Case cases[] = {
        {"every frame, one-frame phases and pauses",
         0,
         0,
         0,
         0,
         6,
         {1, 3, 5},
         {1, 3, 5},
         {2, 4, 6}},
        {"delay 3, every third frame for 9 frames, pause 6 frames",
         3,
         5,
         2,
         8,
         40,
         {6, 9, 12, 21, 24, 27, 36, 39},
         {12, 27},
         {18, 33}},
        {"a fractional delay rounds up once and never again",
         2.5f,
         1,
         0,
         1,
         12,
         {3, 4, 7, 8, 11, 12},
         {4, 8, 12},
         {6, 10}},
        {"an interval longer than the phase never fires", 0, 2, 5, 3, 20, {}, {4, 11, 18}, {7, 14}},
        {"a long delay holds the first phase back",
         30,
         0,
         0,
         2,
         36,
         {31, 32, 33, 35, 36},
         {33},
         {34}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnemySlotClock clock;
        bool isShoot = true;
        std::vector<int> volleys, ends, starts;
        for (int f = 1; f <= c.frames; ++f) {
            // advanceClock changes isShoot through the pointer, so the earlier value is needed to
            // catch the frame it turns. A volley and the end of its phase can share a frame.
            const bool before = isShoot;
            if (EnemyShots::advanceClock(clock, c.enemyDelay, c.enemyPause, c.bulletDelay,
                                         c.lastTime, &isShoot))
                volleys.push_back(f);
            if (before && !isShoot) ends.push_back(f);
            if (!before && isShoot) starts.push_back(f);
        }
        EXPECT_EQ(volleys, c.volleys);
        EXPECT_EQ(ends, c.phaseEnds);
        EXPECT_EQ(starts, c.phaseStarts);
    }
}

// Any int range of the file: the fan's width without overflow, a volley of at most 360.
TEST(EnemyShotPatterns, FanWidthOfAnyAnglesIsHeldToAFullTurn) {
    struct Case {
        int lo, hi, step, steps;
    };
    // The count is signed and cut to whole steps: 350 / 45 gives 7. It is negative when the fan
    // runs against its step, and a step of 0 gives 0 instead of a division by zero.
    const Case cases[] = {
        {0, 350, 45, 7},
        {0, 2147483647, 20, 360},
        {-2147483647 - 1, 2147483647, 1, 360},
        {2147483647, -2147483647 - 1, 1, -360},
        {-2147483647 - 1, 2147483647, -1, -360},
        {0, 2147483647, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EnemyShots::fanSteps(pattern(1, c.lo, c.hi, c.step)), c.steps)
            << c.lo << " .. " << c.hi << " by " << c.step;
    // The cap on the count must reach the volley too, or this range would build over two billion
    // angles.
    EnemyShotState state;
    EXPECT_EQ(EnemyShots::volleyAngles(pattern(1, 0, 2147483647, 1), state, Vec2(), nullptr).size(),
              360u);
}
