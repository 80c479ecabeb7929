// Items on their own: the roaming path of power-ups, the crystal burst and the moment a
// crystal may be pulled, the window check, the collision box, pausing, and the drop registry.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/sprites/Property.h"
#include "scene2d/nodes/Armature.h"
#include "scene2d/nodes/Sprite.h"
#include "test_property_fixture.h"

namespace {

// Checks Property items by driving them frame by frame and comparing them with values worked out
// in the test. Most tests place an item on the layer through one helper, advance with steps(),
// then read its position, state or active flag; the rest call the item or its static functions
// without running a frame. Movement depends on the shared random generator, so the path and burst
// tests seed it, note the expected draws, and seed it again just before the code under test. Times
// in seconds are turned into frame numbers at 60 frames a second.
class PropertyTest : public UnitFixture {
protected:
    // An item of `kind` from `slot`, placed at `at` and added to the layer as the game does.
    Property* addItem(int kind, const s2d::Vec2& at, int slot = 0) {
        Property* item = Property::create(slot, kind);
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and this
        // helper returns a pointer.
        EXPECT_NE(item, nullptr);
        item->setPosition(at);
        layer_->addChild(item, Property::kZOrder, Property::kTag);
        return item;
    }
    // Rounds to the nearest frame at 60 a second, so 0.8 s gives 48.
    static long framesFor(float seconds) { return std::lround(seconds * 60); }
    static long frame() {
        return static_cast<long>(s2d::Director::getInstance()->getTotalFrames());
    }
};

// Kinds 0 to 4 show a plain sprite and 5 to 7 an animation, yet each reports a frame name. Kind 5
// alone has a pull size, 100 x 150. No frame runs here, so the state read is the one set at
// creation.
TEST_F(PropertyTest, EachKindHasItsPictureOrTheCrystalAnimation) {
    struct Case {
        int kind;
        const char* frame;
        bool crystal;
        s2d::Size pull;
    };
    const Case cases[] = {
        {0, "property_p.png", false, {}},    {1, "property_p_max.png", false, {}},
        {2, "property_fix.png", false, {}},  {3, "property_safe.png", false, {}},
        {4, "property_cili.png", false, {}}, {5, "pic_diamond.png", true, {100, 150}},
        {6, "pic_diamond.png", true, {}},    {7, "property_da_1.png", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Property* item = Property::create(1, c.kind);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->getFrameName(), c.frame);
        EXPECT_EQ(item->isStar(), c.crystal);
        EXPECT_TRUE(item->isActive());
        EXPECT_EQ(item->getBoxIndex(), 1);
        EXPECT_EQ(item->getPropertyState(), PROPERTY_STATE_NEW);
        EXPECT_EQ(item->getStarPullSize(), c.pull);
        ASSERT_EQ(item->getChildrenCount(), 1u);
        s2d::Node* look = item->getChildren()[0];
        if (c.crystal) {
            EXPECT_STREQ(look->className(), "Armature");
        } else {
            auto* picture = dynamic_cast<s2d::Sprite*>(look);
            ASSERT_NE(picture, nullptr);
            EXPECT_EQ(picture->getFrameName(), c.frame);
        }
    }
}

// An unknown kind still yields an item: it reports the problem, gets no child to draw, and has no
// movement over 30 frames.
TEST_F(PropertyTest, AnUnknownKindIsReportedAndStandsStill) {
    Property* item = addItem(9, {240, 400});
    EXPECT_TRUE(asserted("Property: unknown item kind 9"));
    EXPECT_EQ(item->getChildrenCount(), 0u);
    steps(30);
    EXPECT_EQ(item->getPosition(), s2d::Vec2(240, 400));
}

TEST_F(PropertyTest, CollisionBoxSitsAboveThePosition) {
    Property* item = Property::create(0, 3);
    item->setPosition(100, 200);
    // The box is 40 wide and centred on x, so x 100 gives a left edge of 80, while its bottom edge
    // lies on the item's y.
    EXPECT_EQ(item->collideRect(), s2d::Rect(80, 200, 40, 40));
}

TEST_F(PropertyTest, RoamingPathTouchesSixEdgesInOrderAt50PointsPerSecond) {
    const s2d::Size w = win();
    for (uint64_t seed : {1u, 2u, 99u}) {
        SCOPED_TRACE(seed);
        s2d::setRandomSeed(seed);
        // Takes the six fractions first, then reseeds so roamingPath() meets the same sequence. It
        // must therefore use one draw per leg, in leg order; an extra or swapped draw fails the
        // test.
        std::vector<float> u;
        for (int i = 0; i < 6; ++i) u.push_back(s2d::randomFraction());
        s2d::setRandomSeed(seed);
        const s2d::Vec2 start(240, 500);
        const std::vector<Property::RoamLeg> legs = Property::roamingPath(start, w);
        ASSERT_EQ(legs.size(), 6u);
        // The edges run bottom, left, bottom, right, top, left. The free coordinate starts at 100:
        // in a window 480 wide, a fraction of 0.5 gives 100 + 380 * 0.5 = 290.
        const s2d::Vec2 expected[6] = {
            {100 + (w.width - 100) * u[0], 0},        {0, 100 + (w.height - 100) * u[1]},
            {100 + (w.width - 100) * u[2], 0},        {w.width, 100 + (w.height - 100) * u[3]},
            {100 + (w.width - 100) * u[4], w.height}, {0, 100 + (w.height - 100) * u[5]},
        };
        s2d::Vec2 from = start;
        for (int i = 0; i < 6; ++i) {
            EXPECT_FLOAT_EQ(legs[i].to.x, expected[i].x) << "leg " << i;
            EXPECT_FLOAT_EQ(legs[i].to.y, expected[i].y) << "leg " << i;
            // Each leg is timed from the end of the one before, and the first from the start
            // point, so a leg of 200 points takes 4 seconds.
            EXPECT_FLOAT_EQ(legs[i].seconds, (legs[i].to - from).length() / 50) << "leg " << i;
            from = legs[i].to;
        }
    }
}

TEST_F(PropertyTest, PowerUpRoamsFromWhereItWasPlacedAndRepeatsWithTheFirstLegsDuration) {
    const s2d::Vec2 start(240, 500);
    s2d::setRandomSeed(5);
    const std::vector<Property::RoamLeg> legs = Property::roamingPath(start, win());
    // Reseeding lets the item draw the same path as legs; nothing else may use the generator in
    // between.
    s2d::setRandomSeed(5);
    Property* item = addItem(0, start);
    const s2d::Rect screen(0, 0, win().width, win().height);
    float elapsed = 0;
    // Waits on the running total of seconds rather than on each leg, so rounding to whole frames
    // does not build up over the legs. The total is compared with the director's own frame count,
    // which must therefore start near zero. A failed ASSERT leaves only this lambda, not the test.
    auto runTo = [&](float seconds) {
        elapsed += seconds;
        while (frame() < framesFor(elapsed)) {
            steps(1);
            ASSERT_TRUE(item->isActive());
            ASSERT_TRUE(screen.containsPoint(item->getPosition()));
        }
    };
    for (const Property::RoamLeg& leg : legs) {
        runTo(leg.seconds);
        // One frame at 50 points a second covers about 0.83 points, so a tolerance of 1 allows for
        // stopping a frame early or late.
        EXPECT_NEAR(item->getPositionX(), leg.to.x, 1.0f);
        EXPECT_NEAR(item->getPositionY(), leg.to.y, 1.0f);
    }
    // F -> A keeps the duration computed for the first leg (from the placed position).
    runTo(legs[0].seconds);
    EXPECT_NEAR(item->getPositionX(), legs[0].to.x, 1.0f);
    EXPECT_NEAR(item->getPositionY(), legs[0].to.y, 1.0f);
}

TEST_F(PropertyTest, CrystalBurstsUpwardsWhileFallingSixPointsAFrame) {
    s2d::setRandomSeed(3);
    // The draw order matters: the first fraction sets the sideways burst and the second the upward
    // one.
    const float u = s2d::randomFraction();
    const float v = s2d::randomFraction();
    s2d::setRandomSeed(3);
    const s2d::Vec2 start(240, 500);
    Property* item = addItem(5, start, 1);
    const int frames = 62;  // both moves are over after 60 frames
    steps(frames);
    // The burst shifts x by up to 150 either way and lifts y by 100 to 280, on top of a fixed (20,
    // 20), while the fall takes 6 a frame. With both fractions at 0.5, (240, 500) ends at x 260
    // and y 500 + 20 + 190 - 372 = 338.
    const s2d::Vec2 expected = start + s2d::Vec2(20, 20) -
                               s2d::Vec2(300 * u - 150, -180 * v - 100) -
                               s2d::Vec2(0, 6.0f * frames);
    EXPECT_NEAR(item->getPositionX(), expected.x, 0.01f);
    EXPECT_NEAR(item->getPositionY(), expected.y, 0.01f);
    steps(10);
    // With the burst over, only the fall is left: 10 frames at 6 points.
    EXPECT_NEAR(item->getPositionY(), expected.y - 60, 0.01f);
}

TEST_F(PropertyTest, CrystalBecomesPullableAfterPointEightSeconds) {
    for (int kind : {5, 6, 7}) {
        SCOPED_TRACE(kind);
        Property* item = addItem(kind, {240, 700});
        const long first = frame();
        // 0.8 s is 48 frames, so the state is read at 47 and 49, one frame either side of the
        // change.
        steps(47);
        EXPECT_EQ(item->getPropertyState(), PROPERTY_STATE_NEW);
        while (frame() - first < 49) steps(1);
        EXPECT_EQ(item->getPropertyState(), PROPERTY_STATE_PULLABLE);
        item->destroy();
    }
    Property* powerUp = addItem(3, {240, 400});
    // Two seconds is well past the crystals' delay, which shows that a power-up does not become
    // pullable with time.
    steps(120);
    EXPECT_EQ(powerUp->getPropertyState(), PROPERTY_STATE_NEW);
}

TEST_F(PropertyTest, AnItemOnTheWindowEdgeStaysAndOneBeyondIsSpent) {
    struct Case {
        int kind;
        s2d::Vec2 at;
        bool active;
    };
    const float w = win().width, h = win().height;
    // The edge itself counts as inside. A crystal falls 6 points before the check, so one at y 6
    // lands on 0 and stays, while one at 5.5 lands on -0.5 and is spent.
    const Case cases[] = {
        {0, {0, 0}, true},           {4, {w, h}, true},           {2, {-0.5f, 400}, false},
        {1, {w + 0.5f, 400}, false}, {3, {240, h + 0.5f}, false}, {5, {240, 6}, true},
        {6, {240, 5.5f}, false},     {7, {-1, 400}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " at " << c.at.x << "," << c.at.y);
        Property* item = Property::create(0, c.kind);
        item->setPosition(c.at);
        item->updateStar();
        EXPECT_EQ(item->isActive(), c.active);
    }
}

TEST_F(PropertyTest, APausedItemHoldsStillUntilResumed) {
    Property* crystal = addItem(5, {240, 600});
    Property* powerUp = addItem(0, {240, 400});
    // Both items are already moving when paused, so standing still afterwards comes from the
    // pause.
    steps(5);
    crystal->pause();
    powerUp->pause();
    const s2d::Vec2 crystalAt = crystal->getPosition(), powerUpAt = powerUp->getPosition();
    steps(30);
    EXPECT_EQ(crystal->getPosition(), crystalAt);
    EXPECT_EQ(powerUp->getPosition(), powerUpAt);
    EXPECT_EQ(crystal->getPropertyState(), PROPERTY_STATE_NEW);
    crystal->resume();
    powerUp->resume();
    steps(5);
    EXPECT_NE(crystal->getPosition(), crystalAt);
    EXPECT_NE(powerUp->getPosition(), powerUpAt);
}

TEST_F(PropertyTest, DropRegistryHoldsPowerUpsUntilCollectedAndCrystalsFiveNever) {
    EXPECT_EQ(Property::dropKey(1, 4), "Drop_Property_1_4");
    for (int slot : {0, 1}) {
        for (int kind = 0; kind < Property::kKindCount; ++kind) {
            SCOPED_TRACE(testing::Message() << "slot " << slot << " kind " << kind);
            EXPECT_TRUE(Property::canDrop(slot, kind));
            Property::markDropped(slot, kind);
            // The mark is stored for kind 5 as well; canDrop() allows that kind in spite of it.
            EXPECT_EQ(store().getInt(Property::dropKey(slot, kind), -1), 1);
            EXPECT_EQ(Property::canDrop(slot, kind), kind == 5);
            if (slot == 0) {
                // Checked only in the slot 0 pass, while slot 1 has no mark for this kind yet.
                EXPECT_TRUE(Property::canDrop(1, kind));  // slots are apart
            }
        }
    }
    // A battle start clears slots 0-1 of kinds 0-4 only: kinds 6 and 7 stay dropped.
    const int flushes = store().flushCount();
    Property::resetDropRegistry();
    // One flush for each cleared key: 2 slots times 5 kinds.
    EXPECT_EQ(store().flushCount() - flushes, 10);
    for (int slot : {0, 1})
        for (int kind = 0; kind < Property::kKindCount; ++kind)
            EXPECT_EQ(Property::canDrop(slot, kind), kind <= 5) << slot << " " << kind;
    // Collecting one clears exactly its own key, flushed.
    Property::markDropped(0, 2);
    // Marks the same kind in both slots, so that clearing slot 0 can be seen to leave slot 1
    // alone.
    Property::markDropped(1, 2);
    Property::setPropertyBox(0, 2);
    EXPECT_TRUE(Property::canDrop(0, 2));
    EXPECT_FALSE(Property::canDrop(1, 2));
}

}  // namespace
