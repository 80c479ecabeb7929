// Enemy movement paths: every type's end point, duration and ending (release, stop, sway),
// the stay time that sends a holding enemy off the top, the eased variants, the jittered
// triangles and the random dives, each planned and then flown by the engine's actions one
// 1/60 s step at a time.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/gameplay/EnemyPaths.h"
#include "scene2d/actions/Action.h"
#include "scene2d/actions/Easing.h"
#include "scene2d/core/Log.h"
#include "scene2d/core/Random.h"
#include "scene2d/nodes/Node.h"
#include "scene2d/runtime/ActionManager.h"
#include "scene2d/runtime/Director.h"

using s2d::Vec2;
using Kind = EnemyPathStep::Kind;
using Ease = EnemyPathStep::Ease;

namespace {

// Checks enemy movement in two halves: EnemyPaths::plan() turns an EnemyPathInput into a list of
// timed steps, and EnemyPaths::build() turns those steps into one action that moves a node. The
// flight tests compare the plan with worked numbers, then fly it with the PathFlight fixture and
// look at the node's position and the hooks it recorded. The fixture counts updates in step_, so
// times are checked as whole steps of kStep. Tables of cases share one test body, which rebuilds
// the fixture for each case, and random paths are predicted by replaying the same seed.
constexpr float kStep = 1.0f / 60.0f;
const s2d::Size kWindow(480, 800);

// The defaults give w = 60 and h = 50, a wait of 0.5 s (30 steps) and 200 points per second. The
// stay time is not set here, so a test that wants a holding enemy to leave must set in.stay itself
// before planning.
EnemyPathInput input(int type, Vec2 born, float delay = 0.5f, int speed = 200, bool eased = false,
                     s2d::Size box = s2d::Size(60, 50)) {
    EnemyPathInput in;
    in.moveType = type;
    in.born = born;
    in.box = box;
    in.speed = speed;
    in.eased = eased;
    in.delay = delay;
    in.window = kWindow;
    return in;
}

// Cubic curve in the same coordinates as p0, worked out apart from the engine so that a flight can
// be compared with it. The four weights add up to 1: t = 0 gives p0, t = 1 gives c.end, and t =
// 0.5 weighs the points 1/8, 3/8, 3/8 and 1/8.
Vec2 bezier(const Vec2& p0, const s2d::BezierConfig& c, float t) {
    const float u = 1 - t;
    return p0 * (u * u * u) + c.control1 * (3 * u * u * t) + c.control2 * (3 * u * t * t) +
           c.end * (t * t * t);
}

// A node in a running tree whose path is flown by the director's action manager; the hooks
// record the step on which they ran.
class PathFlight : public ::testing::Test {
protected:
    // Tests also call this by hand between table cases, so it must put the step count and the
    // recorded hooks back to nothing. It leaves realSway_ alone; that flag cannot leak into
    // another test because googletest builds a new fixture object for each one.
    void SetUp() override {
        s2d::Director::getInstance()->reset();
        s2d::clearAssertionMessages();
        step_ = 0;
        hooks_.clear();
        root_ = s2d::Node::create();
        // The fixture holds its own reference so that the root outlives the autorelease pool's
        // hold on it, and gives it back in TearDown(). node_ needs none, because root_ holds it as
        // a child.
        root_->retain();
        root_->onEnter();
        node_ = s2d::Node::create();
        root_->addChild(node_);
    }
    // The tree is left and released first, then the actions go, then the pool is drained, and the
    // director is reset last. Nothing from one case may still be running or waiting for release
    // when the next SetUp() starts.
    void TearDown() override {
        root_->onExit();
        root_->cleanup();
        root_->release();
        s2d::Director::getInstance()->getActionManager()->removeAllActions();
        s2d::AutoreleasePool::instance().drain();
        s2d::Director::getInstance()->reset();
    }

