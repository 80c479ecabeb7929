// The options dialog: opened from the main menu and the pause menu, its volume rows and their
// tie to the sound switches, the full-screen row only where the host offers it, the language
// row only where the content has more than one language, the stored choices applied at the
// next launch, and what the opener shows after it closes.
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "game/constants/GameOptions.h"
#include "game/gameplay/GamePlayUILayer.h"
#include "game/gameplay/PauseLayer.h"
#include "game/screens/MainMenuLayer.h"
#include "game/screens/OptionsDlg.h"
#include "platform/HostBridge.h"
#include "scene2d/nodes/Label.h"
#include "scene2d/nodes/MenuItem.h"
#include "scene2d/nodes/ProgressTimer.h"
#include "scene2d/runtime/KeypadDispatcher.h"
#include "scene2d/services/AudioEngine.h"
#include "test_frontend_fixture.h"

namespace {

// The helpers find the menu and the dialog in the shown scene on each call, so a test that closes
// and reopens the dialog never works on a stale pointer from them. A row's controls carry a base
// tag plus the row index (kLessTag + 1 is the "<" of the second row), which is why the helpers
// take a row number. Tests press items and then compare what the dialog shows, what the store
// holds and what the engine or the host was told.
class OptionsTest : public FrontendFixture {
protected:
    MainMenuLayer* menu() { return layer<MainMenuLayer>(); }
    OptionsDlg* dialog() {
        // Null when no dialog is open, as the cast of a null node is null; the tests use this to
        // see that it closed.
        return dynamic_cast<OptionsDlg*>(findByTag(shownScene(), MainMenuLayer::kTagOptions));
    }
    // The gear on the main menu, then the pop-in.
    OptionsDlg* openFromMainMenu() {
        tap(70, 110);
        frames(30);
        return dialog();
    }
    // The rows offered depend on the host and the content, so an index is looked up by caption.
    // The result is -1 when the row is absent; check it before adding it to a tag, since kMoreTag
    // - 1 would name something else.
    int rowNamed(OptionsDlg* d, const std::string& caption) {
        const auto& rows = d->shownRows();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].caption == caption) return static_cast<int>(i);
        return -1;
    }
    void press(OptionsDlg* d, int tag) { tapNode(findByTag(d, tag)); }
    std::string valueText(OptionsDlg* d, int row) {
        auto* label = dynamic_cast<s2d::Label*>(d->getChildByTag(OptionsDlg::kValueTag + row));
        // A missing label gives a text that no test expects, so the comparison fails instead of
        // the test crashing.
        return label ? label->getString() : "(none)";
    }
    float barPercent(OptionsDlg* d, int row) {
        auto* bar = dynamic_cast<s2d::ProgressTimer*>(d->getChildByTag(OptionsDlg::kBarTag + row));
        // Real bars run from 0 to 100, so -1 can only mean that there is no bar.
        return bar ? bar->getPercentage() : -1;
    }
    bool markerVisible() {
        s2d::Node* marker = menu()->getChildByTag(MainMenuLayer::kTagMusicOff);
        // A marker that does not exist counts as not visible.
        return marker && marker->isVisible();
    }
    static float engineMusic() { return s2d::AudioEngine::instance().getBackgroundMusicVolume(); }
    static float engineEffects() { return s2d::AudioEngine::instance().getEffectsVolume(); }
};

TEST_F(OptionsTest, MainMenuOpensItOverTheMenuAndCloseLeavesIt) {
    launchToMainMenu();
    OptionsDlg* d = openFromMainMenu();
    ASSERT_NE(d, nullptr);
    std::vector<std::string> captions;
    for (const OptionRow& row : d->shownRows()) captions.push_back(row.caption);
    // The order matters as well as the set: other tests use row 0 for music and row 1 for effects
    // without looking them up.
    EXPECT_EQ(captions, (std::vector<std::string>{"音乐音量", "音效音量", "全屏显示", "语言"}));

    // The menu underneath does not react: boss mode stays on the main menu.
    tap(405, 250);
    frames(5);
    EXPECT_EQ(currentScene(), SCENE_MAIN_MENU);
    EXPECT_NE(dialog(), nullptr);

    press(d, OptionsDlg::kCloseTag);
    frames(1);
    EXPECT_EQ(dialog(), nullptr);
    tap(240, 250);
    frames(2);
    EXPECT_EQ(currentScene(), SCENE_CHOOSE) << "the menu takes touches again";
}

