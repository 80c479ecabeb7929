// A player without a mouse, through the desktop host's input: synthetic SDL keyboard events for
// one player, synthetic SDL game-controller events for the other, from the launch through a won
// first stage with its two lessons, the upgrade it pays for and the next stage to its end. Every
// button is pressed by a key or a controller button; the fight itself is flown by the
// autopilot's own finger (steering by keys is covered by the desktop battle tests).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Classes/engine/GameManager.h"
#include "Classes/game/gameplay/GamePlayerLayer.h"
#include "Classes/game/screens/MainMenuLayer.h"
#include "Classes/game/screens/PassLayer.h"
#include "Classes/game/screens/ShipLayer.h"
#include "game_options.h"
#include "hosts/desktop/DesktopInput.h"
#include "hosts/desktop/HostRun.h"
#include "hosts/headless/Autopilot.h"
#include "hosts/headless/Driver.h"
#include "hosts/headless/HeadlessGame.h"
#include "scene2d/core/Log.h"
#include "scene2d/nodes/MenuItem.h"
#include "scene2d/nodes/Scene.h"
#include "scene2d/nodes/TransitionFade.h"
#include "scene2d/runtime/Director.h"
#include "scene2d/runtime/KeypadDispatcher.h"
#include "scene2d/services/Settings.h"
#include "support/TempDir.h"

namespace {

using Battle = GamePlayerLayer;
constexpr int kMaxBattleSteps = 60 * 60 * 5;

// How one player presses: the keyboard or a game controller.
enum class Way { Keyboard, Controller };
enum class Press { Confirm, Back, Left, Right, Shield, Special, Up, Down };

class DesktopMenus : public ::testing::TestWithParam<Way> {
protected:
    DesktopMenus()
        : input_(
              sink_, [](const s2d::Vec2& p) { return p; }, [] { return s2d::Size(480, 800); }) {
        input_.setBattleCheck(battleIsPlayed);
    }

    static Battle* battle() { return headless::Autopilot::findBattle(); }
    static s2d::Settings& store() { return s2d::Settings::instance(); }
    static int scene() { return GameManager::sharedGameManager()->getCurrentScene(); }

    // One logic step as the desktop loop runs it: the input first, then the game.
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            input_.step();
            driver_.feed("frames 1");
        }
    }
    void stepUntil(const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit && !done(); ++i) step();
    }
    // Steps until `id` runs and its fade is over.
    void until(int id) {
        stepUntil([&] { return scene() == id; }, 900);
        ASSERT_EQ(scene(), id);
        stepUntil(
            [] {
                return !dynamic_cast<s2d::TransitionFade*>(
                    s2d::Director::getInstance()->getRunningScene());
            },
            120);
        step(30);  // the screen's pop-ins
    }

    void key(SDL_Keycode sym) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        input_.handle(e);
        e.type = SDL_KEYUP;
        input_.handle(e);
    }
    void button(Uint8 b) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERBUTTONDOWN;
        e.cbutton.which = 3;
        e.cbutton.button = b;
        input_.handle(e);
        // A held d-pad moves the focus at the next step; the other buttons act at once.
        step();
        e.type = SDL_CONTROLLERBUTTONUP;
        input_.handle(e);
    }
    void press(Press what) {
        struct Binding {
            SDL_Keycode key;
            Uint8 button;
        };
        const Binding bindings[] = {
            {SDLK_RETURN, SDL_CONTROLLER_BUTTON_A},        // confirm
            {SDLK_ESCAPE, SDL_CONTROLLER_BUTTON_B},        // back
            {SDLK_LEFT, SDL_CONTROLLER_BUTTON_DPAD_LEFT},  // left
            {SDLK_d, SDL_CONTROLLER_BUTTON_DPAD_RIGHT},    // right
            {SDLK_e, SDL_CONTROLLER_BUTTON_B},             // the shield button in a battle
            {SDLK_q, SDL_CONTROLLER_BUTTON_X},             // the special attack in a battle
            {SDLK_UP, SDL_CONTROLLER_BUTTON_DPAD_UP},      // up
            {SDLK_s, SDL_CONTROLLER_BUTTON_DPAD_DOWN},     // down
        };
        const Binding& b = bindings[static_cast<int>(what)];
        if (GetParam() == Way::Keyboard)
            key(b.key);
        else
            button(b.button);
        step();
    }
    static int focusedTag() {
        const s2d::FocusNavigator& focus =
            s2d::Director::getInstance()->getKeypadDispatcher()->focus();
        const s2d::MenuItem* item = focus.isShown() ? focus.focusedItem() : nullptr;
        return item ? item->getTag() : -1;
    }

    // Plays the running battle to its result: the autopilot flies; each lesson is answered
    // by the player's own button. Returns the lessons answered.
    int playToTheBanner() {
        int lessons = 0;
        driver_.feed("autopilot on");
        for (int i = 0;
             i < kMaxBattleSteps && battle() && !battle()->getChildByTag(Battle::kTagResult); ++i) {
            for (int veil : {Battle::kTagSafeTeachVeil, Battle::kTagBishaTeachVeil}) {
                if (!battle()->getChildByTag(veil)) continue;
                driver_.feed("autopilot off");
                step(20);
                press(veil == Battle::kTagSafeTeachVeil ? Press::Shield : Press::Special);
                step(2);
                EXPECT_EQ(battle()->getChildByTag(veil), nullptr) << "the lesson's button ended it";
                ++lessons;
                driver_.feed("autopilot on");
            }
            step();
        }
        driver_.feed("autopilot off");
        return lessons;
    }

    testsupport::TempDir dir_;
    s2d::LogCapture quiet_;
    headless::HeadlessGame game_{testsupport::gameOptions(dir_)};
    headless::Driver driver_;
    DirectorSink sink_;
    DesktopInput input_;
};

