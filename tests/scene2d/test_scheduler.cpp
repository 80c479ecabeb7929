// The scheduler: time in whole steps, repeat and delay, order, changes during the walk,
// pause per target, and the node-level rule that only running nodes fire.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "scene2d/actions/Actions.h"
#include "scene2d/nodes/Node.h"
#include "scene2d/runtime/ActionManager.h"
#include "scene2d/runtime/Scheduler.h"
#include "test_node_fixture.h"

using s2d::Scheduler;

namespace {

// Time moves in fixed steps of 1/60 s, so expected results can be written as whole step counts: 1
// s is 60 steps, 0.1 s is 6. The scheduler tests pass this value to update() themselves and use
// plain local variables as targets, told apart by address. The node tests further down advance
// through the steps() of their fixture, because there the node's place in a running scene also
// decides whether anything fires.
constexpr float kStep = 1.0f / 60.0f;

// For tests that only need totals. A test that records on which step a call came loops over its
// own captured counter instead, because the index here is not visible to the callbacks.
void run(Scheduler& s, int n) {
    for (int i = 0; i < n; ++i) s.update(kStep);
}

TEST(SchedulerSteps, SecondsRoundToWholeSteps) {
    struct Case {
        float seconds;
        int steps;
    };
    // Rounding goes to the nearest step: 0.024 s is 1.44 steps and gives 1, 0.008 s is 0.48 steps
    // and gives 0. A negative time gives 0, not a negative count.
    const Case cases[] = {{1.0f, 60},  {0.3f, 18}, {0.5f, 30}, {1.0f / 60, 1}, {0.024f, 1},
                          {0.008f, 0}, {0, 0},     {-2, 0},    {2.5f, 150}};
    for (const Case& c : cases)
        EXPECT_EQ(Scheduler::secondsToSteps(c.seconds), c.steps) << c.seconds << " s";
}

// One row holds the arguments for schedule() and the trace expected from them. callSteps and
// dtSteps run in parallel: entry i of dtSteps is the time handed to the call made on step
// callSteps[i].
struct IntervalCase {
    const char* name;
    // Both in seconds. The first call comes after delay plus interval: 0.5 s and 0.25 s are 30 +
    // 15 steps, so step 45, and then one every 15. An interval of 0 means a call on each step once
    // the delay is over.
    float interval, delay;
    // Counts the calls after the first one, so 2 gives three calls and 0 gives a single call.
    unsigned repeat;
    // Finite rows run well past their last expected call (100 steps where the last call is on 18),
    // so one call too many would show up in the trace.
    int stepsRun;
    std::vector<int> callSteps;  // steps (1-based) on which the function runs
    std::vector<int> dtSteps;    // the dt each call receives, in steps
};

TEST(SchedulerSteps, IntervalDelayAndRepeatCountWholeSteps) {
    const unsigned forever = Scheduler::kRepeatForever;
    const IntervalCase cases[] = {
        {"every second", 1.0f, 0, forever, 180, {60, 120, 180}, {60, 60, 60}},
        {"every step", 0, 0, forever, 3, {1, 2, 3}, {1, 1, 1}},
        {"delay then interval", 0.25f, 0.5f, forever, 80, {45, 60, 75}, {45, 15, 15}},
        {"two repeats then stop", 0.1f, 0, 2, 100, {6, 12, 18}, {6, 6, 6}},
        {"once after a delay", 0, 1.0f, 0, 200, {60}, {60}},
        {"0.3 s rounds to 18 steps", 0.3f, 0, 1, 100, {18, 36}, {18, 18}},
    };
    for (const IntervalCase& c : cases) {
        // A new scheduler for each row, because the entries that repeat forever would otherwise go
        // on firing into the next row.
        Scheduler s;
        int target = 0;
        // Declared outside the loop that counts it, since the callback reads it by reference. It
        // is set before each update(), so a call records the 1-based number of the step it runs
        // in.
        int step = 0;
        std::vector<int> calls, dts;
        s.schedule(
            [&](float dt) {
                calls.push_back(step);
                // Adding 0.5 before the cast rounds to the nearest step. A plain cast could turn a
                // sum of 60 float steps that lands just under 60 into 59.
                dts.push_back(static_cast<int>(dt / kStep + 0.5f));
            },
            &target, "k", c.interval, c.repeat, c.delay, false);
        for (step = 1; step <= c.stepsRun; ++step) s.update(kStep);
        EXPECT_EQ(calls, c.callSteps) << c.name;
        EXPECT_EQ(dts, c.dtSteps) << c.name;
        bool finite = c.repeat != forever;
        EXPECT_EQ(s.isScheduled("k", &target), !finite) << c.name << ": finished entries go";
    }
}

TEST(SchedulerOrder, UpdatesByPriorityThenRegistrationThenTimers) {
    Scheduler s;
    std::vector<std::string> log;
    // Left without values because the test uses only their addresses, as identities for the
    // scheduler.
    int a, b, c, d, e;
    // Scheduled before anything else and still expected after all four updates: timers form a
    // second phase of the step, whatever the order of registration.
    s.schedule([&](float) { log.push_back("timer-e"); }, &e, "t", 0, Scheduler::kRepeatForever, 0,
               false);
    s.scheduleUpdate(&a, 5, false, [&](float) { log.push_back("a5"); });
    s.scheduleUpdate(&b, -1, false, [&](float) { log.push_back("b-1"); });
    // Same priority as a and registered after it, so this pair checks that equal priorities keep
    // the order in which they were added.
    s.scheduleUpdate(&c, 5, false, [&](float) { log.push_back("c5"); });
    s.scheduleUpdate(&d, 0, false, [&](float) { log.push_back("d0"); });
    s.schedule([&](float) { log.push_back("timer-a"); }, &a, "t", 0, Scheduler::kRepeatForever, 0,
               false);
    run(s, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"b-1", "d0", "a5", "c5", "timer-e", "timer-a"}));
}