TEST_F(OptionsTest, KeysStepTheRowsMoveBetweenThemAndBackCloses) {
    launchToMainMenu();
    // Level 5 leaves room for a step either way, so no key below runs into the end of the scale.
    store().setInt("music_volume", 5);
    store().setInt("effect_volume", 5);
    OptionsDlg* d = openFromMainMenu();
    ASSERT_NE(d, nullptr);
    auto focused = [] {
        const s2d::FocusNavigator& f = s2d::Director::getInstance()->getKeypadDispatcher()->focus();
        // With no focus shown this is -1, which matches none of the tags in the table.
        return f.isShown() && f.focusedItem() ? f.focusedItem()->getTag() : -1;
    };
    struct Case {
        const char* key;
        int focus;  // the item the focus is on after the key
        int music, effects;
    };
    // Each line starts from the state the line before left, so the order cannot be changed. Music
    // goes 5, 4, 3, 4 and effects 5 to 6, then the confirm key takes music from 4 to 5. Left and
    // right step the row and move the focus to that side's button; up and down change the row and
    // leave the levels alone.
    const Case cases[] = {
        {"key down", OptionsDlg::kMoreTag + 0, 5, 5},  // shown on the first row's ">"
        {"key left", OptionsDlg::kLessTag + 0, 4, 5},
        {"key left", OptionsDlg::kLessTag + 0, 3, 5},
        {"key right", OptionsDlg::kMoreTag + 0, 4, 5},
        {"key down", OptionsDlg::kMoreTag + 1, 4, 5},
        {"key right", OptionsDlg::kMoreTag + 1, 4, 6},
        {"key up", OptionsDlg::kMoreTag + 0, 4, 6},
        {"key confirm", OptionsDlg::kMoreTag + 0, 5, 6},  // presses the ">" it is on
    };
    for (const Case& c : cases) {
        feed(c.key);
        frames(1);
        EXPECT_EQ(focused(), c.focus) << c.key;
        // Both levels are checked after every key, so a step that reached the wrong row would
        // show.
        EXPECT_EQ(store().getInt("music_volume", -1), c.music) << c.key;
        EXPECT_EQ(store().getInt("effect_volume", -1), c.effects) << c.key;
    }
    feed("key back");
    frames(1);
    EXPECT_EQ(dialog(), nullptr) << "the back key closes it";
    EXPECT_EQ(currentScene(), SCENE_MAIN_MENU) << "and goes no further back";
}

