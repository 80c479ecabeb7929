// The actions as the game uses them: run on a node through the director's action manager,
// one step of 1/60 s at a time.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "scene2d/actions/Actions.h"
#include "scene2d/core/Log.h"
#include "scene2d/nodes/Node.h"
#include "scene2d/runtime/ActionManager.h"
#include "scene2d/runtime/Director.h"

using namespace s2d;

namespace {

// At this step 60 steps make one second, so a duration times 60 is the step on which an action
// should end: 0.5 s is 30 steps, 0.35 s is 21.
constexpr float kStep = 1.0f / 60.0f;

// The fixture owns one reference to root_; node_ and the nodes from makeChild are held through
// root_, so those pointers are borrowed and a test that removes such a node and still reads it
// must take its own reference.
class ActionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Reported messages pile up in shared storage, so each test starts from an empty list;
        // otherwise the exact counts checked below would include messages of earlier tests.
        clearAssertionMessages();
        root_ = Node::create();
        root_->retain();
        // No running scene holds this root, so the fixture makes the enter call by hand; TearDown
        // pairs it with onExit.
        root_->onEnter();
        node_ = Node::create();
        root_->addChild(node_);
        node_->setPosition(100, 200);
    }
    void TearDown() override {
        // The root is taken down in the order of a real one: exit, cleanup, then the reference
        // taken in SetUp is given back. After that the shared manager is emptied and the pool
        // drained, so that neither running actions nor pooled objects reach the next test.
        root_->onExit();
        root_->cleanup();
        root_->release();
        Director::getInstance()->getActionManager()->removeAllActions();
        AutoreleasePool::instance().drain();
    }
    // Advances every running action by n logic steps; the step counter goes with it.
    void steps(int n) {
        for (int i = 0; i < n; ++i) {
            // Counted before the update, so a callback that runs inside the update reads the
            // number of its own step, the first being 1.
            ++stepNo_;
            Director::getInstance()->getActionManager()->update(kStep);
        }
    }
    // The new node stays wherever Node::create puts it; tests that compare absolute positions set
    // one themselves.
    Node* makeChild() {
        Node* n = Node::create();
        root_->addChild(n);
        return n;
    }

    Node* root_ = nullptr;
    Node* node_ = nullptr;
    int stepNo_ = 0;
};

// --- single actions: the node's whole state after a number of steps ---

struct NodeState {
    // The defaults are the state every single case starts from, apart from the start rotation. A
    // row therefore names only what its action should change, and the comparison also proves that
    // the action left everything else alone.
    Vec2 position{100, 200};
    float scaleX = 1, scaleY = 1;
    float rotation = 0;
    int opacity = 255;
    Color3B color = Color3B::white();
    bool visible = true;
};

// One row of the table: run what make returns for the given number of steps, then compare the
// whole node with expected. startRotation comes last so that rows that start unturned can leave it
// out.
struct SingleCase {
    const char* name;
    // A factory instead of a finished action, so each action is created right before it runs and
    // no row shares one with another.
    std::function<Action*()> make;
    int steps;
    NodeState expected;
    float startRotation = 0;
};

// This helper and the ones after it start from the default state and replace one property, which
// keeps a table row to a single call.
NodeState at(Vec2 p) {
    NodeState s;
    s.position = p;
    return s;
}
NodeState scaled(float sx, float sy) {
    NodeState s;
    s.scaleX = sx;
    s.scaleY = sy;
    return s;
}
NodeState turned(float deg) {
    NodeState s;
    s.rotation = deg;
    return s;
}
NodeState faded(int opacity) {
    NodeState s;
    s.opacity = opacity;
    return s;
}
NodeState tinted(Color3B c) {
    NodeState s;
    s.color = c;
    return s;
}
NodeState shown(bool v) {
    NodeState s;
    s.visible = v;
    return s;
}

// Two control points and then the end point, here as offsets from the start. At half time the
// cubic weights are 1/8, 3/8, 3/8, 1/8: x is 3/8 * 100 + 1/8 * 100 = 50 and y is 3/8 * 100 + 3/8 *
// 100 = 75, so a node from (100, 200) is at (150, 275).
const BezierConfig kArc{{0, 100}, {100, 100}, {100, 0}};
// An enemy's curved path, absolute points.
const BezierConfig kEnemyCurve{{400, 600}, {240, 200}, {80, 600}};