TEST(SchedulerOrder, SchedulingAgainReplacesTheUpdateAndKeepsOneTimerPerKey) {
    Scheduler s;
    int t;
    int first = 0, second = 0, timer = 0;
    s.scheduleUpdate(&t, 0, false, [&](float) { ++first; });
    s.scheduleUpdate(&t, 0, false, [&](float) { ++second; });
    s.schedule([&](float) { ++timer; }, &t, "k", 0.1f, Scheduler::kRepeatForever, 0, false);
    // The same key again only changes the interval: still one timer, now every 12 steps.
    s.schedule([&](float) { timer += 100; }, &t, "k", 0.2f, Scheduler::kRepeatForever, 0, false);
    run(s, 24);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 24);
    // 24 steps at 12 apart give 2 calls of the first function. Had the old interval of 6 steps
    // stayed, the count would be 4; had the second function taken over, it would be 200.
    EXPECT_EQ(timer, 2);
    EXPECT_EQ(s.timerCount(), 1u);
}

TEST(SchedulerWalk, UnscheduleSelfAndOthersDuringTheWalk) {
    Scheduler s;
    int self, other, late;
    int selfCalls = 0, otherCalls = 0, lateCalls = 0, updateCalls = 0;
    s.scheduleUpdate(&self, 0, false, [&](float) {
        ++updateCalls;
        s.unscheduleUpdate(&self);  // itself, while running
    });
    s.schedule(
        [&](float) {
            ++selfCalls;
            // The function goes on using its captures after its own entry is unscheduled, so the
            // scheduler has to keep a running function alive until it returns.
            s.unschedule("tick", &self);
            s.unschedule("tick", &other);  // a later one in this same walk
        },
        &self, "tick", 0, Scheduler::kRepeatForever, 0, false);
    s.schedule([&](float) { ++otherCalls; }, &other, "tick", 0, Scheduler::kRepeatForever, 0,
               false);
    // Comes right after two entries that are removed in the first step. If removing them shifted
    // the walk, this one would miss its turn on step 1 and end with 4 calls instead of 5.
    s.schedule([&](float) { ++lateCalls; }, &late, "tick", 0, Scheduler::kRepeatForever, 0, false);
    run(s, 5);
    EXPECT_EQ(updateCalls, 1);
    EXPECT_EQ(selfCalls, 1);
    EXPECT_EQ(otherCalls, 0) << "unscheduled before its turn in the same step";
    EXPECT_EQ(lateCalls, 5);
    // The counts leave out unscheduled entries: no update remains, and of the three timers only
    // the one of late.
    EXPECT_EQ(s.updateCount(), 0u);
    EXPECT_EQ(s.timerCount(), 1u);
}

