// The scene manager: the first switch, ignored and unknown requests, the fade into the two
// loading scenes and the layer each scene holds.
#include <string>
#include <vector>

#include "engine/GameManager.h"
#include "game/gameplay/GameScene.h"
#include "scene2d/nodes/Scene.h"
#include "scene2d/nodes/TransitionFade.h"
#include "test_config_fixture.h"

namespace {

// Sends scene ids to the shared GameManager and reads from the director what came of them.
// runSceneWithID() only files a request, and a director step brings it into effect, so the checks
// on the running scene come after a step. The manager outlives a single test, which is why it is
// reset both before and after. Some tests use switchTo() to get past a fade, while others step by
// hand to look at the state in between.
class GameManagerTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        director()->setFrameSize(s2d::Size(480, 800));
        director()->setDesignResolutionSize(480, 800, s2d::ResolutionPolicy::ShowAll);
        manager()->reset();
    }
    void TearDown() override {
        manager()->reset();
        GameFixture::TearDown();
    }

    GameManager* manager() { return GameManager::sharedGameManager(); }
    s2d::Director* director() { return s2d::Director::getInstance(); }
    s2d::Scene* running() { return director()->getRunningScene(); }
    std::string runningClass() { return running() ? running()->className() : "none"; }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) director()->step();
    }
    // Switches to `id` and lets the switch take effect (a fade runs to its end).
    void switchTo(int id) {
        manager()->runSceneWithID(id);
        step();
        // A fade takes 18 steps here, so 40 is ample; the limit keeps a fade that never finishes
        // from hanging the test.
        for (int i = 0; i < 40 && dynamic_cast<s2d::TransitionFade*>(running()); ++i) step();
    }
    // The class of the running scene's only layer.
    std::string layerClass() {
        // "?" stands for no scene as well as for a child count other than one, so callers get a
        // failed comparison instead of an access to a missing child.
        if (!running() || running()->getChildrenCount() != 1) return "?";
        return running()->getChildren()[0]->className();
    }
};

TEST_F(GameManagerTest, FirstSwitchStartsTheDirectorWithoutFade) {
    EXPECT_EQ(manager()->getCurrentScene(), -1);
    manager()->runSceneWithID(SCENE_UI_LOADING);
    step();
    // The same id comes in through a fade when another scene is running. With nothing to fade
    // from, one step already shows the plain scene.
    EXPECT_EQ(runningClass(), "Scene");
    EXPECT_EQ(layerClass(), "UILoading");
    EXPECT_EQ(manager()->getCurrentScene(), 5);
    EXPECT_EQ(manager()->getOldScene(), -1);
}

TEST_F(GameManagerTest, IgnoredRequestsKeepTheRunningScene) {
    struct Case {
        int id;
        bool reported;
    };
    // The ids fall into two groups: those dropped silently and those dropped with an "Unknown
    // Scene ID" assertion. 13 and 14 sit on either side of the upper border.
    const std::vector<Case> cases = {
        {SCENE_NONE, false}, {2, false}, {3, false}, {4, false}, {9, false},
        {13, false},         {-1, true}, {14, true}, {99, true},
    };
    switchTo(SCENE_MAIN_MENU);
    for (const Case& c : cases) {
        s2d::clearAssertionMessages();
        s2d::Scene* before = running();
        manager()->runSceneWithID(c.id);
        step();
        EXPECT_EQ(running(), before) << c.id;
        EXPECT_FALSE(director()->hasPendingScene()) << c.id;
        EXPECT_EQ(manager()->getCurrentScene(), SCENE_MAIN_MENU) << c.id;
        // A first switch leaves the old id at -1, as the test above shows. Here it equals the
        // current id, because even an ignored request copies the current id into the old one.
        EXPECT_EQ(manager()->getOldScene(), SCENE_MAIN_MENU) << c.id;
        EXPECT_EQ(asserted("Unknown Scene ID"), c.reported) << c.id;
    }
}

