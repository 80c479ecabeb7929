// The main menu: the host's sound preference once per launch, the sound switch both ways, the
// buttons, the help overlay blocking the menu, and the quit question.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/screens/HelpLayer.h"
#include "game/screens/MainMenuLayer.h"
#include "test_frontend_fixture.h"

namespace {

constexpr const char* kMusic = "music/bg_music.ogg";

class MainMenuTest : public FrontendFixture {
protected:
    // Null while another screen shows, and looked up on each call because a scene change replaces
    // the layer. The helpers below that use it need the main menu on screen.
    MainMenuLayer* menu() { return layer<MainMenuLayer>(); }
    bool markerVisible() {
        s2d::Node* marker = menu()->getChildByTag(MainMenuLayer::kTagMusicOff);
        return marker && marker->isVisible();
    }
    bool musicPlays() {
        const std::string& path = audio().musicPath();  // resolved in the resource folder
        // The size check comes first: for a shorter path the subtraction below would wrap round
        // and compare() would throw.
        return audio().isMusicPlaying() && path.size() >= std::string(kMusic).size() &&
               path.compare(path.size() - std::string(kMusic).size(), std::string::npos, kMusic) ==
                   0;
    }
    bool helpShown() {
        for (s2d::Node* child : menu()->getChildren())
            if (dynamic_cast<HelpLayer*>(child)) return true;
        return false;
    }
    void expectSound(bool on, const std::string& context) {
        // The default is the opposite of the expected value, so a key that was never stored fails
        // the check.
        EXPECT_EQ(store().getBool("audio_on", !on), on) << context;
        EXPECT_EQ(store().getBool("effect_on", !on), on) << context;
        EXPECT_EQ(markerVisible(), !on) << context;
        EXPECT_EQ(musicPlays(), on) << context;
    }
};

TEST_F(MainMenuTest, FirstShowingTakesTheHostsSoundPreference) {
    struct Case {
        const char* host;
        bool on;
    };
    const std::vector<Case> cases = {
        {"host music 0", false}, {"host music 1", true}, {"host music none", true}};
    for (const Case& c : cases) {
        // Ends the previous row's game and drops its settings file, which the launches of this
        // test share, so each row starts as a first launch. The host's answer must be fed before
        // launching, as the menu takes it on its first showing.
        game.reset();
        std::filesystem::remove(dir.file("settings.xml"));
        feed(c.host);
        launchToMainMenu();
        EXPECT_TRUE(store().getBool("selected_once", false)) << c.host;
        expectSound(c.on, c.host);
    }
}

TEST_F(MainMenuTest, SoundSwitchTurnsMusicAndEffectsTogether) {
    feed("host music 0");
    launchToMainMenu();
    expectSound(false, "host said off");
    tap(410, 110);
    expectSound(true, "switched on");
    tap(410, 110);
    expectSound(false, "switched off");
    EXPECT_TRUE(audio().isMusicPaused());
    EXPECT_EQ(audio().effectsActive(), 0u) << "effects are stopped after the button sound";
}

TEST_F(MainMenuTest, LaterShowingsKeepTheStoredSwitches) {
    feed("host music 1");
    launchToMainMenu();
    // The host now disagrees with the stored switches; asking it again on the next showing would
    // turn the sound off.
    feed("host music 0");
    goTo(SCENE_CHOOSE);
    goTo(SCENE_MAIN_MENU);
    expectSound(true, "the host is not asked again");
    tap(410, 110);
    goTo(SCENE_WEAPON_BOX);
    goTo(SCENE_MAIN_MENU);
    expectSound(false, "the switch set in the menu stays");
}

TEST_F(MainMenuTest, ModeAndUpgradeButtonsLeadOn) {
    struct Case {
        float x, y;
        int scene;
        int gameStyle;
    };
    const std::vector<Case> cases = {
        {240, 250, SCENE_CHOOSE, 0}, {405, 250, SCENE_CHOOSE, 1}, {75, 250, SCENE_WEAPON_BOX, -1}};
    launchToMainMenu();
    for (const Case& c : cases) {
        goTo(SCENE_MAIN_MENU);
        // Puts in a value that neither mode row expects, so the upgrade row can show that its
        // button leaves the setting alone. Reading back with -2 tells a missing key from the -1
        // set here.
        store().setInt("game_style", -1);
        tap(c.x, c.y);
        EXPECT_EQ(currentScene(), c.scene) << c.x;
        EXPECT_EQ(store().getInt("game_style", -2), c.gameStyle) << c.x;
    }
}

TEST_F(MainMenuTest, HelpBlocksTheMenuUntilClosed) {
    launchToMainMenu();
    tap(70, 50);
    ASSERT_TRUE(helpShown());
    frames(30);  // the pop-in
    // One tap each on a mode button, the sound switch and the help button. After the overlay
    // closes, the first of these points works again, so it was the overlay that held it back.
    for (s2d::Vec2 button : {s2d::Vec2(240, 250), s2d::Vec2(410, 110), s2d::Vec2(70, 50)})
        tap(button.x, button.y);
    EXPECT_EQ(currentScene(), SCENE_MAIN_MENU);
    EXPECT_TRUE(store().getBool("audio_on", false)) << "the sound switch underneath is blocked";
    tap(240, 100);
    frames(1);
    EXPECT_FALSE(helpShown());
    tap(240, 250);
    EXPECT_EQ(currentScene(), SCENE_CHOOSE);
}

TEST_F(MainMenuTest, BackKeyAndQuitButtonAskInTheWindow) {
    launchToMainMenu();
    // Looks the dialog up on each call, since it comes and goes during the test and a kept pointer
    // would outlive it.
    auto question = [&] { return menu()->getChildByTag(MainMenuLayer::kTagQuitQuestion); };
    struct Case {
        const char* name;
        std::function<void()> ask;
    };
    const std::vector<Case> cases = {
        {"the back key", [&] { feed("key back"); }},
        {"the quit button", [&] { tap(410, 50); }},
    };
    for (const Case& c : cases) {
        c.ask();
        frames(2);
        ASSERT_NE(question(), nullptr) << c.name;
        EXPECT_STREQ(question()->className(), "QuitDlg") << c.name;
        feed("key back");
        frames(2);
        EXPECT_EQ(question(), nullptr) << c.name << ": the back key cancels";
    }
    tap(410, 50);
    frames(20);
    tap(410, 50);  // under the question: blocked
    frames(2);
    // Counts by class name because a lookup by tag returns a single child and would not reveal a
    // second question.
    int questions = 0;
    for (s2d::Node* child : menu()->getChildren())
        questions += std::string(child->className()) == "QuitDlg";
    EXPECT_EQ(questions, 1);
    tap(140, 250);  // cancel
    frames(2);
    EXPECT_EQ(question(), nullptr);
    // Checked before confirming below, so the end of the game can only come from the confirmed
    // question.
    EXPECT_FALSE(s2d::Director::getInstance()->isEnded());
    EXPECT_FALSE(s2d::Director::getInstance()->isPaused());
    EXPECT_EQ(currentScene(), SCENE_MAIN_MENU);

    feed("key back");
    frames(20);
    feed("key confirm");  // the focus starts on confirm
    EXPECT_TRUE(driver.directorEnded()) << "confirmed: the game ends";
}

}  // namespace