// Expected values are worked out by hand from the start (100, 200). RotateTo 10 from 350 turns
// +20, so it passes 360 half way and is set to 10, not 370, at the end; RotateTo 270 from 0 turns
// -90, so half way is -45. Blink with 2 blinks in 1 s has a 30-step cycle, hidden at step 10 and
// shown at step 20. TintBy adds 15 to a blue of 255 at half time, which stays 255.
std::vector<SingleCase> singleCases() {
    return {
        {"MoveBy half",
         [] {
             // After 30 of 60 steps half of (60, -120) is added: (100 + 30, 200 - 60) = (130,
             // 140).
             return MoveBy::create(1, {60, -120});
         },
         30, at({130, 140})},
        {"MoveBy end",
         [] {
             return MoveBy::create(1, {60, -120});
         },
         60, at({160, 80})},
        {"MoveBy zero duration, first step",
         [] {
             // With no duration there is no fraction to compute, so the full offset has to arrive
             // in the first step.
             return MoveBy::create(0, {10, 0});
         },
         1, at({110, 200})},
        {"MoveTo half",
         [] {
             return MoveTo::create(0.5f, {0, 0});
         },
         15, at({50, 100})},
        {"MoveTo end",
         [] {
             // Fractions that a float cannot hold exactly; the end must still land on the given
             // point.
             return MoveTo::create(0.5f, {0.3f, 0.7f});
         },
         30, at({0.3f, 0.7f})},
        {"JumpBy top of the first hop",
         [] {
             // Two hops in 60 steps make 30 steps a hop, so step 15 is the top of the first: y is
             // 200 + 50, while x has covered a quarter of 120.
             return JumpBy::create(1, {120, 0}, 50, 2);
         },
         15, at({130, 250})},
        {"JumpBy between hops",
         [] {
             // Step 30 is the landing between the hops: the height is back to 0 and x is half way.
             return JumpBy::create(1, {120, 0}, 50, 2);
         },
         30, at({160, 200})},
        {"JumpBy end",
         [] {
             return JumpBy::create(1, {120, 0}, 50, 2);
         },
         60, at({220, 200})},
        {"JumpTo midway",
         [] {
             // The target is absolute, so the way is -100 in x; half of it gives 50, and the
             // single hop is at its top, 40 above the start.
             return JumpTo::create(1, {0, 200}, 40, 1);
         },
         30, at({50, 240})},
        {"BezierBy midway", [] { return BezierBy::create(1, kArc); }, 30, at({150, 275})},
        {"BezierBy end", [] { return BezierBy::create(1, kArc); }, 60, at({200, 200})},
        {"BezierTo midway", [] { return BezierTo::create(2, kEnemyCurve); }, 60, at({262.5f, 400})},
        {"BezierTo ends on its end point", [] { return BezierTo::create(2, kEnemyCurve); }, 120,
         at({80, 600})},
        {"ScaleTo", [] { return ScaleTo::create(0.5f, 2); }, 15, scaled(1.5f, 1.5f)},
        {"ScaleTo x/y", [] { return ScaleTo::create(1, 2, 0.5f); }, 30, scaled(1.5f, 0.75f)},
        {"ScaleBy", [] { return ScaleBy::create(1, 3); }, 30, scaled(2, 2)},
        {"ScaleBy x/y end", [] { return ScaleBy::create(1, 5, 0.5f); }, 60, scaled(5, 0.5f)},
        {"RotateBy", [] { return RotateBy::create(1, 90); }, 30, turned(45)},
        {"RotateBy several turns", [] { return RotateBy::create(0.5f, -720); }, 30, turned(-720)},
        {"RotateTo the short way forward", [] { return RotateTo::create(1, 10); }, 30, turned(360),
         350},
        {"RotateTo ends on the angle given", [] { return RotateTo::create(1, 10); }, 60, turned(10),
         350},
        {"RotateTo the short way back", [] { return RotateTo::create(1, 270); }, 30, turned(-45)},
        {"FadeOut", [] { return FadeOut::create(1); }, 15, faded(191)},
        {"FadeOut end", [] { return FadeOut::create(1); }, 60, faded(0)},
        {"FadeIn starts from transparent", [] { return FadeIn::create(1); }, 45, faded(191)},
        {"FadeTo", [] { return FadeTo::create(1, 55); }, 30, faded(155)},
        {"TintTo", [] { return TintTo::create(1, 55, 155, 255); }, 30, tinted({155, 205, 255})},
        {"TintBy clamps at 255", [] { return TintBy::create(1, -100, -50, 30); }, 30,
         tinted({205, 230, 255})},
        {"Blink first half hidden", [] { return Blink::create(1, 2); }, 10, shown(false)},
        {"Blink second half shown", [] { return Blink::create(1, 2); }, 20, shown(true)},
        {"DelayTime changes nothing", [] { return DelayTime::create(0.5f); }, 30, NodeState{}},
        {"Place",
         [] {
             return Place::create({5, 6});
         },
         1, at({5, 6})},
        {"Hide", [] { return Hide::create(); }, 1, shown(false)},
        {"Hide then Show", [] { return Sequence::create(Hide::create(), Show::create()); }, 1,
         shown(true)},
        {"ToggleVisibility", [] { return ToggleVisibility::create(); }, 1, shown(false)},
        {"Speed doubles",
         [] {
             // Speed feeds its inner action double time: 15 steps are 0.25 s outside and 0.5 s
             // inside, which is half of the 60 points.
             return Speed::create(MoveBy::create(1, {60, 0}), 2);
         },
         15, at({130, 200})},
    };
}