TEST_F(GameManagerTest, EachSceneHoldsItsLayer) {
    struct Case {
        int id;
        const char* scene;
        const char* layer;
        int z, tag;
    };
    const std::vector<Case> cases = {
        {SCENE_MAIN_MENU, "MainMenuScene", "MainMenuLayer", 1, 999},
        {SCENE_GAME, "GameScene", "GamePlayerLayer", 0, 100},
        {SCENE_UI_LOADING, "Scene", "UILoading", 0, s2d::kInvalidTag},
        {SCENE_LOADING, "Scene", "Loading", 0, s2d::kInvalidTag},
        {SCENE_CHOOSE, "ChooseScene", "ShipLayer", 4000, 1600},
        {SCENE_WEAPON_BOX, "WeaponBoxScene", "WeaponBox", 20000, s2d::kInvalidTag},
        {SCENE_GAME_OVER, "GameOverScene", "GameOverLayer", 5000, 1002},
        {SCENE_PASS, "PassScene", "PassLayer", 4000, 1601},
    };
    // SCENE_PASS is also the last case, so starting from it makes every case, the first included,
    // a change to a different scene.
    switchTo(SCENE_PASS);
    for (const Case& c : cases) {
        switchTo(c.id);
        EXPECT_EQ(manager()->getCurrentScene(), c.id);
        EXPECT_EQ(runningClass(), c.scene) << c.id;
        ASSERT_EQ(layerClass(), c.layer) << c.id;
        s2d::Node* layer = running()->getChildren()[0];
        EXPECT_EQ(layer->getZOrder(), c.z) << c.id;
        EXPECT_EQ(layer->getTag(), c.tag) << c.id;
    }
}

TEST_F(GameManagerTest, LoadingScenesFadeInOthersReplaceDirectly) {
    struct Case {
        int id;
        bool fades;
    };
    const std::vector<Case> cases = {
        {SCENE_LOADING, true},    {SCENE_UI_LOADING, true}, {SCENE_GAME, false},
        {SCENE_MAIN_MENU, false}, {SCENE_PASS, false},      {SCENE_WEAPON_BOX, false},
    };
    for (const Case& c : cases) {
        // Going back to SCENE_CHOOSE gives each case a scene to fade from and a known outgoing
        // layer, ShipLayer.
        switchTo(SCENE_CHOOSE);
        manager()->runSceneWithID(c.id);
        // One step only: switchTo() would run the fade to its end and hide it from the check.
        step();
        auto* fade = dynamic_cast<s2d::TransitionFade*>(running());
        ASSERT_EQ(fade != nullptr, c.fades) << c.id;
        if (!c.fades) {
            EXPECT_NE(layerClass(), "ShipLayer") << c.id;
            continue;
        }
        EXPECT_EQ(fade->getTotalSteps(), 18) << c.id;  // 0.3 s
        // The reference is taken while the fade still runs and keeps the incoming scene alive for
        // the comparison afterwards.
        s2d::RefPtr<s2d::Scene> incoming(fade->getInScene());
        step(fade->getTotalSteps());
        EXPECT_EQ(running(), incoming.get()) << c.id;
    }
}

TEST_F(GameManagerTest, StageSelectionToBattleThroughLoading) {
    switchTo(SCENE_PASS);
    switchTo(SCENE_LOADING);
    switchTo(SCENE_GAME);
    EXPECT_EQ(manager()->getCurrentScene(), 1);
    // 6 is the loading scene: only the scene directly before is remembered, not the stage
    // selection where the route began.
    EXPECT_EQ(manager()->getOldScene(), 6);
    auto* battle = dynamic_cast<GameScene*>(running());
    ASSERT_NE(battle, nullptr);
    EXPECT_EQ(battle->getWinSize().width, 480);
    EXPECT_EQ(battle->getWinSize().height, 800);
}

TEST_F(GameManagerTest, TwoRequestsInOneStepLeaveTheLastOne) {
    manager()->runSceneWithID(SCENE_MAIN_MENU);
    manager()->runSceneWithID(SCENE_PASS);
    step();
    EXPECT_EQ(runningClass(), "PassScene");
    // The ids change with the request, not with the step, so the main menu (0) counts as the old
    // scene although no step came between the two requests.
    EXPECT_EQ(manager()->getOldScene(), 0);
}

}  // namespace