    // The path must start where it was planned from, so born has to be the planned point and is
    // set before the action runs. The null check matters because build() returns null for a plan
    // with no steps.
    void fly(const EnemyPath& path, Vec2 born) {
        node_->setPosition(born);
        EnemyPathHooks hooks;
        hooks.release = [this](s2d::Node* n) { record(n, Kind::Release); };
        hooks.stop = [this](s2d::Node* n) { record(n, Kind::Stop); };
        hooks.sway = [this](s2d::Node* n) {
            record(n, Kind::Sway);
            // By default a sway is only recorded, so the node stands still at the end of its path
            // and can be compared with a fixed point. With realSway_ set, the sway runs until the
            // leave hook stops it by its tag.
            if (realSway_) n->runAction(EnemyPaths::sway());
        };
        hooks.leave = [this](s2d::Node* n) {
            record(n, Kind::Leave);
            n->stopActionByTag(EnemyPaths::kSwayTag);
        };
        s2d::FiniteTimeAction* action = EnemyPaths::build(path, hooks);
        ASSERT_NE(action, nullptr);
        node_->runAction(action);
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) {
            // Counted before the update, so a hook that runs during the first update records step
            // 1 and a path of 1.5 s ends on step 90, the same number endStep() gives.
            ++step_;
            s2d::Director::getInstance()->getActionManager()->update(kStep);
        }
    }
    void record(s2d::Node* n, Kind k) {
        EXPECT_EQ(n, node_);
        hooks_.push_back({k, step_, n->getPosition()});
    }
    // The step on which a path of `seconds` ends.
    static int endStep(float seconds) { return static_cast<int>(std::ceil(seconds * 60 - 1e-3)); }

    struct Hook {
        Kind kind;
        int step;
        Vec2 at;
    };
    s2d::Node* root_ = nullptr;
    s2d::Node* node_ = nullptr;
    int step_ = 0;
    bool realSway_ = false;  // the sway hook runs the real endless sway
    std::vector<Hook> hooks_;
};

// One row of the fixed path table. An ending of Kind::Wait stands for a path that closes without a
// hook and simply stays where its last move ended.
struct PathCase {
    const char* name;
    EnemyPathInput in;
    Vec2 end;
    float seconds;  // delay included
    Kind ending;
};

}  // namespace