TEST(SchedulerWalk, UpdatesUnscheduledDuringTheWalkAreSkippedAndLetGo) {
    // Five updates in order; the third unschedules one the walk has passed and one it has not
    // reached. The walk retires dead entries as it goes: the order of the others must hold,
    // and the functions of the two must be let go within a step.
    Scheduler s;
    int targets[5];
    std::string calls;
    // Each update function holds a copy, so the use count tells how many functions are still
    // alive: this variable plus one for each.
    auto token = std::make_shared<int>(0);
    bool firstStep = true;
    auto add = [&](int i) {
        // The index is captured by value because the parameter of add is gone by the time the
        // update runs. The other names live in the test body and are captured by reference.
        s.scheduleUpdate(&targets[i], 0, false, [&, i, held = token](float) {
            calls += static_cast<char>('a' + i);
            // Index 2 is c. At this point a has already run in the step and e has not, which is
            // why the first step reads "abcd". The flag limits this to the first step; without it
            // c would remove a again after it is added back below.
            if (i == 2 && firstStep) {
                firstStep = false;
                s.unscheduleUpdate(&targets[0]);
                s.unscheduleUpdate(&targets[4]);
            }
        });
    };
    for (int i = 0; i < 5; ++i) add(i);
    run(s, 1);
    EXPECT_EQ(calls, "abcd") << "e was unscheduled before its turn";
    calls.clear();
    run(s, 2);
    EXPECT_EQ(calls, "bcdbcd");
    EXPECT_EQ(token.use_count(), 4) << "only the functions of b, c and d still hold the token";
    EXPECT_EQ(s.updateCount(), 3u);
    add(0);  // scheduled again: last in the order now
    calls.clear();
    run(s, 1);
    EXPECT_EQ(calls, "bcda");
}

TEST(SchedulerWalk, AdditionsDuringTheWalkStartNextStep) {
    Scheduler s;
    int t, u;
    int step = 0;
    std::vector<int> uUpdates, uTimer;
    s.scheduleUpdate(&t, 0, false, [&](float) {
        // Limits the additions to step 1, so u is registered once and not again on each step.
        if (step != 1) return;
        // Priority -10 sorts ahead of the update that is running, so on step 1 the walk is already
        // past this place. The timer below is the opposite case: the timers of step 1 are still to
        // come, yet it too has to wait for step 2.
        s.scheduleUpdate(&u, -10, false, [&](float) { uUpdates.push_back(step); });
        s.schedule([&](float) { uTimer.push_back(step); }, &u, "k", 0, 0, 0, false);
    });
    for (step = 1; step <= 3; ++step) s.update(kStep);
    EXPECT_EQ(uUpdates, (std::vector<int>{2, 3}));
    EXPECT_EQ(uTimer, (std::vector<int>{2}));
}

TEST(SchedulerWalk, AOnceTimerMayScheduleItsOwnKeyAgain) {
    Scheduler s;
    int t;
    int step = 0;
    std::vector<int> calls;
    // A std::function and not auto, because the lambda names itself in its own body.
    std::function<void(float)> again = [&](float) {
        calls.push_back(step);
        // The entry now running has used up its only call, and retiring it must not take the new
        // one under the same key with it. The delay counts from the current step: 6, then 12, then
        // 18. The next would be 24, beyond the 20 steps run.
        s.schedule(again, &t, "again", 0, 0, 0.1f, false);  // 6 steps from now
    };
    s.schedule(again, &t, "again", 0, 0, 0.1f, false);
    for (step = 1; step <= 20; ++step) s.update(kStep);
    EXPECT_EQ(calls, (std::vector<int>{6, 12, 18}));
}

TEST(SchedulerWalk, ClearingTargetsFromACallbackIsSafe) {
    Scheduler s;
    int a, b;
    int bCalls = 0, aCalls = 0;
    // Runs before b because of its lower priority, and the timer phase comes after both. So
    // neither the update nor the timer of b has had a turn when they are removed, and bCalls stays
    // 0.
    s.scheduleUpdate(&a, 0, false, [&](float) {
        ++aCalls;
        s.unscheduleAllForTarget(&b);
        s.unscheduleAll();  // also itself
    });
    s.scheduleUpdate(&b, 1, false, [&](float) { ++bCalls; });
    s.schedule([&](float) { ++bCalls; }, &b, "k", 0, Scheduler::kRepeatForever, 0, false);
    // The first step clears everything; the other two show that nothing comes back.
    run(s, 3);
    EXPECT_EQ(aCalls, 1);
    EXPECT_EQ(bCalls, 0);
    EXPECT_EQ(s.updateCount() + s.timerCount(), 0u);
}