TEST_F(OptionsTest, VolumeStepsAreStoredAppliedAndTiedToTheSwitches) {
    struct Case {
        const char* name;
        const char* caption;
        const char* levelKey;
        const char* switchKey;
        int startLevel;
        int tag;  // kLessTag or kMoreTag
        int presses;
        int shownAfter;  // the row's value
        int storedAfter;
        bool switchAfter;
    };
    // The shown and stored values part only at off: the row shows 0 while the store keeps 1 and
    // the switch goes false. In "music stops at off" the first of three presses takes 1 to off and
    // the other two change nothing.
    const Case cases[] = {
        {"music down", "音乐音量", "music_volume", "audio_on", 10, OptionsDlg::kLessTag, 3, 7, 7,
         true},
        {"music stops at 10", "音乐音量", "music_volume", "audio_on", 10, OptionsDlg::kMoreTag, 2,
         10, 10, true},
        {"music to off", "音乐音量", "music_volume", "audio_on", 1, OptionsDlg::kLessTag, 1, 0, 1,
         false},
        {"music stops at off", "音乐音量", "music_volume", "audio_on", 1, OptionsDlg::kLessTag, 3,
         0, 1, false},
        {"effects down", "音效音量", "effect_volume", "effect_on", 6, OptionsDlg::kLessTag, 1, 5, 5,
         true},
        // Through 1 to off: the level stays at 1 for the switch to bring back.
        {"effects to off", "音效音量", "effect_volume", "effect_on", 2, OptionsDlg::kLessTag, 2, 0,
         1, false},
    };
    launchToMainMenu();
    for (const Case& c : cases) {
        // The cases share one launch, and some end with a switch off. Without this reset, "music
        // stops at off" would open at 0 instead of its start level 1.
        store().setBool("audio_on", true);
        store().setBool("effect_on", true);
        store().setInt(c.levelKey, c.startLevel);
        options::applyVolumes();  // as a launch with that store would
        OptionsDlg* d = openFromMainMenu();
        ASSERT_NE(d, nullptr) << c.name;
        const int row = rowNamed(d, c.caption);
        ASSERT_GE(row, 0) << c.name;
        EXPECT_EQ(d->shownRows()[static_cast<std::size_t>(row)].value(), c.startLevel) << c.name;
        for (int i = 0; i < c.presses; ++i) press(d, c.tag + row);
        EXPECT_EQ(d->shownRows()[static_cast<std::size_t>(row)].value(), c.shownAfter) << c.name;
        // Off is written as a word, never as "0".
        EXPECT_EQ(valueText(d, row), c.shownAfter == 0 ? "关" : std::to_string(c.shownAfter))
            << c.name;
        // Ten percent of the bar for each level: level 7 fills 70.
        EXPECT_FLOAT_EQ(barPercent(d, row), 10.0f * static_cast<float>(c.shownAfter)) << c.name;
        EXPECT_EQ(store().getInt(c.levelKey, -1), c.storedAfter) << c.name;
        // The default is the opposite of the expected value, so a key that was never stored fails
        // the check.
        EXPECT_EQ(store().getBool(c.switchKey, !c.switchAfter), c.switchAfter) << c.name;
        // A level that plays is the engine's volume (an off switch silences it anyway).
        if (c.switchAfter) {
            // The expected gain comes from the same function the game uses;
            // StoredChoicesTakeEffectAtLaunch pins the actual numbers.
            EXPECT_FLOAT_EQ(
                std::string(c.levelKey) == "music_volume" ? engineMusic() : engineEffects(),
                options::gainForLevel(c.storedAfter))
                << c.name;
        }
        // The next case needs the gear, which the menu does not react to while the dialog is open.
        press(d, OptionsDlg::kCloseTag);
        frames(1);
    }
}

TEST_F(OptionsTest, TurningMusicBackOnPlaysItAndTheMenuMarkerFollows) {
    launchToMainMenu();
    // From level 1 a single press turns the music off. The press that turns it on again must give
    // 1, not 2: it only brings the stored level back.
    store().setInt("music_volume", 1);
    OptionsDlg* d = openFromMainMenu();
    press(d, OptionsDlg::kLessTag + 0);
    EXPECT_FALSE(audio().isMusicPlaying());
    EXPECT_TRUE(store().getBool("effect_on", false)) << "the effects keep their own switch";
    press(d, OptionsDlg::kCloseTag);
    frames(1);
    EXPECT_TRUE(markerVisible()) << "the menu shows the music off";

    d = openFromMainMenu();
    press(d, OptionsDlg::kMoreTag + 0);
    EXPECT_TRUE(store().getBool("audio_on", false));
    EXPECT_TRUE(audio().isMusicPlaying());
    EXPECT_EQ(store().getInt("music_volume", -1), 1);
    press(d, OptionsDlg::kCloseTag);
    frames(1);
    EXPECT_FALSE(markerVisible());
}

TEST_F(OptionsTest, TheMenusSoundSwitchKeepsTheLevels) {
    launchToMainMenu();
    store().setInt("music_volume", 4);
    store().setInt("effect_volume", 3);
    tap(410, 110);  // sound off
    OptionsDlg* d = openFromMainMenu();
    // The one tap silences both rows, though the store still holds 4 and 3. Levels and switches
    // are separate keys, so the second tap brings back both numbers.
    EXPECT_EQ(d->shownRows()[0].value(), 0);
    EXPECT_EQ(d->shownRows()[1].value(), 0);
    press(d, OptionsDlg::kCloseTag);
    frames(1);
    tap(410, 110);  // sound on
    d = openFromMainMenu();
    EXPECT_EQ(d->shownRows()[0].value(), 4);
    EXPECT_EQ(d->shownRows()[1].value(), 3);
}