TEST_F(PathFlight, EveryFixedPathEndsWhereAndWhenItShould) {
    // For types 0 to 7 the time is the delay plus distance / speed. Type 0 falls from 900 to -60,
    // so 960 / 200 = 4.8 s; type 1 rises 750 points in 3.75 s. Types 4 to 7 cover 600 by 800
    // points, a straight line of 1000, hence 5 s. The later rows have set times: type 18 takes 1.5
    // s to come in, holds 4 s and needs 2 s to go out, 7.5 s in all.
    const PathCase cases[] = {
        // straight moves timed by distance at 200 points per second
        {"0 down until h below the bottom",
         input(0, {240, 900}, 0.5f, 200, false, {60, 60}),
         {240, -60},
         0.5f + 4.8f,
         Kind::Release},
        {"1 up by Py + h + H", input(1, {100, -100}), {100, 650}, 0.5f + 3.75f, Kind::Release},
        {"2 right off the screen", input(2, {-50, 700}), {590, 700}, 0.5f + 3.2f, Kind::Release},
        {"3 left off the screen", input(3, {530, 700}), {-1070, 700}, 0.5f + 8, Kind::Release},
        {"4 towards (H + w, 0)", input(4, {260, 800}), {860, 0}, 0.5f + 5, Kind::Release},
        {"5 towards (W + w, H)", input(5, {-60, 0}), {540, 800}, 0.5f + 5, Kind::Release},
        {"6 towards (-w - 100, H / 2)",
         input(6, {440, 1200}),
         {-160, 400},
         0.5f + 5,
         Kind::Release},
        {"7 as 5", input(7, {-60, 0}), {540, 800}, 0.5f + 5, Kind::Release},
        // Bezier curves, two of them holding at their end
        {"8 curve, stays", input(8, {240, 900}), {80, 600}, 0.5f + 2, Kind::Wait},
        {"9 curve, stays", input(9, {240, 900}), {400, 600}, 0.5f + 2, Kind::Wait},
        {"16 curve off left", input(16, {240, 900}), {-150, 300}, 0.5f + 4, Kind::Release},
        {"17 curve off right", input(17, {240, 900}), {600, 300}, 0.5f + 4, Kind::Release},
        {"21 curve off right", input(21, {240, 900}), {600, 600}, 0.5f + 4, Kind::Release},
        // timed moves
        {"14 in, left, sway", input(14, {300, 900}), {200, 600}, 0.5f + 2.25f, Kind::Sway},
        {"15 to the centre, left, sway",
         input(15, {300, 900}),
         {200, 600},
         0.5f + 2.25f,
         Kind::Sway},
        {"18 in, hold 4 s, out below",
         input(18, {200, 900}),
         {200, -50},
         0.5f + 7.5f,
         Kind::Release},
        {"22 to (0.35 W, 0.7 H)", input(22, {300, 900}), {168, 560}, 0.5f + 1.5f, Kind::Stop},
        {"23 to (0.65 W, 0.7 H)", input(23, {300, 900}), {312, 560}, 0.5f + 1.5f, Kind::Stop},
        {"24 in to 0.75 H", input(24, {100, 900}), {100, 600}, 0.5f + 1.5f, Kind::Stop},
        {"25 down by 300", input(25, {100, 900}), {100, 600}, 0.5f + 1.5f, Kind::Stop},
        {"26 in, then to the centre", input(26, {100, 900}), {240, 600}, 0.5f + 2.5f, Kind::Stop},
        {"27 to the centre", input(27, {100, 900}), {240, 900}, 0.5f + 1.5f, Kind::Stop},
        // a long delay is only a longer wait at P
        {"24 after 2 s", input(24, {100, 900}, 2), {100, 600}, 2 + 1.5f, Kind::Stop},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.name);
        // googletest has already called SetUp() once and will call TearDown() after the test, so
        // each case tears down first and then sets up. That keeps the calls in pairs and starts
        // the case with a new node at step 0.
        TearDown();
        SetUp();
        const EnemyPath path = EnemyPaths::plan(c.in);
        ASSERT_FALSE(path.steps.empty());
        EXPECT_EQ(path.steps.front().kind, Kind::Wait);
        EXPECT_FLOAT_EQ(path.steps.front().seconds, c.in.delay);
        EXPECT_NEAR(path.totalSeconds(), c.seconds, 1e-4);
        EXPECT_EQ(path.ending(), c.ending);

        fly(path, c.in.born);
        // endStep() takes 1e-3 off before rounding up, so a float product a hair above a whole
        // number does not add a step: 5.3 s must give 318, not 319. The flight is then cut into
        // the wait (30 steps), the run up to step 317 and the single last step.
        const int end = endStep(c.seconds);
        steps(static_cast<int>(c.in.delay * 60));
        EXPECT_LT(node_->getPosition().distance(c.in.born), 0.01f) << "stands at P meanwhile";
        steps(end - 1 - step_);
        // Only the closing kind is barred here. Type 18 has rightly recorded its Stop by now, but
        // its Release may not come before the last step.
        for (const Hook& h : hooks_) EXPECT_NE(h.kind, c.ending) << "ended a step early";
        EXPECT_NE(node_->getPosition(), c.end) << "still on the way one step before the end";
        steps(1);
        EXPECT_NEAR(node_->getPosition().x, c.end.x, 0.01f);
        EXPECT_NEAR(node_->getPosition().y, c.end.y, 0.01f);
        if (c.ending != Kind::Wait) {
            ASSERT_FALSE(hooks_.empty());
            EXPECT_EQ(hooks_.back().kind, c.ending);
            EXPECT_EQ(hooks_.back().step, end);
        }
        // Two more seconds. Types 14 and 15 stand still as well, since realSway_ is false here and
        // their sway hook starts no action.
        steps(120);
        EXPECT_NEAR(node_->getPosition().x, c.end.x, 0.01f) << "nothing moves it afterwards";
        EXPECT_NEAR(node_->getPosition().y, c.end.y, 0.01f);
    }
}

TEST_F(PathFlight, HoldingPathsRunTheStopHookBeforeTheirSwayOrSecondLeg) {
    // 14: stop then sway on the same step; 18: stop on arrival, release 6 s later.
    fly(EnemyPaths::plan(input(14, {300, 900}, 0)), {300, 900});
    // 2.25 s is step 135. Both hooks carry that number, so only their places in hooks_, which
    // keeps the order of the calls, show that Stop ran before Sway.
    steps(endStep(2.25f));
    ASSERT_EQ(hooks_.size(), 2u);
    EXPECT_EQ(hooks_[0].kind, Kind::Stop);
    EXPECT_EQ(hooks_[1].kind, Kind::Sway);
    EXPECT_EQ(hooks_[0].step, hooks_[1].step);

    TearDown();
    SetUp();
    fly(EnemyPaths::plan(input(18, {200, 900}, 0)), {200, 900});
    steps(endStep(7.5f));
    ASSERT_EQ(hooks_.size(), 2u);
    EXPECT_EQ(hooks_[0].kind, Kind::Stop);
    EXPECT_EQ(hooks_[0].step, 90);
    EXPECT_EQ(hooks_[0].at, Vec2(200, 600));
    EXPECT_EQ(hooks_[1].kind, Kind::Release);
    EXPECT_EQ(hooks_[1].step, 450);
}