TEST(SchedulerPause, APausedTargetStandsStillAndOthersGoOn) {
    Scheduler s;
    int paused, free;
    int step = 0;
    std::vector<int> pausedCalls, freeCalls;
    int pausedUpdates = 0;
    s.schedule([&](float) { pausedCalls.push_back(step); }, &paused, "k", 10 * kStep,
               Scheduler::kRepeatForever, 0, false);
    s.scheduleUpdate(&paused, 0, false, [&](float) { ++pausedUpdates; });
    s.schedule([&](float) { freeCalls.push_back(step); }, &free, "k", 10 * kStep,
               Scheduler::kRepeatForever, 0, false);
    for (step = 1; step <= 5; ++step) s.update(kStep);
    s.pauseTarget(&paused);
    EXPECT_TRUE(s.isTargetPaused(&paused));
    // The counter carries on from the loop before, so the target is paused for steps 6 to 25,
    // which is 20 steps.
    for (; step <= 25; ++step) s.update(kStep);
    s.resumeTarget(&paused);
    for (; step <= 30; ++step) s.update(kStep);
    // 5 steps before the pause plus 5 after it make its 10: it fires on step 30.
    EXPECT_EQ(pausedCalls, (std::vector<int>{30}));
    // Steps 1 to 5 and 26 to 30. The updates missed during the pause are not made up for.
    EXPECT_EQ(pausedUpdates, 10);
    EXPECT_EQ(freeCalls, (std::vector<int>{10, 20, 30}));
}

TEST(SchedulerPause, ANewTargetStartsPausedWhenAskedAndKeepsItsStateAfterwards) {
    Scheduler s;
    int t;
    int calls = 0;
    s.scheduleUpdate(&t, 0, true, [&](float) { ++calls; });
    // Already known: the paused argument does not change the target's state.
    s.schedule([&](float) { ++calls; }, &t, "k", 0, Scheduler::kRepeatForever, 0, false);
    run(s, 3);
    EXPECT_EQ(calls, 0);
    s.resumeTarget(&t);
    run(s, 1);
    // The update and the timer, once each: resuming the target sets both going on the next step.
    EXPECT_EQ(calls, 2);
}

// --- nodes ---

class NodeScheduling : public s2dtest::DirectorTest {};

TEST_F(NodeScheduling, OnlyRunningUnpausedNodesFire) {
    s2d::Node* node = s2d::Node::create();
    // The test keeps a reference of its own, since the node is taken out of the scene twice below
    // and put back each time.
    node->retain();
    int updates = 0, ticks = 0;
    struct Counting : s2d::Node {
        int* n = nullptr;
        void update(float) override { ++*n; }
    };
    auto* counting = new Counting;
    counting->n = &updates;
    counting->autorelease();
    // Work may be given to a node that is in no scene yet. It is kept and waits, as the three idle
    // steps below show, until the node enters a running scene.
    counting->scheduleUpdate();
    counting->schedule([&](float) { ++ticks; }, "tick");
    node->addChild(counting);
    steps(3);
    EXPECT_EQ(updates + ticks, 0) << "not in a running scene";

    s2d::Scene* scene = runScene();
    scene->addChild(node);
    steps(3);
    EXPECT_EQ(updates, 3);
    EXPECT_EQ(ticks, 3);

    counting->pauseSchedulerAndActions();
    steps(2);
    counting->resumeSchedulerAndActions();
    // Only this step counts, taking updates from 3 to 4; the two paused steps are not caught up.
    steps(1);
    EXPECT_EQ(updates, 4);

    node->removeFromParentAndCleanup(false);  // exits, keeps its selectors
    steps(2);
    EXPECT_EQ(updates, 4);
    EXPECT_TRUE(counting->isScheduled("tick"));
    scene->addChild(node);
    // The update goes on without being scheduled again, because leaving without cleanup kept it.
    steps(1);
    EXPECT_EQ(updates, 5);

    node->removeFromParent();  // with cleanup: selectors gone for good
    EXPECT_FALSE(counting->isScheduled("tick"));
    // Entering again after a cleanup brings nothing back, so the count stays at 5 although the
    // node is running.
    scene->addChild(node);
    steps(1);
    EXPECT_EQ(updates, 5);
    node->release();
}

