// The desktop controls in a real battle, in-process and without a window: the arrow keys
// move the plane as a finger's drag would, and the special-attack, shield and pause keys
// reach the battle's buttons as taps do.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Classes/engine/GameManager.h"
#include "Classes/game/gameplay/GamePlayerLayer.h"
#include "game_options.h"
#include "hosts/desktop/DesktopInput.h"
#include "hosts/headless/Autopilot.h"
#include "hosts/headless/Driver.h"
#include "hosts/headless/HeadlessGame.h"
#include "scene2d/core/Log.h"
#include "scene2d/runtime/Director.h"
#include "scene2d/runtime/KeypadDispatcher.h"
#include "scene2d/runtime/TouchDispatcher.h"
#include "scene2d/services/Settings.h"
#include "support/TempDir.h"

namespace {

// Straight to the director's touch dispatcher, as the desktop host does.
struct DispatcherSink : InputSink {
    // The dispatcher is fetched at each call and not kept, so the sink can be built without
    // touching the director and holds no pointer of its own into it.
    static s2d::TouchDispatcher* touches() {
        return s2d::Director::getInstance()->getTouchDispatcher();
    }
    void touchBegan(int id, const s2d::Vec2& p) override { touches()->touchBegan(id, p); }
    void touchMoved(int id, const s2d::Vec2& p) override { touches()->touchMoved(id, p); }
    void touchEnded(int id, const s2d::Vec2& p) override { touches()->touchEnded(id, p); }
    void touchCancelled(int id, const s2d::Vec2& p) override { touches()->touchCancelled(id, p); }
    static s2d::KeypadDispatcher* keys() {
        return s2d::Director::getInstance()->getKeypadDispatcher();
    }
    void keyBack() override { keys()->keyBack(); }
    void keyMenu() override { keys()->keyMenu(); }
    void keyDirection(s2d::KeyDirection d) override { keys()->keyDirection(d); }
    void keyConfirm() override { keys()->keyConfirm(); }
};

class DesktopBattle : public ::testing::Test {
protected:
    // The conversion hands points back unchanged and the window is given as 480 x 800, so a
    // steering or button point in design units arrives at the dispatcher as the same numbers.
    DesktopBattle()
        : input_(
              sink_, [](const s2d::Vec2& p) { return p; }, [] { return s2d::Size(480, 800); }) {
        // The input asks this whenever it has to choose between steering and menu keys. The scene
        // is read at that moment, so the keys change their meaning as soon as the battle scene is
        // the current one.
        input_.setBattleCheck(
            [] { return GameManager::sharedGameManager()->getCurrentScene() == SCENE_GAME; });
    }

    static GamePlayerLayer* battle() { return headless::Autopilot::findBattle(); }
    static s2d::Settings& store() { return s2d::Settings::instance(); }
    // One logic step as the desktop loop runs it: the held keys first, then the game.
    void step(int n = 1) {
        // The order matters: input_.step() turns the held keys into a finger's move, and the frame
        // fed afterwards lets the game act on it. Each round therefore pairs one steering move
        // with one frame, which is what lets the test below count points per step.
        for (int i = 0; i < n; ++i) {
            input_.step();
            driver_.feed("frames 1");
        }
    }
    void key(SDL_Keycode sym, bool down = true) {
        // The event is zeroed first, so its repeat field is 0 and each call counts as a fresh
        // press, not as the system's repeat of a held key.
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = sym;
        input_.handle(e);
    }
    // Stage 1 with the lessons behind the player, once the plane has flown in.
    void startBattle() {
        driver_.feed("seconds 3");
        driver_.feed("set have_teach false");
        driver_.feed("set step_teach 4");
        driver_.feed("battle 1 0 0");
        // battle() is null until the scene exists, hence the check before asking whether the plane
        // is ready. The loop stops at the first ready step and gives up after 600; the two asserts
        // then tell a battle that did not appear from a plane that did not arrive.
        for (int i = 0; i < 600 && !(battle() && battle()->getIsReadyPlayer()); ++i) step();
        ASSERT_NE(battle(), nullptr);
        ASSERT_TRUE(battle()->getIsReadyPlayer());
    }
    s2d::Node* plane() { return battle()->getChildByTag(GamePlayerLayer::kTagPlayer); }

    // The order of these members is the order of construction. The folder must exist before
    // gameOptions(dir_) uses it, and sink_ before input_ is given it. Destruction runs backwards,
    // so the folder outlives the game that was set up with it.
    testsupport::TempDir dir_;
    s2d::LogCapture quiet_;
    headless::HeadlessGame game_{testsupport::gameOptions(dir_)};
    headless::Driver driver_;
    DispatcherSink sink_;
    DesktopInput input_;
};

TEST_F(DesktopBattle, ArrowKeysMoveThePlaneByTheSteeringSpeed) {
    startBattle();
    ASSERT_NE(plane(), nullptr);
    EXPECT_NEAR(plane()->getPositionX(), 240, 1) << "the moves below stay inside the window";
    // The distance is the number of steps times 7 points: 20 steps right give 140, 40 steps left
    // give -280. Starting near x = 240, the plane goes to 380 and then to 100, so no border cuts a
    // move short and spoils the sum.
    const struct {
        SDL_Keycode key;
        int steps;
        s2d::Vec2 by;
    } moves[] = {
        {SDLK_RIGHT, 20, {140, 0}},
        {SDLK_UP, 10, {0, 70}},
        {SDLK_a, 40, {-280, 0}},  // long enough to be put down again on the way
        {SDLK_s, 10, {0, -70}},
    };
    for (const auto& m : moves) {
        s2d::Vec2 before = plane()->getPosition();
        key(m.key);
        step(m.steps);
        key(m.key, false);
        // One more step after the release lets the steering finger be lifted, so the next key
        // starts a drag of its own and adds nothing to this one.
        step(1);
        s2d::Vec2 after = plane()->getPosition();
        EXPECT_NEAR(after.x - before.x, m.by.x, 0.01) << m.key;
        EXPECT_NEAR(after.y - before.y, m.by.y, 0.01) << m.key;
    }
}

TEST_F(DesktopBattle, KeysPressTheSpecialAttackTheShieldAndThePauseButton) {
    startBattle();
    // The fallback of -1 differs from the expected 1, so a setting that is missing altogether
    // cannot pass for a charge that was used.
    const struct {
        const char* name;
        SDL_Keycode key;
        std::function<bool()> happened;
    } cases[] = {
        {"Q: the special attack takes a charge and sends the bombers", SDLK_q,
         [] {
             return store().getInt("skill_count", -1) == 1 &&
                    battle()->getChildByTag(GamePlayerLayer::kTagBiShaFirst) != nullptr;
         }},
        {"E: the shield takes a charge", SDLK_e,
         [] { return store().getInt("safe_count", -1) == 1; }},
        {"P: the pause menu opens", SDLK_p,
         [] {
             s2d::Node* hud = battle()->getChildByTag(GamePlayerLayer::kTagHud);
             return hud && hud->getChildByTag(GamePlayerLayer::kTagHudPause) != nullptr;
         }},
    };
    for (const auto& c : cases) {
        // Checked before the press as well, so a state that was there from the start cannot be
        // taken for the key's effect.
        EXPECT_FALSE(c.happened()) << c.name;
        key(c.key);
        key(c.key, false);
        // The tap is sent while the key press is handled; these steps give the game frames in
        // which to act on it.
        step(2);
        EXPECT_TRUE(c.happened()) << c.name;
    }
}

}  // namespace