// An enemy whose path holds it on screen, given a stay time, holds that long, flies straight up
// at the leave speed until its box is above the top edge (H + h), and is released there; a
// swaying enemy stops swaying when it leaves. Paths that already leave are not changed.
TEST_F(PathFlight, AStayTimeSendsAHoldingEnemyOffTheTopAndReleasesIt) {
    const float h = 50;  // the box height of input()
    const float top = kWindow.height + h;
    struct StayCase {
        const char* name;
        EnemyPathInput in;
        float stay;
        Vec2 held;      // where it holds (for the sway: where the sway has taken it)
        float arrives;  // seconds, delay included
        std::vector<Kind> hooks;
    };
    // Type 14 reaches x = 200 and sways at 120 / 0.75 = 160 points per second: 200 + 120 - 40 =
    // 280. Being one step late on the way back to the left leaves it 160 * kStep, about 2.67
    // points, further right.
    const StayCase cases[] = {
        {"24 stops high",
         input(24, {100, 900}),
         3,
         {100, 600},
         2,
         {Kind::Stop, Kind::Leave, Kind::Release}},
        {"25 drops in and stops",
         input(25, {300, 1000}, 0),
         1.5f,
         {300, 700},
         1.5f,
         {Kind::Stop, Kind::Leave, Kind::Release}},
        {"8 hooks in (no stop hook)",
         input(8, {240, 900}),
         2,
         {80, 600},
         2.5f,
         {Kind::Leave, Kind::Release}},
        // 2 s into the sway: wait 0.5, +120 in 0.75, wait 0.5, a third of -120 in 0.75; the
        // sway, started by the hook during a step, runs from the next step, one step behind.
        {"14 sways, then leaves from where the sway took it",
         input(14, {300, 900}),
         2,
         {280 + 160 * kStep, 600},
         2.75f,
         {Kind::Stop, Kind::Sway, Kind::Leave, Kind::Release}},
    };
    for (const StayCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // Type 14 must really have moved when its stay time runs out, and the leave hook needs a
        // running sway to stop. The other rows never reach a sway hook, so the flag changes
        // nothing for them.
        realSway_ = true;
        EnemyPathInput in = c.in;
        in.stay = c.stay;
        const EnemyPath path = EnemyPaths::plan(in);
        // Type 24 rises 850 - 600 = 250 points. It leaves at 2 + 3 = 5 s, step 300, and is
        // released 250 / kLeaveSpeed seconds later. held.y serves the swaying row too, because the
        // sway changes only x.
        const float rise = top - c.held.y;
        const float leaves = c.arrives + c.stay;
        const float released = leaves + rise / EnemyPaths::kLeaveSpeed;
        EXPECT_EQ(path.ending(), Kind::Release);
        EXPECT_NEAR(path.totalSeconds(), released, 1e-4);

        fly(path, in.born);
        steps(endStep(leaves) - 1);
        EXPECT_NEAR(node_->getPosition().y, c.held.y, 0.01f) << "holds until its time is up";
        for (const Hook& hk : hooks_) EXPECT_NE(hk.kind, Kind::Leave) << "left early";
        steps(endStep(released) - step_);
        // The row names the full list of hooks, so an extra one fails as well; type 8 must show
        // just Leave and Release. Stopping at a wrong size also keeps the index below within
        // hooks_.
        ASSERT_EQ(hooks_.size(), c.hooks.size());
        for (size_t i = 0; i < c.hooks.size(); ++i) EXPECT_EQ(hooks_[i].kind, c.hooks[i]) << i;
        EXPECT_EQ(hooks_.back().step, endStep(released));
        // A sway that went on after the leave hook would carry x away from held.x during the
        // climb.
        EXPECT_NEAR(hooks_.back().at.x, c.held.x, 0.5f) << "straight up";
        EXPECT_NEAR(hooks_.back().at.y, top, 0.5f) << "released with its box above the top";
        steps(120);
        EXPECT_EQ(node_->getPosition(), hooks_.back().at) << "nothing moves it afterwards";
    }

    // Paths that leave by themselves keep their steps.
    for (int type : {0, 2, 16, 18, 21}) {
        SCOPED_TRACE(type);
        EnemyPathInput in = input(type, {240, 900});
        const EnemyPath plain = EnemyPaths::plan(in);
        in.stay = 5;
        // Type 18 holds for 4 s, yet it goes out by itself and ends in Release, so a stay time
        // adds neither a step nor a second to it.
        const EnemyPath stayed = EnemyPaths::plan(in);
        EXPECT_EQ(stayed.steps.size(), plain.steps.size());
        EXPECT_FLOAT_EQ(stayed.totalSeconds(), plain.totalSeconds());
    }
}