TEST_P(DesktopMenus, FromTheLaunchThroughAWonStageAnUpgradeAndTheNextStage) {
    until(SCENE_MAIN_MENU);

    // The first press shows the focus on stage mode; right and left move it.
    press(Press::Right);
    EXPECT_EQ(focusedTag(), MainMenuLayer::kItemStageMode);
    press(Press::Right);
    EXPECT_EQ(focusedTag(), MainMenuLayer::kItemBossMode);
    press(Press::Left);
    EXPECT_EQ(focusedTag(), MainMenuLayer::kItemStageMode);
    press(Press::Confirm);
    until(SCENE_CHOOSE);

    // Plane selection: right turns the strip, left turns it back (to the plane the autopilot
    // flies best); start is pressed.
    auto plane = [] {
        auto* ship = dynamic_cast<ShipLayer*>(
            s2d::Director::getInstance()->getRunningScene()->getChildren().front());
        return ship ? ship->getPlayerIndex() : -1;
    };
    ASSERT_EQ(plane(), 0);
    press(Press::Right);
    step(30);
    EXPECT_EQ(plane(), 1);
    press(Press::Left);
    step(30);
    EXPECT_EQ(plane(), 0);
    press(Press::Confirm);
    until(SCENE_PASS);
    EXPECT_EQ(store().getInt("playerid", -1), 0);
    press(Press::Confirm);
    until(SCENE_GAME);
    stepUntil([] { return battle() != nullptr; }, 600);
    ASSERT_NE(battle(), nullptr);

    // Stage 1 with both lessons, each ended by the player's button; the banner skipped.
    EXPECT_EQ(playToTheBanner(), 2);
    ASSERT_NE(battle(), nullptr);
    ASSERT_NE(battle()->getChildByTag(Battle::kTagResult), nullptr) << "stage 1 was not decided";
    EXPECT_TRUE(store().getBool("open_pass_1", false)) << "stage 1 was not won";
    press(Press::Confirm);
    until(SCENE_GAME_OVER);

    // A first victory leads on only to the upgrade: the only button the focus can take.
    press(Press::Confirm);
    until(SCENE_WEAPON_BOX);
    const int crystals = store().getInt("diamond_count", -1);
    press(Press::Confirm);  // the first row's upgrade
    step(10);
    EXPECT_EQ(store().getInt("skill_update_0", -1), 1);
    EXPECT_LT(store().getInt("diamond_count", -1), crystals);
    press(Press::Back);
    until(SCENE_MAIN_MENU);

    // Stage 2, selected for the player, played to its end; its result form goes on by key
    // too (a victory's banner to the result screen, a failure's form to stage selection).
    press(Press::Confirm);
    until(SCENE_CHOOSE);
    press(Press::Confirm);
    until(SCENE_PASS);
    press(Press::Confirm);
    until(SCENE_GAME);
    stepUntil([] { return battle() != nullptr; }, 600);
    ASSERT_NE(battle(), nullptr);
    EXPECT_EQ(battle()->getPassId(), 2);
    EXPECT_EQ(playToTheBanner(), 0) << "no lessons in a later stage";
    ASSERT_NE(battle(), nullptr);
    ASSERT_NE(battle()->getChildByTag(Battle::kTagResult), nullptr) << "stage 2 was not decided";
    const bool won = store().getBool("open_pass_2", false);
    step(60);  // the failure form's pop-in
    press(Press::Confirm);
    until(won ? SCENE_GAME_OVER : SCENE_PASS);
}

