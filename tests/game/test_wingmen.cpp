// The special-attack plane (its dive at the end of the attack: target choice, turn, exit) and
// the wingmen (placement table, variants and mirroring, visibility by upgrade level).
#include <gtest/gtest.h>

#include <set>

#include "game/sprites/PlayerBiSha.h"
#include "game/sprites/PlayerSon.h"
#include "scene2d/nodes/Armature.h"
#include "test_property_fixture.h"

namespace {

// Checks the bomber's dive and the wingmen's placement, look and visibility. The bomber tests
// begin with the static helpers that pick a target and compute angles, then run whole dives:
// biShaFinished() starts one and steps() drives it until the plane leaves its layer. The wingman
// tests read the static tables first, then build sprites from them and switch those by level.
// Enemies made by addEnemyAt() go into the shared list that the target search reads, so the order
// in which a test adds them counts.
class WingmenTest : public UnitFixture {
protected:
    // The layer holds the plane from here on. A test that reads the plane after its dive must
    // retain it first, because the end of the dive takes it off the layer.
    PlayerBiSha* addBomber(const s2d::Vec2& at, int tag = 901) {
        PlayerBiSha* plane = PlayerBiSha::create(0);
        EXPECT_NE(plane, nullptr);
        plane->setPosition(at);
        layer_->addChild(plane, 11, tag);
        return plane;
    }
};

// A null list and an empty one both give false. The window's edges count as inside, and list order
// decides, not distance: (480, 800) wins over (100, 100) because it was added first.
TEST_F(WingmenTest, DiveTargetIsTheFirstEnemyInsideTheWindow) {
    s2d::Vec2 target(-1, -1);
    EXPECT_FALSE(PlayerBiSha::findDiveTarget(nullptr, win(), &target));
    EXPECT_FALSE(
        PlayerBiSha::findDiveTarget(config()->getGlobalLists().enemyItems(), win(), &target));
    addEnemyAt({240, 900});  // above the screen: never a target
    addEnemyAt({-10, 400});
    EXPECT_FALSE(
        PlayerBiSha::findDiveTarget(config()->getGlobalLists().enemyItems(), win(), &target));
    addEnemyAt({480, 800});  // on the corner: inside
    addEnemyAt({100, 100});
    ASSERT_TRUE(
        PlayerBiSha::findDiveTarget(config()->getGlobalLists().enemyItems(), win(), &target));
    EXPECT_EQ(target, s2d::Vec2(480, 800));
}

// The direction runs from 0 up to 360 degrees, so (10, -10) gives 315 and not -45. The nose
// rotation is 90 minus that and is not wrapped: 90 - 315 = -225. Two equal points have no
// direction and give 0.
TEST_F(WingmenTest, DirectionIsCounterClockwiseFromXAndTheNoseTurnsClockwise) {
    struct Case {
        s2d::Vec2 to;
        float direction;
        float rotation;
    };
    const Case cases[] = {
        {{10, 0}, 0, 90},      {{10, 10}, 45, 45},     {{0, 10}, 90, 0},
        {{-10, 10}, 135, -45}, {{-10, 0}, 180, -90},   {{-10, -10}, 225, -135},
        {{0, -10}, 270, -180}, {{10, -10}, 315, -225},
    };
    for (const Case& c : cases) {
        const float d = PlayerBiSha::directionDegrees({0, 0}, c.to);
        EXPECT_NEAR(d, c.direction, 1e-3f) << c.to.x << "," << c.to.y;
        EXPECT_NEAR(PlayerBiSha::noseRotationFor(d), c.rotation, 1e-3f);
    }
    EXPECT_EQ(PlayerBiSha::directionDegrees({5, 5}, {5, 5}), 0);
}

// With no target the plane flies straight up by the window height plus its own height, so even its
// tail clears the screen. It is still on the layer after 59 steps and gone after 61.
TEST_F(WingmenTest, WithoutAnEnemyOnScreenEveryBomberLeavesThroughTheTop) {
    addEnemyAt({240, 850});  // above the screen
    PlayerBiSha* plane = addBomber({140, 120});
    const float height = plane->getSize().height;
    EXPECT_GT(height, 0);
    // Keeps the plane alive after the layer lets go of it, so its final position can still be
    // read.
    plane->retain();
    plane->biShaFinished();
    steps(59);
    EXPECT_EQ(plane->getParent(), layer_);
    steps(2);
    EXPECT_EQ(plane->getParent(), nullptr);
    EXPECT_NEAR(plane->getPositionY(), 120 + win().height + height, 0.01f);
    EXPECT_EQ(plane->getPositionX(), 140);
    EXPECT_EQ(plane->getRotation(), 0);
    plane->release();
}

TEST_F(WingmenTest, BombersDiveAtTheEnemyOnScreenFacingIt) {
    s2d::Node* enemy = addEnemyAt({340, 520});
    PlayerBiSha* a = addBomber({140, 120}, 901);
    PlayerBiSha* b = addBomber({440, 150}, 908);
    a->retain();
    b->retain();
    a->biShaFinished();
    b->biShaFinished();
    enemy->setPosition(0, 0);                              // taken at the start, not followed
    // From (140, 120) to (340, 520) is 200 across and 400 up, a direction of 63.4349 degrees, so
    // the nose turns 26.5651 clockwise.
    EXPECT_NEAR(a->getRotation(), 90 - 63.4349f, 1e-3f);   // up and to the right
    // From (440, 150) to the same point is -100 across and 370 up, a direction of 105.1240
    // degrees; the negative rotation of -15.1240 leans the nose left.
    EXPECT_NEAR(b->getRotation(), 90 - 105.1240f, 1e-3f);  // up and to the left
    steps(61);
    for (PlayerBiSha* p : {a, b}) {
        EXPECT_EQ(p->getParent(), nullptr);
        EXPECT_NEAR(p->getPositionX(), 340, 0.01f);
        EXPECT_NEAR(p->getPositionY(), 520, 0.01f);
        p->release();
    }
}

// Damage far beyond a normal hit must leave the bomber active, and hiding it must be reversible
// through setShow().
TEST_F(WingmenTest, BomberIsAPictureThatCannotBeHitOrSpent) {
    PlayerBiSha* plane = addBomber({200, 300});
    ASSERT_EQ(plane->getChildrenCount(), 1u);
    auto* picture = dynamic_cast<s2d::Sprite*>(plane->getChildren()[0]);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getFileName(), PlayerBiSha::kPicture);
    EXPECT_EQ(picture->getAnchorPoint(), s2d::Vec2(0.5f, 0.5f));
    // The exit distance through the top is built on this size, so it has to come from the picture
    // and not stay at zero.
    EXPECT_EQ(plane->getSize(), picture->getContentSize());
    plane->hurt(1000);
    EXPECT_TRUE(plane->isActive());
    plane->hideShow();
    EXPECT_FALSE(plane->isVisible());
    plane->setShow(true);
    EXPECT_TRUE(plane->isVisible());
}