TEST_F(PathFlight, EasedVariantsKeepTheirEndAndBendTheirTiming) {
    struct EaseCase {
        const char* name;
        EnemyPathInput in;
        Ease ease;
        float rate;
        Vec2 end;
        float moveSeconds;
        Kind ending;
    };
    const EaseCase cases[] = {
        {"0 decelerates, rate = its 4.8 s",
         input(0, {240, 900}, 0, 200, true, {60, 60}),
         Ease::RateOut,
         4.8f,
         {240, -60},
         4.8f,
         Kind::Release},
        {"5 accelerates, rate = its 5 s",
         input(5, {-60, 0}, 0, 200, true),
         Ease::RateIn,
         5,
         {540, 800},
         5,
         Kind::Release},
    };
    for (const EaseCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        const EnemyPath path = EnemyPaths::plan(c.in);
        // Wait, move, release: the Wait step is there even with a delay of 0, which is why the
        // eased move is found at index 1.
        ASSERT_EQ(path.steps.size(), 3u);
        EXPECT_EQ(path.steps[1].ease, c.ease);
        EXPECT_FLOAT_EQ(path.steps[1].rate, c.rate);
        EXPECT_EQ(path.ending(), c.ending);

        fly(path, c.in.born);
        const int half = endStep(c.moveSeconds) / 2;
        steps(half);
        // Type 0 takes 288 steps and type 5 takes 300, so half is 144 or 150 and t is 0.5. On a
        // straight path the eased fraction p is also the share of the distance covered, so lerp()
        // gives the expected point.
        const float t = static_cast<float>(half) / static_cast<float>(endStep(c.moveSeconds));
        const float p = c.ease == Ease::RateOut ? s2d::easing::rateOut(t, c.rate)
                                                : s2d::easing::rateIn(t, c.rate);
        const Vec2 expected = c.in.born.lerp(c.end, p);
        EXPECT_NEAR(node_->getPosition().x, expected.x, 0.05f);
        EXPECT_NEAR(node_->getPosition().y, expected.y, 0.05f);
        steps(endStep(c.moveSeconds) - half);
        EXPECT_NEAR(node_->getPosition().x, c.end.x, 0.01f);
        EXPECT_NEAR(node_->getPosition().y, c.end.y, 0.01f);
        ASSERT_EQ(hooks_.size(), 1u);
        EXPECT_EQ(hooks_[0].kind, Kind::Release);
        EXPECT_EQ(hooks_[0].step, endStep(c.moveSeconds));
    }

    // Only 0, 5, 8 and 9 look at the flag.
    for (int type : {1, 2, 3, 4, 6, 7, 16, 17, 21}) {
        SCOPED_TRACE(type);
        const EnemyPath path = EnemyPaths::plan(input(type, {100, 900}, 0, 200, true));
        for (const EnemyPathStep& s : path.steps) EXPECT_EQ(s.ease, Ease::None);
    }
}

