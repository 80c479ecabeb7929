// The game's language: which one a system's tag stands for, the player's choice over the
// system's, a change shown from the next screen on, a third language that is nothing but its
// catalogue and its pictures, and a damaged catalogue that leaves the game in Chinese.
#include <set>
#include <string>
#include <vector>

#include "game/constants/Language.h"
#include "game/screens/HelpLayer.h"
#include "game/test_frontend_fixture.h"
#include "platform/HostBridge.h"
#include "scene2d/assets/FileUtils.h"
#include "scene2d/nodes/Label.h"

namespace {

// Follows the game's language from a system tag or a player's choice to the texts and pictures
// shown. nativeSetSystemLanguage() and choose() only record a wish; the next change of screen
// makes it the active language, and tr() and the file lookup follow from there. Tests therefore
// call launch(), record a wish, move on with nextScreen() and then look at a newly built help
// page. Further languages are made by writing a catalogue into a temporary folder and adding that
// folder to the search path.
class LanguageTest : public FrontendFixture {
protected:
    Language& language() { return Language::instance(); }
    // The help page's title on a fresh help overlay.
    static std::string helpTitle() {
        // A new overlay is built on each call because a page takes its texts when it is created.
        // The title is the first label among the children.
        HelpLayer* help = HelpLayer::create();
        for (s2d::Node* n : help->getChildren())
            if (auto* label = dynamic_cast<s2d::Label*>(n)) return label->getString();
        return "";
    }
    // Another screen, as a player's next step would bring.
    void nextScreen() { goTo(currentScene() == SCENE_CHOOSE ? SCENE_PASS : SCENE_CHOOSE); }
};

TEST_F(LanguageTest, ASystemTagStandsForALanguage) {
    launch();
    EXPECT_EQ(language().available(), (std::vector<std::string>{"zh", "en"}));
    struct Case {
        const char* tag;
        const char* code;
    };
    // Case is ignored, and the code ends at "_", "-", "@" or ".", so "zh_CN.UTF-8" gives "zh". The
    // whole code has to match: "zhuang" is not Chinese. A tag without a catalogue falls to
    // English, an empty one to Chinese.
    const Case cases[] = {
        {"zh_CN.UTF-8", "zh"},
        {"zh-TW", "zh"},
        {"ZH", "zh"},
        {"zh@stroke", "zh"},
        {"en_US.UTF-8", "en"},
        {"en-GB", "en"},
        {"EN", "en"},
        {"C", "en"},
        {"C.UTF-8", "en"},
        {"POSIX", "en"},
        {"fr_FR", "en"},
        {"de", "en"},
        {"", "zh"},
        {"x", "en"},
        {"../../etc", "en"},
        {"zhuang", "en"},
    };
    for (const Case& c : cases) EXPECT_EQ(language().forTag(c.tag), c.code) << c.tag;
    // A language is named in its own words. A catalogue supplies the name as its translation of
    // "中文", as the French one does below.
    EXPECT_EQ(language().nameOf("zh"), "中文");
    EXPECT_EQ(language().nameOf("en"), "English");
}

TEST_F(LanguageTest, TheChoiceOutranksTheSystemAndShowsFromTheNextScreen) {
    launch();
    goTo(SCENE_CHOOSE);
    EXPECT_EQ(language().active(), "zh") << "no system language, no choice: Chinese";
    EXPECT_EQ(helpTitle(), "游戏帮助");

    nativeSetSystemLanguage(nullptr, nullptr, "en_AU.UTF-8");
    EXPECT_EQ(language().active(), "zh") << "not before the next screen";
    // The helper alternates between two scenes, so it asks for a real change of screen each time;
    // a request for the running scene would prove nothing.
    nextScreen();
    EXPECT_EQ(language().active(), "en");
    EXPECT_EQ(helpTitle(), "How to play");
    EXPECT_EQ(tr("确定要退出吗？"), "Do you really want to quit?");
    EXPECT_EQ(tr("没有这句话"), "没有这句话") << "a text without a translation stays as it is";

    // The system still says English here, so the return to Chinese after the next screen comes
    // from the choice alone. The choice is stored at once, before it shows.
    EXPECT_TRUE(language().choose("zh"));
    EXPECT_EQ(store().getString(Language::kSettingsKey, ""), "zh");
    EXPECT_EQ(helpTitle(), "How to play") << "the screen shown keeps its language";
    nextScreen();
    EXPECT_EQ(language().active(), "zh");
    EXPECT_EQ(helpTitle(), "游戏帮助");

    // A choice the content cannot show is refused and changes nothing.
    EXPECT_FALSE(language().choose("fr"));
    // An empty code is no way to withdraw a choice, although an empty system tag does stand for
    // Chinese.
    EXPECT_FALSE(language().choose(""));
    EXPECT_EQ(store().getString(Language::kSettingsKey, ""), "zh");
    // A stored choice the content no longer has gives way to the system's language.
    store().setString(Language::kSettingsKey, "fr");
    // Writing to the store directly gets past the check in choose(). The system tag is still the
    // "en_AU.UTF-8" set above, hence "en".
    EXPECT_EQ(language().chosen(), "en");
}

TEST_F(LanguageTest, TheHostAsksItsQuitQuestionInTheGamesLanguage) {
    launch();
    // Each call overwrites this, so a comparison sees the latest question only.
    std::vector<host::HostValue> asked;
    host::HostRegistry::instance().registerStatic(
        host::kHelperClass, host::kMethodShowExitLayer, host::kSigShowExitLayer,
        [&asked](const std::vector<host::HostValue>& args) {
            asked = args;
            return host::HostValue();
        });
    ASSERT_TRUE(language().choose("en"));
    nextScreen();
    showExitLayer("", "确定要退出吗？");
    EXPECT_EQ(asked, (std::vector<host::HostValue>{std::string(), "Do you really want to quit?"}));
    ASSERT_TRUE(language().choose("zh"));
    nextScreen();
    // The texts in the code are themselves Chinese, so in that language they reach the host
    // unchanged.
    showExitLayer("提示", "确定要退出吗？");
    EXPECT_EQ(asked, (std::vector<host::HostValue>{std::string("提示"), "确定要退出吗？"}));
}

TEST_F(LanguageTest, AThirdLanguageIsItsCatalogueAndItsPictures) {
    launch();
    testsupport::TempDir extra;
    // The catalogue holds just its header, the language's name and the help title. The help rules
    // are left out so that there is something to report as untranslated.
    ASSERT_TRUE(extra.write("lang/fr.po",
                            "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                            "msgid \"中文\"\nmsgstr \"Français\"\n\n"
                            "msgid \"游戏帮助\"\nmsgstr \"Règles du jeu\"\n"));
    // Only the path of this file is looked up below, so its content need not be a picture.
    ASSERT_TRUE(extra.write("lang/fr/ui/images/logo.png", "a French logo"));
    s2d::FileUtils::instance().addSearchPath(extra.path(), true);

    EXPECT_EQ(language().available(), (std::vector<std::string>{"zh", "en", "fr"}));
    // The first test sends "fr_FR" to English. The added catalogue alone makes the difference.
    EXPECT_EQ(language().forTag("fr_CA.UTF-8"), "fr");
    EXPECT_EQ(language().nameOf("fr"), "Français");
    nativeSetSystemLanguage(nullptr, nullptr, "fr_CA.UTF-8");
    nextScreen();
    EXPECT_EQ(language().active(), "fr");
    EXPECT_EQ(helpTitle(), "Règles du jeu");
    // The help page showed its rules, which this catalogue lacks, and its title, which it has.
    const std::set<std::string>& missing = language().untranslated();
    EXPECT_EQ(missing.count("1.移动:按住屏幕左右滑动"), 1u);
    EXPECT_EQ(missing.count("游戏帮助"), 0u);
    // This has to come before the tr() call: looking a text up is what adds it to the set, and the
    // reference shows the addition without being fetched again.
    EXPECT_EQ(missing.count("提示"), 0u);
    EXPECT_EQ(tr("提示"), "提示") << "what the catalogue lacks stays Chinese";
    EXPECT_EQ(missing.count("提示"), 1u) << "and is reported";
    EXPECT_TRUE(quiet.contains("lang/fr.po has no text for \"提示\""));
    EXPECT_EQ(s2d::FileUtils::instance().fullPathForFilename("ui/images/logo.png"),
              extra.file("lang/fr/ui/images/logo.png"));
    EXPECT_EQ(s2d::FileUtils::instance().fullPathForFilename("ui/images/arrow.png"),
              std::string(VELK_RESOURCES_DIR) + "/ui/images/arrow.png")
        << "a picture without words is the same in every language";
}

TEST_F(LanguageTest, ADamagedCatalogueLeavesTheGameInChinese) {
    launch();
    testsupport::TempDir extra;
    // The closing quote is missing, so the file exists but cannot be read as a catalogue.
    ASSERT_TRUE(extra.write("lang/de.po", "msgid \"游戏帮助\"\nmsgstr \"Spielhilfe"));
    s2d::FileUtils::instance().addSearchPath(extra.path(), true);
    ASSERT_TRUE(language().choose("de")) << "the file is there: the player may choose it";
    nextScreen();
    EXPECT_EQ(language().active(), "zh");
    // The entry that was cut short is not used either; otherwise the title would be "Spielhilfe".
    EXPECT_EQ(helpTitle(), "游戏帮助");
    EXPECT_EQ(s2d::FileUtils::instance().variant(), "");
    EXPECT_TRUE(quiet.contains("lang/de.po is damaged"));
}

}  // namespace