TEST_F(ActionsTest, SingleActionsGiveTheExpectedStateAfterNSteps) {
    for (const SingleCase& c : singleCases()) {
        SCOPED_TRACE(c.name);
        // A new node for each row, so no state is left over from the row before.
        Node* n = makeChild();
        n->setPosition(100, 200);
        n->setRotation(c.startRotation);
        n->runAction(c.make());
        steps(c.steps);
        const NodeState& e = c.expected;
        EXPECT_NEAR(n->getPositionX(), e.position.x, 1e-3);
        EXPECT_NEAR(n->getPositionY(), e.position.y, 1e-3);
        EXPECT_NEAR(n->getScaleX(), e.scaleX, 1e-5);
        EXPECT_NEAR(n->getScaleY(), e.scaleY, 1e-5);
        // The raw angle is compared, not the angle modulo 360, so 360 and 0, or -720 and 0, count
        // as different results.
        EXPECT_NEAR(n->getRotation(), e.rotation, 1e-3);
        // Opacity is a whole number and compared exactly: a quarter of FadeOut leaves 255 * 0.75 =
        // 191.25, which must read as 191.
        EXPECT_EQ(n->getOpacity(), e.opacity);
        EXPECT_EQ(n->getColor(), e.color);
        EXPECT_EQ(n->isVisible(), e.visible);
        // Rows that stop half way leave an action running; taking the node out ends it, so that
        // later rows do not step it too.
        n->removeFromParent();
    }
    // Checked once for the whole table: valid arguments must not report anything.
    EXPECT_TRUE(assertionMessages().empty());
}

// Float durations such as 0.35f or 4.8f are not exact multiples of the step, yet the action must
// end neither one step early nor one late. That is why each case is looked at on the step before
// its last and again on the last.
TEST_F(ActionsTest, ActionsOfWholeStepsEndOnExactlyTheirLastStep) {
    struct Case {
        const char* name;
        std::function<Action*()> make;
        // The duration times 60: the pop-in is 0.45 s, so 27 steps, and speed 2 halves 60 to 30.
        // Actions without a duration still need one step, because they are applied by an update
        // and not by runAction.
        int lastStep;
    };
    const std::vector<Case> cases = {
        {"1 s",
         [] {
             return MoveBy::create(1, {1, 0});
         },
         60},
        {"0.35 s", [] { return ScaleTo::create(0.35f, 2); }, 21},
        {"4.8 s",
         [] {
             return MoveBy::create(4.8f, {0, -960});
         },
         288},
        {"0 s", [] { return FadeTo::create(0, 0); }, 1},
        {"instant",
         [] {
             return Place::create({1, 1});
         },
         1},
        {"sequence 0.5 + 0.5",
         [] {
             return Sequence::create(MoveBy::create(0.5f, {1, 0}), MoveBy::create(0.5f, {1, 0}));
         },
         60},
        {"pop-in 0.15 + 0.1 + 0.1 + 0.1",
         [] {
             return Sequence::create({ScaleTo::create(0.15f, 1.15f), ScaleTo::create(0.1f, 1.0f),
                                      ScaleTo::create(0.1f, 1.05f), ScaleTo::create(0.1f, 1.0f)});
         },
         27},
        {"spawn: the longest",
         [] { return Spawn::create(DelayTime::create(0.2f), DelayTime::create(0.7f)); }, 42},
        {"repeat 3 x 0.25 s", [] { return Repeat::create(DelayTime::create(0.25f), 3); }, 45},
        {"ease keeps the duration", [] { return EaseSineOut::create(DelayTime::create(0.5f)); },
         30},
        {"speed 2 of 1 s", [] { return Speed::create(DelayTime::create(1), 2); }, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = makeChild();
        n->runAction(c.make());
        // For a last step of 1 this runs no step at all, and the check after it then says that a
        // newly started action counts as running.
        steps(c.lastStep - 1);
        EXPECT_EQ(n->getNumberOfRunningActions(), 1u) << "ended early";
        steps(1);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u) << "did not end on its last step";
        n->removeFromParent();
    }
}

// --- sequences, spawns, repeats: timing in steps ---