TEST_F(PathFlight, EasedCurvesStartSlowAndStopJustShortOfTheirEnd) {
    for (int type : {8, 9}) {
        SCOPED_TRACE(type);
        TearDown();
        SetUp();
        const Vec2 born(240, 900);
        const EnemyPath path = EnemyPaths::plan(input(type, born, 0, 200, true));
        // Only the wait and the curve; no closing step follows, so no hook runs at the end.
        ASSERT_EQ(path.steps.size(), 2u);
        EXPECT_EQ(path.steps[1].ease, Ease::ExponentialIn);
        ASSERT_TRUE(path.hasCurve);
        fly(path, born);
        steps(60);  // half of the 2 s curve: 2^(10 (0.5 - 1)) - 0.001 of the way
        // 2^-5 - 0.001 = 0.03025, so half the time covers only about 3 % of the curve's parameter.
        // The ease changes t, not the position, which is why its value goes into bezier().
        Vec2 mid = bezier(born, path.curve, std::pow(2.0f, -5.0f) - 0.001f);
        EXPECT_NEAR(node_->getPosition().x, mid.x, 0.05f);
        EXPECT_NEAR(node_->getPosition().y, mid.y, 0.05f);
        steps(60);
        // At the full time the ease gives 2^0 - 0.001 = 0.999, so the node stops before the end
        // point. The gap is about 3 * 0.001 times the distance from control2 to the end: 431
        // points for type 8, so 1.3 points, inside the limit of 2 checked below.
        Vec2 end = bezier(born, path.curve, 0.999f);
        EXPECT_NEAR(node_->getPosition().x, end.x, 0.05f);
        EXPECT_NEAR(node_->getPosition().y, end.y, 0.05f);
        EXPECT_LT(node_->getPosition().distance(path.curve.end), 2.0f);
        EXPECT_TRUE(hooks_.empty()) << "the curved holds have no hook";
    }
}

TEST(EnemyPaths, CurvedPathsHandTheirPointsOverOthersDoNot) {
    struct CurveCase {
        int type;
        s2d::BezierConfig points;
    };
    // Control points and end in window coordinates, not offsets from the born point. Types 8 and 9
    // mirror each other about x = 240, with 400 and 80 changing places.
    const CurveCase cases[] = {
        {8, {{400, 600}, {240, 200}, {80, 600}}},    {9, {{80, 600}, {240, 200}, {400, 600}}},
        {16, {{500, 600}, {340, 500}, {-150, 300}}}, {17, {{80, 600}, {240, 400}, {600, 300}}},
        {21, {{80, 200}, {240, 400}, {600, 600}}},
    };
    for (const CurveCase& c : cases) {
        SCOPED_TRACE(c.type);
        const EnemyPath path = EnemyPaths::plan(input(c.type, {240, 900}));
        ASSERT_TRUE(path.hasCurve);
        EXPECT_EQ(path.curve.control1, c.points.control1);
        EXPECT_EQ(path.curve.control2, c.points.control2);
        EXPECT_EQ(path.curve.end, c.points.end);
    }
    for (int type = 0; type < EnemyPaths::kPathCount; ++type) {
        if (type == 8 || type == 9 || type == 16 || type == 17 || type == 21) continue;
        // The triangles (10 to 13) and the dives (19 and 20) draw random numbers while they are
        // planned; a set seed makes every run plan the same paths.
        s2d::setRandomSeed(1);
        EXPECT_FALSE(EnemyPaths::plan(input(type, {240, 900})).hasCurve) << type;
    }
}

TEST_F(PathFlight, TrianglesVisitThreeJitteredCornersAndEndOnTheFirst) {
    struct TriangleCase {
        int type;
        Vec2 a, b, c;  // the corners before jitter
        bool acb;      // order A, C, B, A instead of A, B, C, A
    };
    const TriangleCase cases[] = {
        {10, {240, 600}, {400, 400}, {80, 400}, false},
        {11, {240, 600}, {400, 400}, {80, 400}, true},
        {12, {100, 600}, {400, 600}, {240, 400}, false},
        {13, {100, 600}, {400, 600}, {240, 400}, true},
    };
    for (const TriangleCase& c : cases) {
        for (uint64_t seed : {7u, 99u}) {
            SCOPED_TRACE(testing::Message() << "type " << c.type << " seed " << seed);
            TearDown();
            SetUp();
            // The same six draws, x before y, A then B then C.
            s2d::setRandomSeed(seed);
            // One jitter per corner. The quotient lies in [0, 1), so each part lies from -50 up to
            // 50: a draw of 2^30 gives -50 + 100 * 0.5 = 0.
            Vec2 j[3];
            for (Vec2& v : j) {
                v.x = static_cast<float>(-50 + 100 * (s2d::random31() / 2147483648.0));
                v.y = static_cast<float>(-50 + 100 * (s2d::random31() / 2147483648.0));
                EXPECT_GE(v.x, -50);
                EXPECT_LT(v.x, 50);
            }
            // A jitter belongs to its corner, not to its turn in the visit: types 11 and 13 fly to
            // C second, but C still takes the third pair of draws.
            const Vec2 A = c.a + j[0], B = c.b + j[1], C = c.c + j[2];
            const Vec2 order[4] = {A, c.acb ? C : B, c.acb ? B : C, A};

            // Setting the seed again restarts the sequence, so plan() must draw the same six
            // numbers. A draw added to plan(), or a changed order, would move the corners and fail
            // the test.
            s2d::setRandomSeed(seed);
            const EnemyPath path = EnemyPaths::plan(input(c.type, {240, 900}, 0));
            // A wait of 0 s and four legs of 1 s. The first leg leads from the born point to A, so
            // the legs end at steps 60, 120, 180 and 240.
            ASSERT_EQ(path.steps.size(), 5u);
            EXPECT_FLOAT_EQ(path.totalSeconds(), 4);
            EXPECT_EQ(path.ending(), Kind::Wait) << "stays at A";
            fly(path, {240, 900});
            for (int leg = 0; leg < 4; ++leg) {
                steps(60);
                EXPECT_NEAR(node_->getPosition().x, order[leg].x, 0.01f) << "leg " << leg;
                EXPECT_NEAR(node_->getPosition().y, order[leg].y, 0.01f) << "leg " << leg;
            }
        }
    }
}