TEST_F(OptionsTest, FullScreenRowOnlyWhereTheHostOffersIt) {
    launchToMainMenu();
    OptionsDlg* d = openFromMainMenu();
    const int row = rowNamed(d, "全屏显示");
    ASSERT_GE(row, 0);
    EXPECT_EQ(valueText(d, row), "关");
    press(d, OptionsDlg::kMoreTag + row);
    EXPECT_TRUE(store().getBool("full_screen", false));
    // The host records the last request: 1 for full screen, 0 for a window, and -1 as long as
    // nothing has asked.
    EXPECT_EQ(driver.host().fullScreen, 1);
    EXPECT_EQ(valueText(d, row), "开");
    press(d, OptionsDlg::kLessTag + row);  // a choice steps round either way
    EXPECT_FALSE(store().getBool("full_screen", true));
    EXPECT_EQ(driver.host().fullScreen, 0);
    press(d, OptionsDlg::kCloseTag);
    frames(1);

    // Done while no dialog is open, so that the next one is built without the host method and has
    // to leave the row out.
    host::HostRegistry::instance().unregister(host::kActivityClass, host::kMethodSetFullScreen,
                                              host::kSigSetFullScreen);
    d = openFromMainMenu();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(rowNamed(d, "全屏显示"), -1);
    // Music, effects and language remain.
    EXPECT_EQ(d->shownRows().size(), 3u);
}

// Each language by its own name; the choice is stored, and the main menu comes anew in it when
// the dialog closes.
TEST_F(OptionsTest, TheLanguageRowNamesEachLanguageAndTheMenuComesAnewInIt) {
    launchToMainMenu();
    OptionsDlg* d = openFromMainMenu();
    ASSERT_NE(d, nullptr);
    const int row = rowNamed(d, "语言");
    ASSERT_GE(row, 0);
    EXPECT_EQ(valueText(d, row), "中文");
    press(d, OptionsDlg::kMoreTag + row);
    EXPECT_EQ(valueText(d, row), "English");
    // The choice is stored at the press, but the active language changes only once the dialog has
    // closed.
    EXPECT_EQ(store().getString(Language::kSettingsKey, ""), "en");
    EXPECT_EQ(Language::instance().active(), "zh") << "the open dialog keeps its language";
    press(d, OptionsDlg::kMoreTag + row);  // round to the first again
    EXPECT_EQ(valueText(d, row), "中文");
    // With two languages either direction leads to the other one. The presses run English,
    // Chinese, English, so the dialog closes with a real change to apply.
    press(d, OptionsDlg::kLessTag + row);
    EXPECT_EQ(valueText(d, row), "English");

    // Kept only to compare addresses; it must not be used after the close, when a new menu has
    // taken its place.
    MainMenuLayer* before = menu();
    press(d, OptionsDlg::kCloseTag);
    settle();
    EXPECT_EQ(currentScene(), SCENE_MAIN_MENU);
    EXPECT_NE(menu(), before) << "a new main menu";
    EXPECT_EQ(Language::instance().active(), "en");

    // In English the dialog reads English, and closing it without a change keeps the menu.
    d = openFromMainMenu();
    ASSERT_NE(d, nullptr);
    auto* title = dynamic_cast<s2d::Label*>(d->getChildByTag(OptionsDlg::kTitleTag));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), "Options");
    // The lookup by Chinese caption works in the English dialog too: the caption field of a row
    // stays the same, and only the displayed text is translated.
    EXPECT_EQ(valueText(d, rowNamed(d, "语言")), "English");
    EXPECT_EQ(valueText(d, rowNamed(d, "全屏显示")), "Off");
    before = menu();
    press(d, OptionsDlg::kCloseTag);
    settle();
    EXPECT_EQ(menu(), before);
}