TEST_F(ActionsTest, SequenceRunsItsPartsInTurnAndEndsAtStepSixty) {
    node_->runAction(
        Sequence::create(MoveBy::create(0.5f, {50, 0}), MoveBy::create(0.5f, {0, 50})));
    steps(30);
    // Exact equality on purpose: at its end the first part must sit on its final value, and the
    // second part must not have moved y yet.
    EXPECT_EQ(node_->getPosition(), Vec2(150, 200));
    steps(29);
    // Step 59 is one short of the end, so y is still below 250 and the action is still counted.
    EXPECT_LT(node_->getPositionY(), 250);
    EXPECT_EQ(node_->getNumberOfRunningActions(), 1u);
    steps(1);
    EXPECT_EQ(node_->getPosition(), Vec2(150, 250));
    EXPECT_EQ(node_->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, SequenceCarriesTheRestOfAStepIntoTheNextPart) {
    // The first part ends 0.51 s in, inside step 31; the second gets the remaining 1/150 s.
    node_->runAction(
        Sequence::create(MoveBy::create(0.51f, {51, 0}), MoveBy::create(0.49f, {0, 49})));
    steps(31);
    // The first part is brought to its full 51 points even though it ends inside the step.
    EXPECT_FLOAT_EQ(node_->getPositionX(), 151);
    // Step 31 is at 0.51667 s, so the second part has run 0.00667 s of its 0.49 s and moved 49 *
    // 0.0136, about 0.67 points. If the rest of the step were dropped, y would still be 200.
    EXPECT_NEAR(node_->getPositionY(), 200 + 49 * ((31.0 / 60 - 0.51) / 0.49), 1e-3);
    steps(29);
    // Both durations add up to 1 s, so the carried time makes the whole end on step 60 as if the
    // parts had been whole steps.
    EXPECT_EQ(node_->getPosition(), Vec2(151, 249));
    EXPECT_EQ(node_->getNumberOfRunningActions(), 0u);
}

// A delay that ends a hair before a step boundary counts as ended on that step (the time
// tolerance); the eased part after it must then start from its beginning, not from a little
// before it: a rate easing raises its fraction to a fractional power, and a negative fraction
// gives NaN. These are the chargers' paths: a wait, then a move eased at the rate of its own
// duration.
TEST_F(ActionsTest, APartAfterADelayEndingJustBeforeAStepStartsAtItsBeginning) {
    const struct {
        const char* name;
        // Each delay is a whole number of steps plus less than 1e-4 s. In the first case step 30
        // is at 0.5 s and the delay is 0.50005 s: taken as ended there, it leaves -0.00005 s for
        // the move, which has to count as 0.
        float delay;
        std::function<FiniteTimeAction*()> move;  // moves down from the start, y only
    } cases[] = {
        {"eased out at a fractional rate", 0.5f + 5e-5f,
         [] {
             return EaseOut::create(MoveBy::create(1.2f, {0, -600}), 1.2f);
         }},
        {"eased in at a fractional rate", 0.75f + 8e-5f,
         [] {
             return EaseIn::create(MoveBy::create(1.7f, {0, -600}), 1.7f);
         }},
        {"eased in and out", 0.25f + 2e-5f,
         [] {
             return EaseInOut::create(MoveBy::create(1, {0, -300}), 2.5f);
         }},
        {"not eased", 1.0f + 9e-5f,
         [] {
             return MoveBy::create(1, {0, -300});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearAssertionMessages();
        Node* n = makeChild();
        n->setPosition(100, 700);
        n->runAction(Sequence::create(DelayTime::create(c.delay), c.move()));
        float lastY = 700;
        // 150 steps are 2.5 s, enough for the longest case, 0.75 s + 1.7 s, to run to its end.
        for (int i = 0; i < 150; ++i) {
            steps(1);
            const float y = n->getPositionY();
            // Asked before the comparisons, because those fail on NaN as well and would then blame
            // the wrong thing. ASSERT stops at the first bad step instead of reporting all that
            // follow.
            ASSERT_TRUE(std::isfinite(y)) << "step " << i + 1;
            ASSERT_LE(y, 700.0f) << "behind its start at step " << i + 1;
            // The moves go straight down and none of these easings overshoots, so y may stay or
            // fall from one step to the next but never rise.
            ASSERT_LE(y, lastY) << "ran backwards at step " << i + 1;
            lastY = y;
        }
        EXPECT_FLOAT_EQ(n->getPositionX(), 100);
        // The streamed part is evaluated only when the check fails, and then the list has at least
        // one message, so front() is not called on an empty list.
        EXPECT_TRUE(assertionMessages().empty()) << assertionMessages().front();
        n->removeFromParent();
    }
}

// The same hair-thin end inside a repeat: the next round starts at its beginning.
TEST_F(ActionsTest, ARoundAfterOneEndingJustBeforeAStepStartsAtItsBeginning) {
    Node* n = makeChild();
    n->setPosition(0, 0);
    // A round is 0.50005 s, so step 30 is again just short of its end. Three rounds take about 1.5
    // s, well within the 100 steps below.
    n->runAction(
        Repeat::create(EaseOut::create(MoveBy::create(0.5f + 5e-5f, {0, -10}), 0.5f + 5e-5f), 3));
    for (int i = 0; i < 100; ++i) {
        steps(1);
        ASSERT_TRUE(std::isfinite(n->getPositionY())) << "step " << i + 1;
    }
    // Three rounds of -10, each from where the one before it ended.
    EXPECT_NEAR(n->getPositionY(), -30, 1e-3);
}

// Every curve takes its time fraction clamped to [0, 1]: a little before the start is the
// start, past the end is the end, and nothing gives NaN.
TEST(Easing, CurvesTakeTheirTimeClampedToZeroToOne) {
    // Curves with a rate or period are wrapped in a lambda with that value fixed, so all of them
    // can be called with the time alone.
    const struct {
        const char* name;
        std::function<float(float)> curve;
    } curves[] = {
        {"rateIn", [](float t) { return easing::rateIn(t, 1.3f); }},
        {"rateOut", [](float t) { return easing::rateOut(t, 2.7f); }},
        {"rateInOut", [](float t) { return easing::rateInOut(t, 2.5f); }},
        {"exponentialIn", easing::exponentialIn},
        {"exponentialOut", easing::exponentialOut},
        {"exponentialInOut", easing::exponentialInOut},
        {"sineIn", easing::sineIn},
        {"sineOut", easing::sineOut},
        {"sineInOut", easing::sineInOut},
        {"backIn", easing::backIn},
        {"backOut", easing::backOut},
        {"backInOut", easing::backInOut},
        {"elasticIn", [](float t) { return easing::elasticIn(t, 0.3f); }},
        {"elasticOut", [](float t) { return easing::elasticOut(t, 0.3f); }},
        {"bounceOut", easing::bounceOut},
    };
    for (const auto& c : curves) {
        SCOPED_TRACE(c.name);
        // The ends are taken from the curve itself and not assumed to be exactly 0 and 1, so the
        // test is about clamping and not about the rounding of each formula.
        const float start = c.curve(0), end = c.curve(1);
        for (float before : {-1e-6f, -1e-4f, -0.5f, -INFINITY}) EXPECT_EQ(c.curve(before), start);
        // 1 + 1e-6f is still a different float from 1 (the spacing there is about 1.2e-7), so the
        // smallest case really lies past the end.
        for (float after : {1 + 1e-6f, 1.0001f, 3.0f, INFINITY}) EXPECT_EQ(c.curve(after), end);
        // Every ordered comparison with NaN is false, so an ordinary clamp would pass it through;
        // the curves have to turn it into the start.
        EXPECT_EQ(c.curve(NAN), start) << "no time is the start";
    }
}

TEST_F(ActionsTest, CallBacksInASequenceRunOnceAtTheirStep) {
    std::vector<int> calls;
    // Reads stepNo_ at the time of the call, so the list holds the step each callback ran in.
    auto record = [&] { calls.push_back(stepNo_); };
    // The first callback takes no time and runs in step 1 without using any of it, so the delays
    // still end at 0.25 s and 0.75 s, which are steps 15 and 45.
    node_->runAction(Sequence::create({CallFunc::create(record), DelayTime::create(0.25f),
                                       CallFunc::create(record), DelayTime::create(0.5f),
                                       CallFunc::create(record)}));
    // Far beyond the end at step 45, to show that no callback runs a second time.
    steps(100);
    EXPECT_EQ(calls, (std::vector<int>{1, 15, 45}));
}

TEST_F(ActionsTest, SpawnRunsPartsTogetherForTheLongestDuration) {
    int calls = 0;
    // The parts last 1 s, 0.5 s and nothing; the spawn as a whole lasts as long as the move.
    node_->runAction(Spawn::create({MoveBy::create(1, {60, 0}), ScaleTo::create(0.5f, 2),
                                    CallFunc::create([&] { ++calls; })}));
    steps(1);
    EXPECT_EQ(calls, 1);
    steps(29);
    EXPECT_FLOAT_EQ(node_->getScaleX(), 2);
    EXPECT_NEAR(node_->getPositionX(), 130, 1e-3);
    // The finished scale no longer holds the node: another action may change it.
    node_->setScale(0.5f);
    steps(30);
    // Had the finished scale been applied again in the second half, it would have put back 2.
    EXPECT_FLOAT_EQ(node_->getScaleX(), 0.5f);
    EXPECT_EQ(node_->getPosition(), Vec2(160, 200));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(node_->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, MovesRunningTogetherAddUp) {
    // A drift and an eased burst towards a point, as a crystal bursts out of an enemy.
    node_->runAction(Spawn::create(MoveBy::create(1, {20, 20}),
                                   EaseBackOut::create(MoveTo::create(1, {250, 500}))));
    steps(60);
    EXPECT_NEAR(node_->getPositionX(), 270, 1e-3);
    EXPECT_NEAR(node_->getPositionY(), 520, 1e-3);
}

TEST_F(ActionsTest, RepeatRunsTheActionNTimesFromWhereItEnded) {
    int calls = 0;
    node_->runAction(Repeat::create(
        Sequence::create(MoveBy::create(0.25f, {10, 0}), CallFunc::create([&] { ++calls; })), 3));
    // Rounds end on steps 15, 30 and 45, so one step before the end two callbacks have run.
    steps(44);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(node_->getNumberOfRunningActions(), 1u);
    steps(1);
    EXPECT_EQ(calls, 3);
    EXPECT_NEAR(node_->getPositionX(), 130, 1e-3);
    EXPECT_EQ(node_->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, RepeatForeverDoesNotDrift) {
    // The pulse of a button: 0.35 s + 0.3 s, for a thousand rounds.
    std::vector<int> ends;
    // A round is 0.65 s, which is 39 steps, though neither float duration is exact.
    node_->runAction(RepeatForever::create(
        Sequence::create({ScaleTo::create(0.35f, 1.0f), ScaleTo::create(0.3f, 0.9f),
                          CallFunc::create([&] { ends.push_back(stepNo_); })})));
    steps(39 * 1000);
    ASSERT_EQ(ends.size(), 1000u);
    // Every round is checked, not just the last: a tiny error carried from round to round would
    // sooner or later move an end to a neighbouring step.
    for (std::size_t i = 0; i < ends.size(); ++i) ASSERT_EQ(ends[i], 39 * static_cast<int>(i + 1));
    EXPECT_EQ(node_->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionsTest, RepeatForeverOfAnOddLengthKeepsItsAverage) {
    // 0.1 s is six steps; 0.07 s is 4.2: rounds end inside steps and carry the rest over.
    Node* other = makeChild();
    node_->runAction(RepeatForever::create(MoveBy::create(0.1f, {1, 0})));
    // 100 points a second. If the rest of a step were lost at the end of each round, a round would
    // take 5 steps instead of 4.2, and 600 steps would give 120 rounds or 840 points instead of
    // 1000.
    other->runAction(RepeatForever::create(MoveBy::create(0.07f, {7, 0})));
    steps(600);
    EXPECT_NEAR(node_->getPositionX(), 200, 1e-3);
    EXPECT_NEAR(other->getPositionX(), 1000, 1e-2);
}

TEST_F(ActionsTest, TheEnemySwayAlternatesForever) {
    std::vector<float> xs;
    // A wait and a move take 1.25 s, or 75 steps, so the samples fall exactly where the node turns
    // round: 220, 100, 220, 100.
    node_->runAction(RepeatForever::create(
        Sequence::create({DelayTime::create(0.5f), MoveBy::create(0.75f, {120, 0}),
                          DelayTime::create(0.5f), MoveBy::create(0.75f, {-120, 0})})));
    for (int i = 0; i < 4; ++i) {
        steps(75);  // 1.25 s: after one wait and one move
        xs.push_back(node_->getPositionX());
    }
    EXPECT_NEAR(xs[0], 220, 1e-3);
    EXPECT_NEAR(xs[1], 100, 1e-3);
    EXPECT_NEAR(xs[2], 220, 1e-3);
    EXPECT_NEAR(xs[3], 100, 1e-3);
}

// --- removing the target while the actions are stepped ---

TEST_F(ActionsTest, RemoveSelfEndsTheSequenceAndTheNodesOtherActions) {
    // Removal takes away the reference of the parent; this one keeps the node readable for the
    // checks that follow.
    RefPtr<Node> keep(node_);
    bool after = false;
    node_->runAction(Sequence::create({MoveBy::create(0.5f, {50, 0}), RemoveSelf::create(),
                                       CallFunc::create([&] { after = true; })}));
    // Lasts 2 s, so it is still running when the sequence removes the node at step 30, and it has
    // to stop as well.
    node_->runAction(MoveBy::create(2, {0, 100}));
    steps(30);
    EXPECT_EQ(node_->getParent(), nullptr);
    EXPECT_EQ(root_->getChildrenCount(), 0u);
    EXPECT_EQ(node_->getNumberOfRunningActions(), 0u);
    // Compared again after 30 more steps: an action still attached would have moved the node on.
    const Vec2 left = node_->getPosition();
    steps(30);
    EXPECT_FALSE(after) << "the sequence went on after its target was removed with cleanup";
    EXPECT_EQ(node_->getPosition(), left);
}

TEST_F(ActionsTest, ANodeOnlyItsParentHeldCanRemoveItselfSafely) {
    // No test reference: the parent's is the only one; memory checkers watch this one.
    Node* first = makeChild();
    Node* second = makeChild();
    // RemoveSelf comes due at step 6, while the rotation on the same node still has most of its
    // second to go.
    first->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create()));
    first->runAction(RotateBy::create(1, 90));
    // Here the removal happens in a user callback, nested in a sequence inside a spawn, so the
    // node goes away while several levels of its own actions are still being stepped.
    second->runAction(
        Spawn::create(MoveBy::create(1, {10, 0}),
                      Sequence::create(DelayTime::create(0.1f),
                                       CallFuncN::create([](Node* n) { n->removeFromParent(); }))));
    // Due at steps 3 and 6, and step 6 is also the one in which the other action removes the node.
    second->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0.05f),
                         CallFuncN::create([](Node* n) { n->setVisible(!n->isVisible()); }))));
    steps(5);
    // node_ and the two new children; nothing may leave before step 6.
    EXPECT_EQ(root_->getChildrenCount(), 3u);
    steps(1);
    EXPECT_EQ(root_->getChildrenCount(), 1u);
    EXPECT_EQ(root_->getChildren()[0], node_);
    // Both removed targets were dropped by the manager; only the root's subtree is left.
    EXPECT_EQ(Director::getInstance()->getActionManager()->targetCount(), 0u);
}

