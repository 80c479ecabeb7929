// Stage selection: the unlock display and the initial selection, the swipe rule, the arrows,
// start on open and locked stages, back; the scan line here and on plane selection.
#include <string>
#include <vector>

#include "game/screens/PassLayer.h"
#include "game/screens/ShipLayer.h"
#include "scene2d/nodes/Armature.h"
#include "scene2d/nodes/Sprite.h"
#include "test_frontend_fixture.h"

namespace {

class PassTest : public FrontendFixture {
protected:
    // Opens stages 0 ... last (flags "open_pass_0" ... "open_pass_<last>") and shows the screen.
    PassLayer* enter(int last) {
        for (int i = 0; i <= 8; ++i) store().setBool("open_pass_" + std::to_string(i), i <= last);
        goTo(SCENE_PASS);
        frames(1);  // the per-frame update places the arrows
        return layer<PassLayer>();
    }
    s2d::Node* arrow(PassLayer* pass, int itemTag) {
        s2d::Node* item = findByTag(pass, itemTag);
        return item ? item->getParent() : nullptr;
    }
    // The middle of the swipe area.
    static constexpr float kStripX = 240, kStripY = 200;
};

TEST_F(PassTest, FreshGameShowsStageOneThenALockedStageTwo) {
    launchToMainMenu();
    PassLayer* pass = enter(0);
    ASSERT_NE(pass, nullptr);
    EXPECT_EQ(pass->getPassIndex(), 0);
    EXPECT_EQ(store().getInt("passid", 0), 1);
    s2d::Node* ring = pass->getChildByTag(PassLayer::kTagRing);
    EXPECT_TRUE(ring->isVisible());
    EXPECT_EQ(ring->getPosition(), s2d::Vec2(100, 250));
    EXPECT_FALSE(arrow(pass, PassLayer::kItemLeft)->isVisible());
    EXPECT_TRUE(arrow(pass, PassLayer::kItemRight)->isVisible());

    drag(kStripX + 60, kStripY, kStripX - 60, kStripY);  // swipe left: the next stage
    ASSERT_EQ(pass->getPassIndex(), 1);
    s2d::Node* picture = pass->getChildByTag(PassLayer::kTagStagePicture + 1);
    EXPECT_FLOAT_EQ(picture->getPositionX(), 100);
    ASSERT_EQ(picture->getChildrenCount(), 1u);
    EXPECT_EQ(static_cast<s2d::Sprite*>(picture->getChildren()[0])->getFrameName(),
              "pic_pass_lock.png");
    for (int i = 0; i < PassLayer::kStageCount; ++i)
        EXPECT_EQ(pass->getChildByTag(PassLayer::kTagBossPreview + i)->isVisible(), i == 1) << i;
    auto* boss = static_cast<s2d::Armature*>(pass->getChildByTag(PassLayer::kTagBossPreview + 1));
    EXPECT_EQ(boss->getName(), "boss02") << "the boss of the nearest open stage";
    EXPECT_EQ(boss->getPosition(), s2d::Vec2(240, 570));
    EXPECT_FALSE(ring->isVisible());

    tapNode(findByTag(pass, PassLayer::kItemStart));
    frames(1);
    EXPECT_EQ(currentScene(), SCENE_PASS) << "a locked stage does not start";
    EXPECT_EQ(store().getInt("passid", 0), 1);
}

TEST_F(PassTest, PreviewsOfLockedStagesShowTheLastOpenBoss) {
    struct Case {
        int lastOpen;
        std::vector<std::string> bosses;
    };
    const std::vector<Case> cases = {
        {2, {"boss02", "boss01", "boss03", "boss03", "boss03", "boss03", "boss03", "boss03"}},
        {7, {"boss02", "boss01", "boss03", "boss04", "boss05", "boss06", "boss03", "boss04"}},
        // A store without even the first flag: no open stage before, each shows its own boss.
        {-1, {"boss02", "boss01", "boss03", "boss04", "boss05", "boss06", "boss03", "boss04"}},
    };
    launchToMainMenu();
    for (const Case& c : cases) {
        goTo(SCENE_MAIN_MENU);
        PassLayer* pass = enter(c.lastOpen);
        for (int i = 0; i < PassLayer::kStageCount; ++i) {
            auto* boss =
                static_cast<s2d::Armature*>(pass->getChildByTag(PassLayer::kTagBossPreview + i));
            ASSERT_NE(boss, nullptr) << i;
            EXPECT_EQ(boss->getName(), c.bosses[static_cast<std::size_t>(i)])
                << c.lastOpen << " " << i;
        }
    }
}

TEST_F(PassTest, InitialAdvanceSelectsTheNewestOpenStage) {
    struct Case {
        int lastOpen;
        int index;
        std::size_t sounds;
        bool rightArrow;
    };
    // Winning stage 8 sets flag 8, which this screen does not read.
    const std::vector<Case> cases = {{0, 0, 0, true}, {3, 3, 3, true}, {8, 7, 7, false}};
    launchToMainMenu();
    for (const Case& c : cases) {
        goTo(SCENE_MAIN_MENU);
        const std::size_t before = audio().effectsActive();
        PassLayer* pass = enter(c.lastOpen);
        EXPECT_EQ(pass->getPassIndex(), c.index) << c.lastOpen;
        EXPECT_EQ(audio().effectsActive() - before, c.sounds) << "one button sound per step";
        EXPECT_FLOAT_EQ(pass->getChildByTag(PassLayer::kTagStagePicture + c.index)->getPositionX(),
                        100)
            << c.lastOpen;
        EXPECT_TRUE(pass->getChildByTag(PassLayer::kTagBossPreview + c.index)->isVisible());
        EXPECT_TRUE(pass->getChildByTag(PassLayer::kTagRing)->isVisible()) << c.lastOpen;
        EXPECT_EQ(arrow(pass, PassLayer::kItemRight)->isVisible(), c.rightArrow) << c.lastOpen;
        EXPECT_EQ(store().getInt("passid", 0), 1) << "reset on entry";
    }
}

TEST_F(PassTest, SwipeRule) {
    struct Case {
        const char* name;
        float dx, dy;    // from the start to the end of the drag
        bool endInside;  // the end lies in the swipe area
        int index;       // selection afterwards, from stage index 3
    };
    const std::vector<Case> cases = {
        {"exactly 50 to the left", -50, 0, true, 3},
        {"51 to the left", -51, 0, true, 4},
        {"51 to the right", 51, 0, true, 2},
        {"long, mostly vertical, a little left", -3, 60, true, 4},
        {"long and vertical only", 0, 60, true, 2},
        {"long, ending outside the strip", -100, 0, false, 3},
    };
    launchToMainMenu();
    for (const Case& c : cases) {
        goTo(SCENE_MAIN_MENU);
        PassLayer* pass = enter(3);
        ASSERT_EQ(pass->getPassIndex(), 3);
        const s2d::Size panel = pass->getChildByTag(PassLayer::kTagPanel)->getContentSize();
        const s2d::Vec2 end(kStripX, c.endInside ? kStripY : kStripY + panel.height / 2 + 10);
        drag(end.x - c.dx, end.y - c.dy, end.x, end.y);
        EXPECT_EQ(pass->getPassIndex(), c.index) << c.name;
        EXPECT_EQ(currentScene(), SCENE_PASS) << c.name;
    }
}

TEST_F(PassTest, ArrowsStepAndHideAtTheEnds) {
    launchToMainMenu();
    PassLayer* pass = enter(1);
    ASSERT_EQ(pass->getPassIndex(), 1);
    tapNode(findByTag(pass, PassLayer::kItemLeft));
    frames(1);
    EXPECT_EQ(pass->getPassIndex(), 0);
    EXPECT_FALSE(arrow(pass, PassLayer::kItemLeft)->isVisible());
    tap(50, 300);  // the hidden arrow cannot be pressed
    EXPECT_EQ(pass->getPassIndex(), 0);
    for (int step = 1; step <= 7; ++step) {
        tapNode(findByTag(pass, PassLayer::kItemRight));
        frames(1);
        EXPECT_EQ(pass->getPassIndex(), step);
    }
    EXPECT_FALSE(arrow(pass, PassLayer::kItemRight)->isVisible());
    EXPECT_FLOAT_EQ(pass->getChildByTag(PassLayer::kTagStagePicture + 7)->getPositionX(), 100);
}

TEST_F(PassTest, StartOnAnOpenStageGoesToTheBattleLoading) {
    launchToMainMenu();
    PassLayer* pass = enter(1);
    store().setInt("diamond_count", 777);
    tapNode(findByTag(pass, PassLayer::kItemStart));
    EXPECT_EQ(currentScene(), SCENE_LOADING);
    EXPECT_EQ(store().getInt("passid", 0), 2);
    EXPECT_EQ(store().getInt("pass_diamond_count", 0), 777);
}

TEST_F(PassTest, BackReturnsToPlaneSelection) {
    launchToMainMenu();
    PassLayer* pass = enter(0);
    tapNode(findByTag(pass, PassLayer::kItemBack));
    EXPECT_EQ(currentScene(), SCENE_CHOOSE);
}

// The scan line on stage and on plane selection sweeps down its panel every 3 s, jumping back
// up and opaque, and fades out near the bottom: on every sweep, not only the first.
TEST_F(PassTest, TheScanLineShowsOnEverySweep) {
    const struct {
        const char* screen;
        int scene;
        int tag;
    } screens[] = {{"stage selection", SCENE_PASS, PassLayer::kTagScanLine},
                   {"plane selection", SCENE_CHOOSE, ShipLayer::kTagScanLine}};
    launchToMainMenu();
    for (const auto& c : screens) {
        SCOPED_TRACE(c.screen);
        goTo(c.scene);
        s2d::Scene* scene = shownScene();
        ASSERT_NE(scene, nullptr);
        ASSERT_FALSE(scene->getChildren().empty());
        s2d::Node* line = scene->getChildren()[0]->getChildByTag(c.tag);
        ASSERT_NE(line, nullptr);
        // From the start of a sweep: in view at its middle, faded by its end, back up after it.
        const float top = line->getPositionY();
        float start = top;
        for (int sweep = 0; sweep < 4; ++sweep) {
            SCOPED_TRACE("sweep " + std::to_string(sweep + 1));
            frames(90);
            EXPECT_EQ(line->getOpacity(), 255);
            EXPECT_LT(line->getPositionY(), start - 20) << "moving down";
            frames(80);
            EXPECT_LT(line->getOpacity(), 128) << "fading out near the bottom";
            frames(10);
            start = line->getPositionY();
            EXPECT_NEAR(start, top, 4) << "back on the panel's top edge";
        }
    }
}

}  // namespace