TEST_F(PathFlight, DivesMoveByASmallRandomOffsetAndHold) {
    struct DiveCase {
        int type;
        Vec2 base;
        float seconds;
    };
    const DiveCase cases[] = {{19, {500, -450}, 2.5f}, {20, {-550, -450}, 1.5f}};
    for (const DiveCase& c : cases) {
        for (uint64_t seed : {3u, 4u, 5u}) {
            SCOPED_TRACE(testing::Message() << "type " << c.type << " seed " << seed);
            TearDown();
            SetUp();
            s2d::setRandomSeed(seed);
            // The cast drops the fraction, so a is a whole number from 0 to 29 and b one from 0 to
            // 9. The x offset is drawn before the y offset.
            const int a = static_cast<int>(30 * (s2d::random31() / 2147483648.0));
            const int b = static_cast<int>(10 * (s2d::random31() / 2147483648.0));
            ASSERT_TRUE(a >= 0 && a <= 29 && b >= 0 && b <= 9);
            s2d::setRandomSeed(seed);
            const Vec2 born(100, 900);
            const EnemyPath path = EnemyPaths::plan(input(c.type, born));
            // With a = 12 and b = 4, type 19 would end at (100 + 500 + 12, 900 - 450 + 4) = (612,
            // 454).
            const Vec2 end = born + c.base + Vec2(static_cast<float>(a), static_cast<float>(b));
            EXPECT_EQ(path.endPoint(born), end);
            EXPECT_FLOAT_EQ(path.totalSeconds(), 0.5f + c.seconds);
            fly(path, born);
            steps(endStep(0.5f + c.seconds));
            EXPECT_NEAR(node_->getPosition().x, end.x, 0.01f);
            EXPECT_NEAR(node_->getPosition().y, end.y, 0.01f);
            ASSERT_EQ(hooks_.size(), 1u);
            EXPECT_EQ(hooks_[0].kind, Kind::Stop);
        }
    }
}

TEST(EnemyPaths, UnknownTypesAndSpeedlessMovesHaveNoPath) {
    s2d::LogCapture logs;
    for (int type : {-1, 28, 100}) EXPECT_TRUE(EnemyPaths::plan(input(type, {1, 2})).steps.empty());
    // A move timed by distance needs a speed; a curve or a timed move does not.
    for (int type = 0; type <= 7; ++type)
        EXPECT_TRUE(EnemyPaths::plan(input(type, {240, 900}, 0.5f, 0)).steps.empty()) << type;
    // This start is already the end point of type 0 (y = -h = -60), so the distance is 0 and 0 /
    // -5 is not a negative time. Only a test of the speed itself turns this input down.
    EXPECT_TRUE(EnemyPaths::plan(input(0, {240, -60}, 0.5f, -5, false, {60, 60})).steps.empty());
    EXPECT_TRUE(logs.contains("needs a speed above 0"));
    for (int type : {8, 14, 24, 27})
        EXPECT_FALSE(EnemyPaths::plan(input(type, {240, 900}, 0.5f, 0)).steps.empty()) << type;
    EXPECT_EQ(EnemyPaths::build(EnemyPath(), EnemyPathHooks()), nullptr);
}