TEST_F(OptionsTest, NoLanguageRowWithOneLanguage) {
    // The content without its English catalogue: Chinese only.
    testsupport::TempDir content;
    for (const auto& e : std::filesystem::recursive_directory_iterator(VELK_RESOURCES_DIR)) {
        const auto rel = std::filesystem::relative(e.path(), VELK_RESOURCES_DIR);
        // Skipping a directory does not stop the walk from entering it, but everything inside has
        // the same prefix in its relative path and is skipped as well.
        if (rel.string().rfind("lang", 0) == 0) continue;
        const auto target = std::filesystem::path(content.path()) / rel;
        // Directories are created and files linked. The walk reports a directory before its
        // contents, so the parent of each link already exists.
        if (e.is_directory())
            std::filesystem::create_directories(target);
        else
            std::filesystem::create_symlink(e.path(), target);
    }
    launch(content.path());
    // The wait is bounded: if the menu never comes, the test fails at the dialog check instead of
    // hanging.
    for (int i = 0; i < 200 && currentScene() != SCENE_MAIN_MENU; ++i) frames(1);
    settle();
    OptionsDlg* d = openFromMainMenu();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(rowNamed(d, "语言"), -1);
    // Shows that the dialog does have rows, so the -1 above does not come from an empty list.
    EXPECT_EQ(rowNamed(d, "音乐音量"), 0);
}

TEST_F(OptionsTest, StoredChoicesTakeEffectAtLaunch) {
    store().open(dir.file("settings.xml"));
    store().setInt("music_volume", 5);
    store().setInt("effect_volume", 0);  // out of range: the quietest level that still plays
    store().setBool("full_screen", true);
    // The choices have to be written out before the launch, because the launch is what applies
    // them.
    store().flush();
    launchToMainMenu();
    // The gain follows the square of the level's tenth: 5 gives 0.5 * 0.5 = 0.25, 1 gives 0.01 and
    // 10 gives 1.
    EXPECT_FLOAT_EQ(engineMusic(), 0.25f);
    EXPECT_FLOAT_EQ(audio().musicVolume(), 0.25f) << "the device has it too";
    EXPECT_FLOAT_EQ(engineEffects(), 0.01f);
    EXPECT_EQ(driver.host().fullScreen, 1) << "the host is asked for full screen";
}

TEST_F(OptionsTest, FreshStoreKeepsEverySoundAtFullVolumeInAWindow) {
    launchToMainMenu();
    EXPECT_FLOAT_EQ(engineMusic(), 1.0f);
    EXPECT_FLOAT_EQ(engineEffects(), 1.0f);
    // A value of 0 would mean that the launch had asked for a window.
    EXPECT_EQ(driver.host().fullScreen, -1) << "a window: the host is not asked";
}

TEST_F(OptionsTest, PauseMenuOpensItAndItsSoundSwitchFollows) {
    launchToMainMenu();
    feed("battle 1 0 0");
    for (int i = 0; i < 600 && currentScene() != SCENE_GAME; ++i) frames(1);
    ASSERT_EQ(currentScene(), SCENE_GAME);
    frames(120);
    tap(470, 790);  // pause
    frames(5);
    auto* hud = dynamic_cast<GamePlayUILayer*>(findByTag(shownScene(), 1000));
    ASSERT_NE(hud, nullptr);
    auto* pause = dynamic_cast<PauseLayer*>(hud->getChildByTag(GamePlayUILayer::kPauseLayerTag));
    ASSERT_NE(pause, nullptr);
    tap(240, 210);
    frames(30);
    // Here the dialog is a child of the pause layer under that layer's own tag, so dialog(), which
    // looks for the main menu's tag, is not used.
    auto* d = dynamic_cast<OptionsDlg*>(pause->getChildByTag(PauseLayer::kOptionsDialogTag));
    ASSERT_NE(d, nullptr);
    // Set with the dialog already open: a step works from the stored level, so one press is enough
    // to reach off.
    store().setInt("music_volume", 1);
    press(d, OptionsDlg::kLessTag + 0);  // music off
    press(d, OptionsDlg::kCloseTag);
    frames(1);
    EXPECT_EQ(pause->getChildByTag(PauseLayer::kOptionsDialogTag), nullptr);
    // Both switch items exist all the time. The one on offer stands at kSoundX and the other is
    // parked at kSoundParkedX, so position tells the state, not visibility.
    EXPECT_FLOAT_EQ(pause->getChildByTag(PauseLayer::kSoundOnMenuTag)->getPositionX(),
                    PauseLayer::kSoundX)
        << "the switch that turns sound on is in view";
    EXPECT_FLOAT_EQ(pause->getChildByTag(PauseLayer::kSoundOffMenuTag)->getPositionX(),
                    PauseLayer::kSoundParkedX);
    EXPECT_NE(hud->getChildByTag(GamePlayUILayer::kPauseLayerTag), nullptr) << "still paused";
}

}  // namespace
