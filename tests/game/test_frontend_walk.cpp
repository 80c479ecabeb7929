// From launch into a battle by touches at the places the screens put their buttons, in stage
// mode and in boss mode: the choices reach the settings the battle reads.
#include <string>
#include <vector>

#include "game/screens/MainMenuLayer.h"
#include "test_frontend_fixture.h"

namespace {

class FrontEndWalk : public FrontendFixture {
protected:
    // Taps, then runs until the screen has changed to `scene` (or gives up after 3 s).
    void tapTo(float x, float y, int scene) {
        tap(x, y);
        for (int i = 0; i < 180 && currentScene() != scene; ++i) frames(1);
        ASSERT_EQ(currentScene(), scene) << "after the tap at " << x << ", " << y;
        settle();
    }
};

TEST_F(FrontEndWalk, LaunchToBattleInBothModes) {
    struct Case {
        float modeX;  // the mode button on the main menu
        int gameStyle;
    };
    const std::vector<Case> cases = {{240, 0}, {405, 1}};
    launchToMainMenu();
    for (const Case& c : cases) {
        goTo(SCENE_MAIN_MENU);
        tapTo(c.modeX, 250, SCENE_CHOOSE);
        tap(430, 320);  // plane 1
        tap(430, 320);  // plane 2
        tapTo(350, 60, SCENE_PASS);
        tapTo(350, 60, SCENE_LOADING);
        for (int i = 0; i < 600 && currentScene() != SCENE_GAME; ++i) frames(1);
        EXPECT_EQ(currentScene(), SCENE_GAME) << c.gameStyle;
        EXPECT_EQ(store().getInt("playerid", -1), 2);
        EXPECT_EQ(store().getInt("passid", -1), 1);
        EXPECT_EQ(store().getInt("game_style", -1), c.gameStyle);
    }
}

TEST_F(FrontEndWalk, BackButtonsLeadHome) {
    launchToMainMenu();
    tapTo(240, 250, SCENE_CHOOSE);
    tapTo(350, 60, SCENE_PASS);
    tapTo(130, 60, SCENE_CHOOSE);
    tapTo(130, 60, SCENE_MAIN_MENU);
}

TEST_F(FrontEndWalk, BackKeyGoesBackOneScreenAndOnlyTheMainMenuAsksToQuit) {
    launchToMainMenu();
    feed("set weapon_teach 2");  // past the weapon box lesson, which has no way back yet
    struct Case {
        int from, to;
    };
    const std::vector<Case> cases = {
        {SCENE_PASS, SCENE_CHOOSE},
        {SCENE_CHOOSE, SCENE_MAIN_MENU},
        {SCENE_WEAPON_BOX, SCENE_MAIN_MENU},
    };
    for (const Case& c : cases) {
        goTo(c.from);
        feed("key back");
        for (int i = 0; i < 180 && currentScene() != c.to; ++i) frames(1);
        EXPECT_EQ(currentScene(), c.to) << c.from;
        EXPECT_FALSE(s2d::Director::getInstance()->isPaused()) << c.from;
    }
    goTo(SCENE_MAIN_MENU);
    feed("key back");
    frames(2);
    EXPECT_NE(findByTag(shownScene(), MainMenuLayer::kTagQuitQuestion), nullptr);
    EXPECT_EQ(currentScene(), SCENE_MAIN_MENU);
}

}  // namespace