// Wingmen 0 to 2 fly on the left and 3 to 5 on the right. Number i + 3 mirrors number i: the first
// and third values change sign, the second stays, and the creation kind is one higher. Plane types
// 0 to 2 give all six the same animation, while type 3 gives 3, 2, 1 on each side.
TEST_F(WingmenTest, WingmanTableGivesPlacesSidesAndVariants) {
    const PLAYERSONINFO infos[6] = {{-80, -40, -10, 0}, {-95, 15, -30, 0}, {-60, 70, -30, 0},
                                    {80, -40, 10, 0},   {95, 15, 30, 0},   {60, 70, 30, 0}};
    const int kinds[6] = {0, 2, 2, 1, 3, 3};
    // Animation number n of "liaoji0%d" per plane type and wingman.
    const int numbers[4][6] = {
        {1, 1, 1, 1, 1, 1}, {2, 2, 2, 2, 2, 2}, {3, 3, 3, 3, 3, 3}, {3, 2, 1, 3, 2, 1}};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const PLAYERSONINFO info = PlayerSon::defaultInfo(i);
        EXPECT_EQ(info.offsetX, infos[i].offsetX);
        EXPECT_EQ(info.offsetY, infos[i].offsetY);
        EXPECT_EQ(info.extra1, infos[i].extra1);
        EXPECT_EQ(info.extra2, infos[i].extra2);
        EXPECT_EQ(PlayerSon::creationKind(i), kinds[i]);
        for (int type = 0; type < 4; ++type) {
            const int variant = PlayerSon::variantFor(type, i);
            EXPECT_EQ(PlayerSon::animationNumber(variant), numbers[type][i]) << "type " << type;
        }
    }
}

