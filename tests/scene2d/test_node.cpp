// The node tree: child order and tags, removal with and without cleanup, enter/exit
// recursion while the lists change, and transforms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "scene2d/nodes/Node.h"
#include "test_node_fixture.h"

using s2d::Node;
using s2d::Vec2;

namespace {

// The nodes of a test write into one shared log, Noted when destroyed and Probe when it enters or
// exits. Comparing that list therefore checks the order across nodes and not just that each event
// took place.
class NodeTree : public s2dtest::DirectorTest {
protected:
    std::vector<std::string> log;  // outlives the nodes that write into it (reset in TearDown)
};

// Gives the tags in child order, so comparing the result with a list checks the order and the
// number of children at once.
std::vector<int> tagsOf(const Node* n) {
    std::vector<int> tags;
    for (const Node* c : n->getChildren()) tags.push_back(c->getTag());
    return tags;
}

TEST_F(NodeTree, ChildrenAreOrderedByZThenArrival) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> adds;  // (z, tag)
        std::vector<int> order;
    };
    // In the second case tag 3 comes first because its z of 0 is the lowest, and 1, 2 and 4 follow
    // in the order they were added, since all three share z 5.
    const Case cases[] = {
        {"by z", {{3, 1}, {-1, 2}, {0, 3}}, {2, 3, 1}},
        {"ties keep arrival", {{5, 1}, {5, 2}, {0, 3}, {5, 4}}, {3, 1, 2, 4}},
        {"negatives", {{-2, 1}, {-5, 2}, {-2, 3}}, {2, 1, 3}},
    };
    for (const Case& c : cases) {
        Node* parent = Node::create();
        for (auto [z, tag] : c.adds) parent->addChild(Node::create(), z, tag);
        EXPECT_EQ(tagsOf(parent), c.order) << c.name;
    }
}

