// The battle's scrolling map: the picture per stage, the sideways shift against the plane, the
// scroll and its wrap.
#include <gtest/gtest.h>

#include "game/gameplay/GameBackground.h"
#include "scene2d/nodes/Node.h"
#include "scene2d/nodes/Sprite.h"
#include "test_config_fixture.h"

namespace {

TEST(GameBackground, PicturePerStage) {
    const struct {
        int stage;
        const char* picture;
    } cases[] = {
        {1, "map/map_bg_01.jpg"},
        {2, "map/map_bg_02.jpg"},
        {3, "map/map_bg_03.jpg"},
        {4, "map/map_bg_04.jpg"},
        {5, "map/map_bg_05.jpg"},
        {6, "map/map_bg_01.jpg"},
        {7, "map/map_bg_05.jpg"},
        {8, "map/map_bg_01.jpg"},
        {0, ""},
        {9, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GameBackground::pictureForStage(c.stage), c.picture) << c.stage;
}

TEST(GameBackground, ShiftTable) {
    // W = 480: the central band is [220, 260]; beyond it the shift is the distance past it,
    // and anything beyond 19 points becomes the full 20.
    const struct {
        float planeX;
        int before;
        int shift;
    } cases[] = {
        {100, 0, -20},  // -120 before the clamp
        {400, 0, 20},  {210, 0, -10}, {270, 0, 10}, {201, 0, -19}, {200, 0, -20},
        {279, 0, 19},  {280, 0, 20},  {220, 7, 7},  {260, -3, -3}, {240, 20, 20},
        {219, 20, -1}, {261, -20, 1}, {0, 0, -20},  {480, 0, 20},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GameBackground::shiftFor(c.planeX, 480, c.before), c.shift)
            << "plane at " << c.planeX << " after " << c.before;
    }
}

class GameBackgroundScroll : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        parent = s2d::Node::create();
        ASSERT_TRUE(background.build(parent.get(), 1, 480));
        height = background.getHeight();
        ASSERT_GT(height, 0.0f);
    }
    s2d::RefPtr<s2d::Node> parent;
    GameBackground background;
    float height = 0;
};

TEST_F(GameBackgroundScroll, BuildsTwoStackedCopiesAtTheBottom) {
    ASSERT_EQ(parent->getChildrenCount(), 2u);
    for (s2d::Node* child : parent->getChildren())
        EXPECT_EQ(child->getZOrder(), GameBackground::kZ);
    EXPECT_EQ(background.getLower()->getPosition(), s2d::Vec2(240, 0));
    EXPECT_EQ(background.getUpper()->getPosition(), s2d::Vec2(240, height));
    EXPECT_EQ(background.getLower()->getAnchorPoint(), s2d::Vec2(0.5f, 0));
    EXPECT_EQ(background.getUpper()->getTexture(), background.getLower()->getTexture());
}

TEST_F(GameBackgroundScroll, NoPictureForTheStageBuildsNothing) {
    GameBackground none;
    s2d::RefPtr<s2d::Node> other = s2d::Node::create();
    EXPECT_FALSE(none.build(other.get(), 9, 480));
    EXPECT_EQ(other->getChildrenCount(), 0u);
    none.step(true, 100);  // harmless
    EXPECT_EQ(none.getLower(), nullptr);
}

TEST_F(GameBackgroundScroll, ScrollsFivePointsAStepAndWraps) {
    background.step(false, 0);
    EXPECT_FLOAT_EQ(background.getLower()->getPositionY(), -5);
    EXPECT_FLOAT_EQ(background.getUpper()->getPositionY(), height - 5);
    // The offset runs down to -height, then the next step starts again from 0.
    while (background.getScrollY() > -height) background.step(false, 0);
    EXPECT_LE(background.getScrollY(), -height);
    EXPECT_GT(background.getScrollY(), -height - 5);
    background.step(false, 0);
    EXPECT_FLOAT_EQ(background.getScrollY(), -5);
    EXPECT_FLOAT_EQ(background.getUpper()->getPositionY(), height - 5);
}

TEST_F(GameBackgroundScroll, PicturesFollowTheShiftUntilTheFingerLifts) {
    background.step(true, 100);
    EXPECT_EQ(background.getX(), 260);
    EXPECT_FLOAT_EQ(background.getLower()->getPositionX(), 260);
    EXPECT_FLOAT_EQ(background.getUpper()->getPositionX(), 260);
    background.step(true, 400);
    EXPECT_EQ(background.getX(), 220);
    // Back in the middle with the finger still down: the shift stays.
    background.step(true, 240);
    EXPECT_EQ(background.getX(), 220);
    background.resetShift();
    background.step(true, 240);
    EXPECT_EQ(background.getX(), 240);
    // Without a plane the shift keeps its value.
    background.step(true, 300);
    background.step(false, 0);
    EXPECT_EQ(background.getShiftX(), 20);
}

}  // namespace