TEST_F(WingmenTest, WingmanShowsItsAnimationMirroredOnTheLeftAndStartsHidden) {
    // A type-3 plane: three different animations side by side.
    std::set<std::string> names;
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        PlayerSon* son = PlayerSon::create(PlayerSon::creationKind(i), PlayerSon::defaultInfo(i),
                                           PlayerSon::variantFor(3, i));
        ASSERT_NE(son, nullptr);
        EXPECT_FALSE(son->isVisible());
        EXPECT_EQ(son->getInfo().offsetX, PlayerSon::defaultInfo(i).offsetX);
        auto* animation = dynamic_cast<s2d::Armature*>(son->getAnimation());
        ASSERT_NE(animation, nullptr);
        EXPECT_EQ(animation->getZOrder(), 2);
        EXPECT_EQ(animation->getScaleX(), i < 3 ? -1.0f : 1.0f);
        EXPECT_EQ(animation->getScaleY(), 1.0f);
        EXPECT_TRUE(animation->getAnimation()->isPlaying());
        // A set folds the two sides together: six wingmen must leave just three names, since each
        // mirrored pair shares one animation.
        names.insert(animation->getName());
        son->hurt(5);
        EXPECT_TRUE(son->isActive());
    }
    EXPECT_EQ(names, (std::set<std::string>{"liaoji01", "liaoji02", "liaoji03"}));
}

// While the plane fires, levels 1 to 6 only switch wingmen on and never hide one that already
// shows. Not firing, or level 0, hides all six. Level 7 changes nothing, so the result depends on
// how they started; that is why each case runs from both states.
TEST_F(WingmenTest, VisibilityFollowsTheWingmanLevelWhileThePlaneFires) {
    struct Case {
        bool shooting;
        int level;
        const char* fromHidden;  // visible wingmen after the update, starting all hidden
        const char* fromShown;   // ... starting all shown
    };
    const Case cases[] = {
        {false, 6, "------", "------"}, {true, 0, "------", "------"},
        {true, 1, "x--x--", "xxxxxx"},  {true, 2, "x--x--", "xxxxxx"},
        {true, 3, "xx-xx-", "xxxxxx"},  {true, 4, "xx-xx-", "xxxxxx"},
        {true, 5, "xxxxxx", "xxxxxx"},  {true, 6, "xxxxxx", "xxxxxx"},
        {true, 7, "------", "xxxxxx"},
    };
    PlayerSon* sons[6];
    for (int i = 0; i < 6; ++i) {
        sons[i] = PlayerSon::create(PlayerSon::creationKind(i), PlayerSon::defaultInfo(i), 0);
        // These sprites get no parent node, so the test holds its own reference until the release
        // at the end.
        sons[i]->retain();
    }
    // Position in the string is the wingman's index, so "x--x--" means the first one on each side,
    // 0 and 3.
    auto shown = [&] {
        std::string s;
        for (PlayerSon* son : sons) s += son->isVisible() ? 'x' : '-';
        return s;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.shooting << " level " << c.level);
        for (PlayerSon* son : sons) son->setShow(false);
        PlayerSon::updateVisibility(sons, c.shooting, c.level);
        EXPECT_EQ(shown(), c.fromHidden);
        for (PlayerSon* son : sons) son->setShow(true);
        PlayerSon::updateVisibility(sons, c.shooting, c.level);
        EXPECT_EQ(shown(), c.fromShown);
    }
    // The last case left all six showing, so this call has something to hide.
    PlayerSon::hideAll(sons);
    EXPECT_EQ(shown(), "------");
    for (PlayerSon* son : sons) son->release();
}

}  // namespace