TEST_F(NodeScheduling, ANodeRemovingItselfInItsUpdateIsSafe) {
    s2d::Scene* scene = runScene();
    struct Unit : s2d::Node {
        int* destroyed = nullptr;
        int lived = 0;
        ~Unit() override { ++*destroyed; }
        void update(float) override {
            // This drops the scene's hold on the node in the middle of the node's own update. The
            // write to a member on the next line is valid only if something else keeps the node
            // alive until update() returns.
            removeFromParent();
            ++lived;  // still alive until the update returns
        }
    };
    int destroyed = 0;
    // Three of them, so that several removals from the scene's children and from the scheduler
    // happen within one walk.
    for (int i = 0; i < 3; ++i) {
        auto* u = new Unit;
        u->destroyed = &destroyed;
        u->autorelease();
        u->scheduleUpdate();
        scene->addChild(u);
    }
    steps(2);
    EXPECT_EQ(destroyed, 3);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

// However a node was given work (an update, a timer, an action through the node or straight
// through the action manager; before it entered the scene, or while running), pausing it,
// taking it out and cleaning it up reach that work, and once the node goes neither the
// scheduler nor the action manager holds anything of it.
TEST_F(NodeScheduling, PauseExitAndCleanupReachWorkHoweverItWasGiven) {
    enum class Work { Update, Timer, Action, DirectAction };
    struct Case {
        const char* name;
        Work work;
        bool givenWhileRunning;
    };
    const Case cases[] = {
        {"update, given before entering", Work::Update, false},
        {"update, given while running", Work::Update, true},
        {"timer, given before entering", Work::Timer, false},
        {"timer, given while running", Work::Timer, true},
        {"action, given before entering", Work::Action, false},
        {"action, given while running", Work::Action, true},
        {"action through the manager, while running", Work::DirectAction, true},
        {"action through the manager, before entering", Work::DirectAction, false},
    };
    struct Counting : s2d::Node {
        int* n = nullptr;
        void update(float) override { ++*n; }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from a fresh director, so the zero counts at its end speak of this row's
        // work alone.
        director()->reset();
        s2d::Scene* scene = runScene();
        int runs = 0;
        // Not autoreleased: the test holds the reference from new until the scene has taken the
        // node, and lets it go after that.
        auto* node = new Counting;
        node->n = &runs;
        // The same code serves both moments, before the node enters the scene and after it. Each
        // kind of work ends up raising runs.
        const auto give = [&] {
            switch (c.work) {
                case Work::Update:
                    node->scheduleUpdate();
                    break;
                case Work::Timer:
                    node->schedule([&](float) { ++runs; }, "tick");
                    break;
                case Work::Action:
                case Work::DirectAction: {
                    // The delay gives every round a length of one step, so the call is repeated as
                    // time passes and runs keeps growing as long as the action does.
                    s2d::Action* a = s2d::RepeatForever::create(s2d::Sequence::create(
                        s2d::CallFunc::create([&] { ++runs; }), s2d::DelayTime::create(1.0f / 60)));
                    if (c.work == Work::Action)
                        node->runAction(a);
                    else
                        director()->getActionManager()->addAction(a, node, !node->isRunning());
                    break;
                }
            }
        };
        if (!c.givenWhileRunning) give();
        scene->addChild(node);
        if (c.givenWhileRunning) give();
        node->release();  // the scene holds it
        // Asks only whether runs grew, not by how much, since the kinds of work need not count at
        // the same rate. Each call moves time on by 3 steps.
        const auto advances = [&] {
            const int before = runs;
            steps(3);
            return runs > before;
        };
        EXPECT_TRUE(advances()) << "running";
        node->pauseSchedulerAndActions();
        EXPECT_FALSE(advances()) << "paused";
        node->resumeSchedulerAndActions();
        EXPECT_TRUE(advances()) << "resumed";
        // Keeps the node alive across the two removals, because the scene's reference goes each
        // time and node is still used afterwards.
        s2d::RefPtr<Counting> keep(node);
        node->removeFromParentAndCleanup(false);
        EXPECT_FALSE(advances()) << "taken out";
        scene->addChild(node);
        EXPECT_TRUE(advances()) << "back in";
        node->removeFromParent();  // with cleanup
        EXPECT_FALSE(advances()) << "cleaned up";
        // Lets go of the last reference, so the counts below are taken after the node is gone.
        keep = nullptr;
        EXPECT_EQ(director()->getScheduler()->updateCount(), 0u);
        EXPECT_EQ(director()->getScheduler()->timerCount(), 0u);
        EXPECT_EQ(director()->getActionManager()->targetCount(), 0u);
    }
}

}  // namespace