TEST_F(NodeTree, ReorderingMovesBehindTheNewZGroup) {
    Node* parent = Node::create();
    for (int tag = 1; tag <= 3; ++tag) parent->addChild(Node::create(), 0, tag);
    parent->getChildByTag(1)->setZOrder(0);  // same z, but counts as arriving now
    EXPECT_EQ(tagsOf(parent), (std::vector<int>{2, 3, 1}));
    // From the order 2, 3, 1 the child with tag 3 moves to the front, as -1 is below the 0 of the
    // others, while 2 and 1 keep their places.
    parent->reorderChild(parent->getChildByTag(3), -1);
    EXPECT_EQ(tagsOf(parent), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(parent->getChildByTag(3)->getZOrder(), -1);
}

TEST_F(NodeTree, TagsFindTheFirstMatch) {
    Node* parent = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    // Added first, but its z of 2 puts it behind b, so a lookup that went by arrival would wrongly
    // return a.
    parent->addChild(a, 2, 700);
    parent->addChild(b, 1, 700);
    EXPECT_EQ(parent->getChildByTag(700), b) << "first in child order";
    EXPECT_EQ(parent->getChildByTag(900), nullptr);
    // Takes out only the first match, which is b. The lookup below then has to reach a, which
    // carries the same tag.
    parent->removeChildByTag(700);
    EXPECT_EQ(parent->getChildByTag(700), a);
}

TEST_F(NodeTree, TagLookupsFollowRetagsRemovalsAndReorders) {
    // After each change, every tag finds the first child in child order that carries it; with
    // few children and with enough that the parent keeps an index of its tags.
    for (const int count : {6, 150}) {
        Node* parent = Node::create();
        std::vector<Node*> kids;
        for (int i = 0; i < count; ++i) {
            kids.push_back(Node::create());
            // With z cycling through 0, 1, 2 and the tags alternating, child order differs from
            // the order of adding. Of the first six, kids[1] has tag 11 at z 1, but kids[3] has
            // the same tag at z 0 and is therefore the one to be found.
            parent->addChild(kids.back(), i % 3, 10 + i % 2);
        }
        // Compares the lookup with a plain scan of the children. Tags that no child carries at a
        // given step are asked for as well, so the lookup must also return null at the right
        // times.
        auto check = [&](const char* step) {
            for (int tag : {10, 11, 12, 20, 21}) {
                Node* first = nullptr;
                for (Node* c : parent->getChildren())
                    if (c->getTag() == tag && !first) first = c;
                EXPECT_EQ(parent->getChildByTag(tag), first)
                    << count << " children, " << step << ", tag " << tag;
            }
        };
        check("added");
        kids[2]->setTag(20);
        check("a child retagged");
        Node* loose = Node::create();
        // The child already has the tag that addChild is about to give it. The parent still has to
        // take note of it, although the tag does not change.
        loose->setTag(21);
        parent->addChild(loose, 1, 21);
        check("added with its tag");
        parent->removeChild(kids[0]);
        check("removed");
        // Moves kids[5], which has tag 11, from z 2 to the very front. The answer for that tag
        // changes although no tag did.
        parent->reorderChild(kids[5], -3);
        check("reordered");
        // The other children have a z of 2 or less, so this one goes to the back and may stop
        // being the first with its tag.
        kids[4]->setZOrder(9);
        check("z changed");
        parent->removeChildByTag(20);
        check("removed by tag");
        kids[1]->removeFromParent();
        kids[1]->setTag(12);  // no longer a child: the parent is untouched
        check("a former child retagged");
        parent->addChild(kids[1], -7);  // back with its new tag, lowest of all
        check("added back lower than every other");
        // From here on the scan finds nothing, so a lookup that still returned a child would be
        // reading an entry that should be gone.
        parent->removeAllChildren();
        check("emptied");
    }
}

// A node that notes its own destruction.
class Noted : public Node {
public:
    // Keeps a reference to the log and not a copy, so the log must live longer than the node,
    // whose destructor writes to it.
    Noted(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
    ~Noted() override { log_.push_back(name_); }

private:
    std::vector<std::string>& log_;
    std::string name_;
};

TEST_F(NodeTree, ARemovalBatchHidesTheRemovedAndLetsThemGoAtItsEnd) {
    s2d::RefPtr<Node> parent(Node::create());
    std::vector<Node*> kids;
    for (int i = 0; i < 100; ++i) {
        Node* kid = new Noted(log, "kid" + std::to_string(i));
        // Even kids get z 10 and their own number as tag; odd ones get z 800 and share tag 700. In
        // child order the 50 even ones come first, and kids[1] is the first to answer to 700.
        parent->addChild(kid, i % 2 ? 800 : 10, i % 2 ? 700 : i);
        // Without the reference from new, a removal would normally delete the kid at once. That
        // makes it visible whether the batch really holds the deletion back.
        kid->release();  // the parent holds the only reference
        kids.push_back(kid);
    }
    // Builds the expected list from kids, which must be in order of arrival: first the kids at z
    // 10, then those at z 800, without the ones named in gone. The test for gone stands first in
    // the condition, so && keeps getZOrder() from being called on a deleted kid.
    auto expectListed = [&](const std::vector<Node*>& gone, const char* step) {
        std::vector<Node*> expected;
        for (int z : {10, 800})
            for (Node* k : kids)
                // (The gone ones may be deleted: they are not looked at.)
                if (std::find(gone.begin(), gone.end(), k) == gone.end() && k->getZOrder() == z)
                    expected.push_back(k);
        EXPECT_EQ(parent->getChildren(), expected) << step;
        EXPECT_EQ(parent->getChildrenCount(), expected.size()) << step;
    };

    parent->beginRemovalBatch();
    kids[4]->removeFromParent();
    kids[5]->removeFromParent();
    parent->removeChildByTag(700);  // kids[1], the first bullet-like child
    EXPECT_TRUE(log.empty()) << "removed children stay alive until the batch ends";
    // The link to the parent is cut right away, even though the node itself lives on until the
    // batch ends.
    EXPECT_EQ(kids[4]->getParent(), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 97u);
    EXPECT_EQ(parent->getChildByTag(4), nullptr);
    // With kids[1] gone, the next odd kid is the first one left with tag 700.
    EXPECT_EQ(parent->getChildByTag(700), kids[3]) << "the gap is not found by its tag";
    expectListed({kids[1], kids[4], kids[5]}, "after three removals");

    // Back into the same parent during the batch: it arrives anew, last of its z.
    parent->addChild(kids[5], 800, 700);
    // Follows the new arrival order: kid5 goes to the end and the kids after it move down by one.
    // From here on kids[10] is kid11, while kids[1] and kids[4] still are what they were.
    std::rotate(kids.begin() + 5, kids.begin() + 6, kids.end());
    parent->beginRemovalBatch();  // batches nest
    kids[10]->removeFromParent();
    // Closes only the inner batch. Had it let the removed nodes go, the log would already have
    // their names.
    parent->endRemovalBatch();
    EXPECT_TRUE(log.empty()) << "the outer batch is still open";
    parent->endRemovalBatch();
    // The removals came in the order 4, 5, 1, 11. Since kid5 has a parent again, it must be
    // neither deleted nor listed.
    EXPECT_EQ(log, (std::vector<std::string>{"kid4", "kid1", "kid11"}))
        << "let go in the order they were removed (kid5 came back)";
    expectListed({kids[1], kids[4], kids[10]}, "after the batch");
    EXPECT_EQ(parent->getChildByTag(700), kids[3]);
}

TEST_F(NodeTree, ManyChildrenFindTheirTagsThroughRandomChanges) {
    // A parent with hundreds of children goes through random additions, removals (also in
    // batches), retags and reorders; after each, every tag must find what a plain scan finds.
    std::mt19937 random(7);
    // Returns a value from 0 to n - 1. Using % on the raw numbers keeps the sequence the same with
    // any standard library, which the distributions of the library do not promise.
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    s2d::RefPtr<Node> parent(Node::create());
    // The pool holds a reference to each node, so one that was removed stays alive and can be
    // picked and added again later.
    std::vector<s2d::RefPtr<Node>> pool;
    for (int i = 0; i < 400; ++i) pool.emplace_back(Node::create());
    int batches = 0;
    for (int round = 0; round < 3000; ++round) {
        Node* n = pool[static_cast<size_t>(pick(400))].get();
        switch (pick(6)) {
            case 0:
            case 1:
                // Two of the six choices add a node, against one that removes. That lets the
                // parent grow to many children before the two balance out. The z runs from -3 to 3
                // and the tag from -1 to 7, so ties in both are common.
                if (!n->getParent()) parent->addChild(n, pick(7) - 3, pick(9) - 1);
                break;
            case 2:
                // The node picked may have no parent at the moment; the tree must then stay as it
                // is.
                n->removeFromParent();
                break;
            case 3:
                // Retags nodes inside and outside the tree alike: the parent must follow the first
                // kind and ignore the second.
                n->setTag(pick(9) - 1);
                break;
            case 4:
                if (n->getParent()) n->setZOrder(pick(7) - 3);
                break;
            case 5:
                // Keeps between zero and two batches open. The test of batches comes first, so an
                // end is never called without a matching begin. With two open and a 0 from
                // pick(2), the round changes nothing.
                if (batches > 0 && pick(2)) {
                    parent->endRemovalBatch();
                    --batches;
                } else if (batches < 2) {
                    parent->beginRemovalBatch();
                    ++batches;
                }
                break;
        }
        // Read anew in each round, also while a batch is open: removed children must be missing
        // from the list at once and not only when the batch ends.
        const std::vector<Node*>& children = parent->getChildren();
        ASSERT_EQ(parent->getChildrenCount(), children.size()) << "round " << round;
        for (size_t i = 0; i < children.size(); ++i) {
            ASSERT_EQ(children[i]->getParent(), parent.get()) << "round " << round;
            if (i > 0) {
                // Equal z values are fine here; what may not happen is a step down from one child
                // to the next.
                ASSERT_LE(children[i - 1]->getZOrder(), children[i]->getZOrder())
                    << "round " << round;
            }
        }
        // Tag 8 is never given and -1 is left out, so these are the tags from 0 to 7 that the
        // changes above hand out.
        for (int tag = 0; tag < 8; ++tag) {
            Node* first = nullptr;
            for (Node* c : children)
                if (c->getTag() == tag) {
                    first = c;
                    break;
                }
            ASSERT_EQ(parent->getChildByTag(tag), first) << "round " << round << ", tag " << tag;
        }
    }
    while (batches-- > 0) parent->endRemovalBatch();
}

TEST_F(NodeTree, MisuseIsReportedAndIgnored) {
    s2d::LogCapture quiet;
    Node* p = Node::create();
    Node* q = Node::create();
    Node* c = Node::create();
    p->addChild(c);
    q->addChild(c);
    // The second addChild is refused as a whole: the node stays with its first parent and is not
    // moved.
    EXPECT_EQ(c->getParent(), p);
    p->addChild(p);
    p->addChild(nullptr);
    EXPECT_EQ(p->getChildrenCount(), 1u);
    // One for each wrong call: a child that already has a parent, a node added to itself, and a
    // null child.
    EXPECT_EQ(s2d::assertionMessages().size(), 3u);
}

// A node never takes a NaN or infinite position, scale or rotation: it keeps its own and the
// mistake is reported (or, with the check fatal, the program stops there).
class NonFiniteGeometry : public NodeTree {
protected:
    void SetUp() override {
        NodeTree::SetUp();
        // The setting belongs to the whole program and not to a node, so it is kept and put back
        // in TearDown. It is switched off here so that a refused value is reported and the test
        // can go on.
        wasFatal_ = s2d::nonFiniteGeometryFatal();
        s2d::setNonFiniteGeometryFatal(false);
    }
    void TearDown() override {
        s2d::setNonFiniteGeometryFatal(wasFatal_);
        NodeTree::TearDown();
    }
    bool wasFatal_ = false;
};

TEST_F(NonFiniteGeometry, IsRefusedAndReported) {
    const float nan = std::nanf(""), inf = INFINITY;
    // Several cases pair a bad number with a good one. With setPosition(nan, 5) the 5 must be
    // refused too, and with setScale(2, inf) the x scale must not become 2: a call is taken as a
    // whole or not at all.
    const struct {
        const char* name;
        std::function<void(Node*)> set;
    } cases[] = {
        {"position x", [&](Node* n) { n->setPosition(nan, 5); }},
        {"position y", [&](Node* n) { n->setPositionY(-inf); }},
        {"position as a point", [&](Node* n) { n->setPosition(Vec2(inf, nan)); }},
        {"scale", [&](Node* n) { n->setScale(nan); }},
        {"scale x and y", [&](Node* n) { n->setScale(2, inf); }},
        {"x scale", [&](Node* n) { n->setScaleX(nan); }},
        {"y scale", [&](Node* n) { n->setScaleY(-inf); }},
        {"rotation", [&](Node* n) { n->setRotation(nan); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        s2d::LogCapture quiet;
        // Cleared for each case, so the count of one below belongs to this case alone.
        s2d::clearAssertionMessages();
        Node* n = Node::create();
        // Values that a reset would not leave behind, so the checks tell "kept its own" from "went
        // back to the start".
        n->setPosition(10, 20);
        n->setScale(1.5f, 0.5f);
        n->setRotation(30);
        c.set(n);
        EXPECT_EQ(n->getPosition(), Vec2(10, 20));
        EXPECT_EQ(n->getScaleX(), 1.5f);
        EXPECT_EQ(n->getScaleY(), 0.5f);
        EXPECT_EQ(n->getRotation(), 30);
        // Exactly one report per call, also for the point whose two coordinates are both bad.
        ASSERT_EQ(s2d::assertionMessages().size(), 1u);
        EXPECT_NE(s2d::assertionMessages()[0].find("non-finite"), std::string::npos);
    }
    // Large but finite values are taken.
    Node* n = Node::create();
    // Close to the largest float, about 3.4e38, but still finite, so the check must not work with
    // a smaller bound. The rotation of 7200 is twenty full turns and is stored as given, not
    // reduced to one turn.
    n->setPosition(3e38f, -3e38f);
    n->setRotation(7200);
    EXPECT_EQ(n->getPosition(), Vec2(3e38f, -3e38f));
    EXPECT_EQ(n->getRotation(), 7200);
}

TEST_F(NonFiniteGeometry, StopsTheProgramWhenFatal) {
    // In this style the test program is started afresh for the statement below, so the child does
    // not depend on threads that this process may have started.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The fatal setting is changed inside the statement, so it takes effect only in the child that
    // is meant to die. The pattern also shows that a node without a tag of its own reports -1.
    EXPECT_DEATH(
        {
            s2d::setNonFiniteGeometryFatal(true);
            Node* n = Node::create();
            n->setPosition(std::nanf(""), 0);
        },
        "Node \\(tag -1\\) was given a non-finite position");
}

// Rectangles with a NaN edge (a unit at a NaN position) overlap and contain nothing, not even
// themselves; the comparisons must not be read as "not apart".
TEST(RectNan, ARectangleWithANanEdgeMeetsNothing) {
    const float nan = std::nanf("");
    const s2d::Rect plain(0, 0, 480, 800);
    // One NaN in each of the four fields in turn, then in all of them, so that a comparison which
    // overlooks a single edge is found.
    const s2d::Rect withNan[] = {{nan, 10, 40, 40},
                                 {10, nan, 40, 40},
                                 {10, 10, nan, 40},
                                 {10, 10, 40, nan},
                                 {nan, nan, nan, nan}};
    for (const s2d::Rect& r : withNan) {
        EXPECT_FALSE(r.intersectsRect(plain));
        EXPECT_FALSE(plain.intersectsRect(r));
        EXPECT_FALSE(r.intersectsRect(r));
        EXPECT_FALSE(r.containsPoint({20, 20}));
    }
    // Here the rectangle is sound and the point is not; the NaN must count as outside although its
    // y lies within.
    EXPECT_FALSE(plain.containsPoint({nan, 20}));
    // Finite rectangles still meet when they overlap or touch, and not when apart.
    EXPECT_TRUE(plain.intersectsRect({470, 790, 40, 40}));
    // Its left edge lies exactly on the right edge of plain at 480. Touching counts as meeting,
    // while 481 in the next line is already apart.
    EXPECT_TRUE(plain.intersectsRect({480, 0, 10, 10}));
    EXPECT_FALSE(plain.intersectsRect({481, 0, 10, 10}));
    // From y -11 with height 10 it ends at -1, just below the lower edge of plain at 0.
    EXPECT_FALSE(plain.intersectsRect({0, -11, 10, 10}));
}

// Records its lifecycle calls into a shared log.
struct Probe : Node {
    std::vector<std::string>* log = nullptr;
    std::string name;
    // Run inside onEnter and onExit, right after the log line, so a test can change the tree while
    // the parent is still walking through its children.
    std::function<void(Probe*)> onEnterHook, onExitHook;
    // The new probe is autoreleased, so the caller does not own it and has to add it to a parent
    // or retain it to keep it.
    static Probe* make(std::vector<std::string>* log, const std::string& name) {
        auto* p = new Probe;
        p->log = log;
        p->name = name;
        p->autorelease();
        return p;
    }
    // The base class goes first, so the node has already entered when the line is written and the
    // hook runs.
    void onEnter() override {
        Node::onEnter();
        log->push_back(name + ".enter");
        if (onEnterHook) onEnterHook(this);
    }
    void onEnterTransitionDidFinish() override {
        Node::onEnterTransitionDidFinish();
        log->push_back(name + ".didFinish");
    }
    // The reverse of onEnter: the line and the hook come before the base class does its part, so
    // the hook still acts on a node that has not finished leaving.
    void onExit() override {
        log->push_back(name + ".exit");
        if (onExitHook) onExitHook(this);
        Node::onExit();
    }
};

TEST_F(NodeTree, ChildrenAddedToARunningNodeEnterAndRemovedOnesExit) {
    Node* parent = Node::create();
    Probe* early = Probe::make(&log, "early");
    parent->addChild(early);
    EXPECT_TRUE(log.empty()) << "parent not running yet";

    // The scene is running, so adding the parent makes it enter and takes the child it already has
    // along.
    runScene()->addChild(parent);
    EXPECT_TRUE(early->isRunning());
    Probe* late = Probe::make(&log, "late");
    parent->addChild(late);
    // Each probe gets both calls as soon as it becomes part of the running tree: early with its
    // parent, late by its own addChild.
    EXPECT_EQ(log, (std::vector<std::string>{"early.enter", "early.didFinish", "late.enter",
                                             "late.didFinish"}));
    log.clear();
    late->removeFromParent();
    EXPECT_EQ(log, (std::vector<std::string>{"late.exit"}));
    EXPECT_FALSE(late->isRunning());
}

TEST_F(NodeTree, HooksThatChangeTheSiblingsDuringTheWalkAreSafe) {
    Node* parent = Node::create();
    Probe* a = Probe::make(&log, "a");
    Probe* b = Probe::make(&log, "b");
    Probe* c = Probe::make(&log, "c");
    parent->addChild(a);
    parent->addChild(b);
    parent->addChild(c);
    // a removes b (not entered yet) and adds d (enters through addChild, once).
    a->onEnterHook = [&](Probe*) {
        b->removeFromParent();
        parent->addChild(Probe::make(&log, "d"));
    };
    runScene()->addChild(parent);
    // The parent already counts as running inside the hook, so d enters and finishes within
    // addChild, before c is reached. The walk does not enter it again, and b never enters at all.
    // The second walk then goes over the children present by now, a, c and d, which is why d gets
    // its didFinish twice.
    EXPECT_EQ(log, (std::vector<std::string>{"a.enter", "d.enter", "d.didFinish", "c.enter",
                                             "a.didFinish", "c.didFinish", "d.didFinish"}));
    // On the way out, c removes everything, itself included.
    log.clear();
    c->onExitHook = [&](Probe*) { parent->removeAllChildren(); };
    parent->removeFromParent();
    // When c empties the parent, a has already left, c is just leaving and d is still to come.
    // Each of them must exit exactly once, although both the walk and the removal reach for them.
    EXPECT_EQ(log, (std::vector<std::string>{"a.exit", "c.exit", "d.exit"}));
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

TEST_F(NodeTree, RemovingWithoutCleanupKeepsActionsAndSelectors) {
    Node* scene = runScene();
    Node* n = Node::create();
    // Between the two addChild calls the node has no parent, so the test holds a reference of its
    // own; the release at the end gives it back.
    n->retain();
    scene->addChild(n);
    n->schedule([](float) {}, "k", 1.0f);
    // Passing false leaves the schedule in place, as is needed for a node that is only being
    // moved. The plain removeFromParent() further down does clean up, so the key is gone after it.
    n->removeFromParentAndCleanup(false);
    EXPECT_TRUE(n->isScheduled("k"));
    scene->addChild(n);
    n->removeFromParent();
    EXPECT_FALSE(n->isScheduled("k"));
    n->release();
}

// Settings of a node, one point seen from both sides, and the box that the node covers in its
// parent.
struct TransformCase {
    const char* name;
    Vec2 position, anchor;
    s2d::Size size;
    float scaleX, scaleY, rotation;
    bool ignoreAnchor;
    Vec2 local, world;  // a point in the node and where it lands in the parent
    s2d::Rect box;
};

TEST_F(NodeTree, TransformsPlaceTheAnchorAtThePosition) {
    // In the scaled case the point (100, 50) lies (50, 25) from the anchor; times (2, 3) that is
    // (100, 75), which added to (200, 300) gives (300, 375). In the 90 degree case (100, 25) lies
    // (50, 0) from the anchor. Turned clockwise with y pointing up, that becomes (0, -50), so the
    // point lands at (200, 250) and the box changes from 100 by 50 to 50 by 100.
    const TransformCase cases[] = {
        {"anchor centre",
         {200, 300},
         {0.5f, 0.5f},
         {100, 50},
         1,
         1,
         0,
         false,
         {0, 0},
         {150, 275},
         {150, 275, 100, 50}},
        {"anchor ignored",
         {200, 300},
         {0.5f, 0.5f},
         {100, 50},
         1,
         1,
         0,
         true,
         {0, 0},
         {200, 300},
         {200, 300, 100, 50}},
        {"scaled about the anchor",
         {200, 300},
         {0.5f, 0.5f},
         {100, 50},
         2,
         3,
         0,
         false,
         {100, 50},
         {300, 375},
         {100, 225, 200, 150}},
        {"90 degrees clockwise",
         {200, 300},
         {0.5f, 0.5f},
         {100, 50},
         1,
         1,
         90,
         false,
         {100, 25},
         {200, 250},
         {175, 250, 50, 100}},
        {"180 degrees about the origin",
         {10, 10},
         {0, 0},
         {20, 10},
         1,
         1,
         180,
         false,
         {20, 10},
         {-10, 0},
         {-10, 0, 20, 10}},
        {"flipped by a negative scale",
         {0, 0},
         {0, 0},
         {20, 10},
         -1,
         1,
         0,
         false,
         {5, 5},
         {-5, 5},
         {-20, 0, 20, 10}},
    };
    for (const TransformCase& c : cases) {
        Node* n = Node::create();
        n->setContentSize(c.size);
        n->setAnchorPoint(c.anchor);
        n->setPosition(c.position);
        n->setScale(c.scaleX, c.scaleY);
        n->setRotation(c.rotation);
        n->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
        // These nodes have no parent, so world space here is the space that the position is given
        // in.
        Vec2 w = n->convertToWorldSpace(c.local);
        EXPECT_NEAR(w.x, c.world.x, 1e-3) << c.name;
        EXPECT_NEAR(w.y, c.world.y, 1e-3) << c.name;
        // The way back must undo position, anchor, scale and rotation together, also when the
        // scale is negative.
        Vec2 back = n->convertToNodeSpace(c.world);
        EXPECT_NEAR(back.x, c.local.x, 1e-3) << c.name;
        EXPECT_NEAR(back.y, c.local.y, 1e-3) << c.name;
        // The box keeps a positive size: with x scale -1 the node covers -20 to 0, given as origin
        // -20 and width 20.
        s2d::Rect b = n->getBoundingBox();
        EXPECT_NEAR(b.origin.x, c.box.origin.x, 1e-3) << c.name;
        EXPECT_NEAR(b.origin.y, c.box.origin.y, 1e-3) << c.name;
        EXPECT_NEAR(b.size.width, c.box.size.width, 1e-3) << c.name;
        EXPECT_NEAR(b.size.height, c.box.size.height, 1e-3) << c.name;
    }
}

TEST_F(NodeTree, WorldTransformsChainThroughParentsAndFollowChanges) {
    Node* root = Node::create();
    Node* parent = Node::create();
    Node* child = Node::create();
    root->addChild(parent);
    parent->addChild(child);
    parent->setPosition(100, 100);
    parent->setScale(2);
    child->setPosition(10, 10);
    // (1, 0) in the child is (11, 10) in the parent; doubled that is (22, 20), and the parent's
    // position makes it (122, 120). The root sits at its default place and adds nothing.
    Vec2 w = child->convertToWorldSpace(Vec2(1, 0));
    EXPECT_NEAR(w.x, 122, 1e-4);
    EXPECT_NEAR(w.y, 120, 1e-4);
    parent->setRotation(90);  // cached transforms must be refreshed
    // The child's origin is (10, 10) in the parent and (20, 20) after scaling. A quarter turn
    // clockwise gives (20, -20), hence (120, 80). The child itself was not touched, so it must
    // notice that its parent has changed.
    w = child->convertToWorldSpace(Vec2(0, 0));
    EXPECT_NEAR(w.x, 120, 1e-4);
    EXPECT_NEAR(w.y, 80, 1e-4);
    child->setContentSize(s2d::Size(10, 4));
    child->setAnchorPoint(Vec2(0.5f, 0.5f));
    // (5, 2) is the middle of a node of 10 by 4 and so its anchor. Sent to world space and back,
    // measured from the anchor, it must come out as (0, 0).
    Vec2 ar = child->convertToNodeSpaceAR(child->convertToWorldSpace(Vec2(5, 2)));
    EXPECT_NEAR(ar.x, 0, 1e-4);
    EXPECT_NEAR(ar.y, 0, 1e-4);
}

}  // namespace