TEST_F(ActionsTest, RemoveSelfInsideRepeatForeverAndWithoutAParent) {
    RefPtr<Node> keep(node_);
    int calls = 0;
    // The removal has to end the endless repeat too, though the repeat itself never finishes.
    node_->runAction(RepeatForever::create(Sequence::create(
        {DelayTime::create(0.1f), CallFunc::create([&] { ++calls; }), RemoveSelf::create()})));
    steps(6);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(node_->getParent(), nullptr);
    // Without a parent it does nothing.
    Node* orphan = Node::create();
    // No parent holds this node, so the test has to.
    RefPtr<Node> keepOrphan(orphan);
    // The orphan has not entered any scene, so the action goes straight to the manager.
    Director::getInstance()->getActionManager()->addAction(RemoveSelf::create(), orphan, false);
    steps(1);
    EXPECT_EQ(orphan->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(calls, 1);
}

// --- reverse and clone ---

TEST_F(ActionsTest, ReverseOfMoveByAndScaleByReturnsToTheStart) {
    node_->setScale(1.5f);
    MoveBy* move = MoveBy::create(0.5f, {30, -40});
    // Factors, not target values: from 1.5 they lead to 3 and 6, and the reverse has to use 1/2
    // and 1/4 to come back to 1.5.
    ScaleBy* scale = ScaleBy::create(0.5f, 2, 4);
    // Taken before either action has run, so a reverse must depend only on the parameters and not
    // on a start value.
    MoveBy* moveBack = move->reverse();
    ScaleBy* scaleBack = scale->reverse();
    ASSERT_NE(moveBack, nullptr);
    ASSERT_NE(scaleBack, nullptr);
    EXPECT_EQ(moveBack->getDelta(), Vec2(-30, 40));
    EXPECT_FLOAT_EQ(moveBack->getDuration(), 0.5f);
    node_->runAction(
        Sequence::create({Spawn::create(move, scale), Spawn::create(moveBack, scaleBack)}));
    steps(30);
    EXPECT_EQ(node_->getPosition(), Vec2(130, 160));
    EXPECT_FLOAT_EQ(node_->getScaleX(), 3);
    EXPECT_FLOAT_EQ(node_->getScaleY(), 6);
    steps(30);
    EXPECT_NEAR(node_->getPositionX(), 100, 1e-4);
    EXPECT_NEAR(node_->getPositionY(), 200, 1e-4);
    EXPECT_FLOAT_EQ(node_->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(node_->getScaleY(), 1.5f);
}

TEST_F(ActionsTest, ReverseOfCompositesAndWhereThereIsNone) {
    // A sequence reversed runs its reversed parts in reverse order.
    Sequence* path =
        Sequence::create(MoveBy::create(0.5f, {100, 0}), JumpBy::create(0.5f, {0, 50}, 10, 1));
    // Forward, the path goes right and then jumps up; reversed, it jumps down first and then goes
    // left. After 60 steps the node is at (200, 250), after 90 at (200, 200), after 120 back at
    // the start.
    node_->runAction(Sequence::create(path, path->reverse()));
    steps(60);
    EXPECT_EQ(node_->getPosition(), Vec2(200, 250));
    steps(30);
    // Halfway through a nested sequence the next part has just started (float rounding).
    EXPECT_NEAR(node_->getPositionX(), 200, 1e-3);
    EXPECT_NEAR(node_->getPositionY(), 200, 1e-3);
    steps(30);
    EXPECT_EQ(node_->getPosition(), Vec2(100, 200));

    // A MoveTo knows only its target and not where it came from, so there is nothing to reverse it
    // to.
    EXPECT_EQ(MoveTo::create(1, {0, 0})->reverse(), nullptr);
    // One part without a reverse leaves the whole sequence without one; a sequence with a gap
    // would end up somewhere else.
    EXPECT_EQ(Sequence::create(MoveBy::create(1, {1, 1}), MoveTo::create(1, {0, 0}))->reverse(),
              nullptr);
    LogCapture quiet;
    // Undoing a factor of 0 would need 1/0. The count of one below also shows that the two missing
    // reverses above are an ordinary answer and report nothing.
    EXPECT_EQ(ScaleBy::create(1, 0)->reverse(), nullptr);
    EXPECT_EQ(assertionMessages().size(), 1u);
}

TEST_F(ActionsTest, ClonesAreFreshAndIndependent) {
    Node* other = makeChild();
    other->setPosition(0, 0);
    int calls = 0;
    Sequence* original =
        Sequence::create(MoveBy::create(1, {60, 0}), CallFunc::create([&] { ++calls; }));
    node_->runAction(original);
    steps(30);
    // A clone taken mid-way starts from the beginning on its own target.
    Sequence* copy = original->clone();
    ASSERT_NE(copy, nullptr);
    // The parts must be copied as well: a shared move would be bound to two targets at once.
    EXPECT_NE(copy->getAction(0), original->getAction(0));
    EXPECT_FLOAT_EQ(copy->getDuration(), 1);
    other->runAction(copy);
    steps(30);
    EXPECT_NEAR(node_->getPositionX(), 160, 1e-3);
    EXPECT_NEAR(other->getPositionX(), 30, 1e-3);
    // Only the original has finished by now; the clone is half way, at 30 points.
    EXPECT_EQ(calls, 1);
    steps(30);
    EXPECT_NEAR(other->getPositionX(), 60, 1e-3);
    // The cloned callback still refers to the same counter, so the clone's end is counted there
    // too.
    EXPECT_EQ(calls, 2);
    EXPECT_NEAR(node_->getPositionX(), 160, 1e-3);
}

TEST_F(ActionsTest, ClonesOfEveryKindKeepTheirParameters) {
    // Every entry lasts 0.5 s in total (the repeat is 2 x 0.25 s), so the 30 steps below cover
    // each one from start to end.
    const std::vector<std::pair<const char*, FiniteTimeAction*>> actions = {
        {"JumpTo", JumpTo::create(0.5f, {10, 10}, 5, 2)},
        {"BezierTo", BezierTo::create(0.5f, kEnemyCurve)},
        {"RotateTo", RotateTo::create(0.5f, 45)},
        {"TintBy", TintBy::create(0.5f, -10, 10, 0)},
        {"Blink", Blink::create(0.5f, 3)},
        {"FadeIn", FadeIn::create(0.5f)},
        {"Repeat", Repeat::create(MoveBy::create(0.25f, {3, 4}), 2)},
        {"EaseElasticOut", EaseElasticOut::create(MoveBy::create(0.5f, {3, 4}), 0.4f)},
        {"EaseInOut", EaseInOut::create(ScaleTo::create(0.5f, 3), 2.5f)},
    };
    for (const auto& [name, action] : actions) {
        SCOPED_TRACE(name);
        Node* a = makeChild();
        Node* b = makeChild();
        FiniteTimeAction* copy = action->clone();
        ASSERT_NE(copy, nullptr);
        EXPECT_FLOAT_EQ(copy->getDuration(), action->getDuration());
        a->runAction(action);
        b->runAction(copy);
        for (int i = 0; i < 30; ++i) {
            steps(1);
            // Exact comparison is right here: equal parameters on equal nodes go through the same
            // arithmetic, so any difference means that a parameter was lost in the clone.
            ASSERT_EQ(a->getPosition(), b->getPosition());
            ASSERT_EQ(a->getScaleX(), b->getScaleX());
            ASSERT_EQ(a->getRotation(), b->getRotation());
            ASSERT_EQ(a->getColor(), b->getColor());
            ASSERT_EQ(a->getOpacity(), b->getOpacity());
            ASSERT_EQ(a->isVisible(), b->isVisible());
        }
    }
}

// --- determinism: the same steps give the same floats ---

TEST_F(ActionsTest, TheSameStepsGiveBitIdenticalStates) {
    auto run = [&] {
        Node* n = makeChild();
        n->setPosition(37.25f, 611.5f);
        // Parts of 2 s, 2.2 s and 0.37 s: the last ends inside step 23, so the trace includes an
        // end between steps as well as overlapping moves.
        n->runAction(Spawn::create(EaseExponentialIn::create(BezierTo::create(2, kEnemyCurve)),
                                   EaseSineOut::create(RotateBy::create(2.2f, 120)),
                                   MoveBy::create(0.37f, {0.1f, 0.3f})));
        n->runAction(RepeatForever::create(
            Sequence::create(ScaleTo::create(0.35f, 1.0f), ScaleTo::create(0.3f, 0.9f))));
        std::vector<float> trace;
        for (int i = 0; i < 200; ++i) {
            steps(1);
            trace.push_back(n->getPositionX());
            trace.push_back(n->getPositionY());
            trace.push_back(n->getRotation());
            trace.push_back(n->getScaleX());
        }
        // Taken out before the second run, so both runs step the same set of actions.
        n->removeFromParent();
        return trace;
    };
    const std::vector<float> first = run();
    const std::vector<float> second = run();
    ASSERT_EQ(first.size(), second.size());
    // No tolerance: the point is that the floats are equal, not close.
    for (std::size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "value " << i;
}

// --- mistakes and failed creates ---

TEST_F(ActionsTest, BadArgumentsAreReportedAndAbsorbed) {
    LogCapture quiet;
    // A list ending in nullptr is fine; a null before a real action is reported and skipped.
    Sequence* ends = Sequence::create(MoveBy::create(1, {1, 0}), nullptr);
    ASSERT_NE(ends, nullptr);
    EXPECT_EQ(ends->size(), 1u);
    EXPECT_TRUE(assertionMessages().empty());
    // Here the null has an action after it, so it is not an end mark. The two real actions stay, 1
    // s each, which gives the size and duration checked below.
    Sequence* hole = Sequence::create({MoveBy::create(1, {1, 0}), nullptr, DelayTime::create(1)});
    ASSERT_NE(hole, nullptr);
    EXPECT_EQ(hole->size(), 2u);
    EXPECT_FLOAT_EQ(hole->getDuration(), 2);
    EXPECT_EQ(assertionMessages().size(), 1u);

    // Drops the message about the null in the list, so the count below belongs to the eight
    // creates alone.
    clearAssertionMessages();
    EXPECT_EQ(Sequence::create(std::vector<FiniteTimeAction*>{}), nullptr);
    // A list with nothing but a null counts as empty: one message for the call, not a second one
    // for the null.
    EXPECT_EQ(Spawn::create({nullptr}), nullptr);
    EXPECT_EQ(Repeat::create(nullptr, 2), nullptr);
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
    EXPECT_EQ(Speed::create(nullptr, 1), nullptr);
    EXPECT_EQ(EaseIn::create(nullptr, 2), nullptr);
    // An empty function is turned down at creation, before any step could try to call it.
    EXPECT_EQ(CallFunc::create(nullptr), nullptr);
    EXPECT_EQ(CallFuncN::create(nullptr), nullptr);
    EXPECT_EQ(assertionMessages().size(), 8u);

    // A negative duration becomes 0: the action completes in its first step.
    clearAssertionMessages();
    node_->runAction(MoveBy::create(-1, {5, 0}));
    steps(1);
    // The whole offset is applied, as for a duration of 0.
    EXPECT_EQ(node_->getPosition(), Vec2(105, 200));
    EXPECT_EQ(assertionMessages().size(), 1u);
}

}  // namespace