// On plane and stage selection, left and right turn the strip wherever the focus is, and up
// and down take the focus between start and back, so every button is in reach of the keys.
TEST_P(DesktopMenus, OnTheSelectionScreensLeftAndRightTurnTheStripUpAndDownMoveTheFocus) {
    struct Step {
        Press press;
        int focus;  // the focused item's tag afterwards
        int index;  // the plane or stage shown afterwards
    };
    struct Case {
        const char* what;
        int screen;
        std::vector<Step> steps;
        int confirmLeadsTo;  // the screen the confirm key opens at the end
    };
    constexpr int kBack = ShipLayer::kItemBack, kStart = ShipLayer::kItemStart;
    static_assert(kBack == PassLayer::kItemBack && kStart == PassLayer::kItemStart,
                  "both screens tag their bar alike");
    const Case cases[] = {
        {"planes: the strip turns under back, back is pressed",
         SCENE_CHOOSE,
         {{Press::Down, kBack, 0},
          {Press::Right, kBack, 1},
          {Press::Right, kBack, 2},
          {Press::Up, kStart, 2},
          {Press::Left, kStart, 1},
          {Press::Down, kBack, 1},
          {Press::Down, kStart, 1},
          {Press::Up, kBack, 1}},
         SCENE_MAIN_MENU},
        {"planes: down and up come back to start, which takes the plane turned to",
         SCENE_CHOOSE,
         {{Press::Down, kBack, 0}, {Press::Up, kStart, 0}, {Press::Right, kStart, 1}},
         SCENE_PASS},
        {"stages: the strip turns under back and stops at its first stage, back is pressed",
         SCENE_PASS,
         {{Press::Down, kBack, 0},
          {Press::Right, kBack, 1},
          {Press::Left, kBack, 0},
          {Press::Left, kBack, 0},
          {Press::Up, kStart, 0},
          {Press::Up, kBack, 0}},
         SCENE_CHOOSE},
        {"stages: up and up come back to start, which starts the stage",
         SCENE_PASS,
         {{Press::Up, kBack, 0}, {Press::Up, kStart, 0}},
         SCENE_GAME},
    };
    auto shown = [] {
        for (s2d::Node* child : s2d::Director::getInstance()->getRunningScene()->getChildren()) {
            if (auto* ship = dynamic_cast<ShipLayer*>(child)) return ship->getPlayerIndex();
            if (auto* pass = dynamic_cast<PassLayer*>(child)) return pass->getPassIndex();
        }
        return -1;
    };
    until(SCENE_MAIN_MENU);
    press(Press::Confirm);  // stage mode
    until(SCENE_CHOOSE);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.screen == SCENE_PASS) {
            press(Press::Confirm);
            until(SCENE_PASS);
        }
        ASSERT_EQ(focusedTag(), kStart) << "the screen opens with the focus on start";
        ASSERT_EQ(shown(), 0);
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i));
            press(c.steps[i].press);
            EXPECT_EQ(focusedTag(), c.steps[i].focus);
            EXPECT_EQ(shown(), c.steps[i].index);
        }
        press(Press::Confirm);
        until(c.confirmLeadsTo);
        // Back to plane selection for the next case.
        if (c.confirmLeadsTo == SCENE_MAIN_MENU) {
            press(Press::Confirm);
            until(SCENE_CHOOSE);
        } else if (c.confirmLeadsTo == SCENE_PASS) {
            EXPECT_EQ(store().getInt("playerid", -1), 1) << "the plane turned to was taken";
            press(Press::Back);
            until(SCENE_CHOOSE);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, DesktopMenus, ::testing::Values(Way::Keyboard, Way::Controller),
                         [](const ::testing::TestParamInfo<Way>& info) {
                             return info.param == Way::Keyboard ? "KeyboardOnly" : "ControllerOnly";
                         });

}  // namespace
