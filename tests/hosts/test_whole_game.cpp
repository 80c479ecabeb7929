// The whole game as a player meets it, in-process through the headless driver: touches at the
// places the screens put their buttons, from the start-up loading to a won first stage with its
// two lessons, the upgrade it pays for, the next stage unlocked and won without lessons, and
// boss mode up to a boss fight with the pause menu's way home; and the same road for a player
// whose system speaks English, who meets no Chinese word on it.
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/constants/Config.h"
#include "game/constants/Language.h"
#include "game/gameplay/GamePlayerLayer.h"
#include "game/screens/GameOverLayer.h"
#include "game/screens/MainMenuLayer.h"
#include "game/screens/PassLayer.h"
#include "game/test_frontend_fixture.h"
#include "game/weaponbox/WeaponBox.h"
#include "hosts/headless/Autopilot.h"
#include "scene2d/assets/FileUtils.h"
#include "scene2d/nodes/Label.h"
#include "scene2d/nodes/LabelAtlas.h"
#include "scene2d/nodes/Menu.h"

namespace {

using nlohmann::json;
using Battle = GamePlayerLayer;

// Longest battle waited for, in frames.
constexpr int kMaxBattleFrames = 60 * 60 * 5;

// The first node tagged `tag` in a dumped tree, depth first (null when none).
const json* findTag(const json& node, int tag) {
    for (const json& child : node["children"]) {
        if (child["tag"] == tag) return &child;
        if (const json* found = findTag(child, tag)) return found;
    }
    return nullptr;
}

// True when the UTF-8 text holds a CJK character (ideographs, CJK and full-width punctuation).
bool hasCjk(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        uint32_t cp = lead;
        std::size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        if (n > 1) cp = lead & (0xFF >> (n + 1));
        for (std::size_t k = 1; k < n && i + k < text.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        if ((cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
            (cp >= 0xFF00 && cp <= 0xFFEF))
            return true;
        i += n;
    }
    return false;
}

// Every label text under `node` that holds a Chinese character.
void chineseLabels(const s2d::Node* node, std::vector<std::string>& out) {
    if (auto* label = dynamic_cast<const s2d::Label*>(node))
        if (hasCjk(label->getString())) out.push_back(label->getString());
    for (const s2d::Node* child : node->getChildren()) chineseLabels(child, out);
}

class WholeGame : public FrontendFixture {
protected:
    static Battle* battle() { return headless::Autopilot::findBattle(); }

    // Taps, then runs until the screen has changed to `scene` and settled.
    void tapTo(float x, float y, int scene) {
        tap(x, y);
        for (int i = 0; i < 180 && currentScene() != scene; ++i) frames(1);
        ASSERT_EQ(currentScene(), scene) << "after the tap at " << x << ", " << y;
        settle();
    }
    // Main menu -> mode -> plane `plane` by the right arrow -> stage selection.
    void toStageSelection(float modeX, int plane) {
        tapTo(modeX, 250, SCENE_CHOOSE);
        for (int i = 0; i < plane; ++i) tap(430, 320);
        tapTo(350, 60, SCENE_PASS);
        EXPECT_EQ(store().getInt("playerid", -1), plane);
    }
    // Stage selection's start -> battle loading -> the battle, set up.
    void startSelectedStage() {
        tapTo(350, 60, SCENE_LOADING);
        for (int i = 0; i < 600 && !battle(); ++i) frames(1);
        ASSERT_NE(battle(), nullptr) << "the battle loading leads to the battle";
        EXPECT_EQ(currentScene(), SCENE_GAME);
    }
    // The battle's dump through the driver.
    json dumpBattle() {
        feed("dump");
        const json scene = json::parse(driver.answers().back())["dump"];
        const json* layer = nullptr;
        for (const json& child : scene["children"])
            if (child["class"] == "GamePlayerLayer") layer = &child;
        return layer ? *layer : json::object();
    }

    // What a lesson looked like when it came up.
    struct Lesson {
        int trigger = -1;
        bool veil = false, arrow = false;
        std::string label;
        int tapsBefore = 0, tapsAfter = 0;  // the autopilot's taps when it came and went
        bool closedByItsButton = false;
    };
    struct Outcome {
        Lesson shield, special;
        int frames = 0;
    };

    // Plays the running battle under the autopilot until its result layer is up, noting the
    // lessons on the way (a lesson view is looked at the step it appears, before any tap).
    Outcome playBattle() {
        Outcome out;
        feed("autopilot on");
        auto look = [&](int veilTag, Lesson& lesson) {
            if (lesson.trigger >= 0 || !battle()->getChildByTag(veilTag)) return;
            lesson.trigger = battle()->getTriggerNum();
            const json view = dumpBattle();
            lesson.veil = findTag(view, veilTag) != nullptr;
            lesson.arrow = findTag(view, veilTag + 1) != nullptr;
            if (const json* label = findTag(view, veilTag + 2))
                lesson.label = label->value("text", "");
            lesson.tapsBefore = driver.autopilot().stats().taps;
            const int skills = Config::sharedConfig()->getSkillCount();
            const int shields = Config::sharedConfig()->getSafeCount();
            for (int i = 0; i < 10 && battle()->getChildByTag(veilTag); ++i) frames(1);
            lesson.tapsAfter = driver.autopilot().stats().taps;
            lesson.closedByItsButton =
                !battle()->getChildByTag(veilTag) &&
                (veilTag == Battle::kTagSafeTeachVeil
                     ? Config::sharedConfig()->getSafeCount() == shields - 1
                     : battle()->getBishaRunning() != 0 || battle()->getSkillPending() ||
                           Config::sharedConfig()->getSkillCount() == skills - 1);
        };
        while (out.frames < kMaxBattleFrames && battle() &&
               !battle()->getChildByTag(Battle::kTagResult)) {
            look(Battle::kTagSafeTeachVeil, out.shield);
            look(Battle::kTagBishaTeachVeil, out.special);
            frames(1);
            ++out.frames;
        }
        return out;
    }

    // The banner of a won battle, then the result scene's victory form.
    GameOverLayer* winToResult() {
        Battle* fight = battle();
        EXPECT_NE(fight, nullptr);
        if (!fight) return nullptr;
        s2d::Node* banner = fight->getChildByTag(Battle::kTagResult);
        EXPECT_NE(banner, nullptr) << "the battle did not end";
        if (!banner) return nullptr;
        EXPECT_STREQ(banner->className(), "GameSuccessLayer");
        feed("autopilot off");
        for (int i = 0; i < 200 && currentScene() != SCENE_GAME_OVER; ++i) frames(1);
        EXPECT_EQ(currentScene(), SCENE_GAME_OVER);
        settle();
        return layer<GameOverLayer>();
    }

    // The Chinese texts the shown screen has on it (none, in English).
    std::vector<std::string> chineseOnScreen() {
        std::vector<std::string> out;
        if (s2d::Scene* scene = shownScene()) chineseLabels(scene, out);
        return out;
    }

    // Taps the centre of item `index` of `menu`.
    void tapItem(s2d::Menu* menu, int index) {
        ASSERT_NE(menu, nullptr);
        ASSERT_LT(static_cast<std::size_t>(index), menu->getChildren().size());
        tapNode(menu->getChildren()[static_cast<std::size_t>(index)]);
    }
};

TEST_F(WholeGame, FirstStagesOfAFirstTimePlayer) {
    launchToMainMenu();

    // The back key asks whether to quit, in the game's own dialog; the back key again cancels
    // it and leaves the menu and the stored progress as they were.
    const std::map<std::string, std::string> before = store().values();
    auto quitQuestion = [&] { return findByTag(shownScene(), MainMenuLayer::kTagQuitQuestion); };
    feed("key back");
    frames(2);
    ASSERT_NE(quitQuestion(), nullptr);
    EXPECT_STREQ(quitQuestion()->className(), "QuitDlg");
    feed("key back");
    frames(2);
    EXPECT_EQ(quitQuestion(), nullptr);
    EXPECT_EQ(currentScene(), SCENE_MAIN_MENU);
    EXPECT_FALSE(s2d::Director::getInstance()->isEnded());
    EXPECT_FALSE(s2d::Director::getInstance()->isPaused());
    EXPECT_EQ(store().values(), before);

    // Help opens over the menu, blocks it, and closes.
    tap(70, 50);
    frames(20);
    auto helpShown = [&] {
        for (s2d::Node* n : shownScene()->getChildren()[0]->getChildren())
            if (std::string(n->className()) == "HelpLayer") return true;
        return false;
    };
    ASSERT_TRUE(helpShown());
    tap(240, 250);  // stage mode, under the help
    frames(30);
    EXPECT_EQ(currentScene(), SCENE_MAIN_MENU);
    tap(240, 100);  // close
    frames(2);
    EXPECT_FALSE(helpShown());

    // Stage 1: the player's first battle, with both lessons.
    toStageSelection(240, 2);  // plane 2, as a player picking it
    startSelectedStage();
    const int crystalsAtStart = store().getInt("diamond_count", -1);
    const Outcome first = playBattle();
    EXPECT_EQ(first.shield.trigger, 5);
    EXPECT_TRUE(first.shield.veil && first.shield.arrow);
    EXPECT_EQ(first.shield.label, "使用护盾!");
    EXPECT_EQ(first.shield.tapsAfter, first.shield.tapsBefore + 1);
    EXPECT_TRUE(first.shield.closedByItsButton) << "the shield button ended the lesson";
    EXPECT_EQ(first.special.trigger, 8);
    EXPECT_TRUE(first.special.veil && first.special.arrow);
    EXPECT_EQ(first.special.label, "释放必杀！");
    EXPECT_EQ(first.special.tapsAfter, first.special.tapsBefore + 1);
    EXPECT_TRUE(first.special.closedByItsButton) << "the special-attack button ended it";
    EXPECT_EQ(store().getInt("step_teach", -1), 4);
    EXPECT_FALSE(store().getBool("have_teach", true));
    EXPECT_TRUE(store().getBool("open_pass_1", false));

    // Victory: banner, result; on a first victory only the upgrade button leads on.
    GameOverLayer* result = winToResult();
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->getIsTeach());
    const int crystalsWon = store().getInt("diamond_count", -1) - crystalsAtStart;
    EXPECT_GT(crystalsWon, 0);
    tap(360, 80);  // continue: held back by the tutorial
    frames(30);
    EXPECT_EQ(currentScene(), SCENE_GAME_OVER);
    tapTo(120, 80, SCENE_WEAPON_BOX);

    // The weapon box's tutorial buys level 1 of the first attribute with the crystals held.
    WeaponBox* box = layer<WeaponBox>();
    ASSERT_NE(box, nullptr);
    auto* price = dynamic_cast<s2d::LabelAtlas*>(box->getChildByTag(WeaponBox::kPriceLabelTag));
    ASSERT_NE(price, nullptr);
    const int cost = std::stoi(price->getString());
    const int crystals = store().getInt("diamond_count", -1);
    ASSERT_GE(crystals, cost);
    tapItem(box->getUpgradeMenu(), 0);
    EXPECT_EQ(store().getInt("skill_update_0", -1), 1);
    EXPECT_EQ(store().getInt("diamond_count", -1), crystals - cost);
    tapTo(70, 750, SCENE_MAIN_MENU);
    EXPECT_EQ(store().getInt("weapon_teach", -1), 2);

    // Stage selection now opens on stage 2, unlocked; stage 1 is played again, without
    // lessons, and after this victory continue leads back to stage 2.
    for (int round = 0; round < 2; ++round) {
        toStageSelection(240, 2);
        PassLayer* pass = layer<PassLayer>();
        ASSERT_NE(pass, nullptr);
        EXPECT_EQ(pass->getPassIndex(), 1) << round;
        s2d::Node* ring = pass->getChildByTag(PassLayer::kTagRing);
        ASSERT_NE(ring, nullptr);
        EXPECT_TRUE(ring->isVisible()) << "the ring marks an open stage";
        if (round == 1) break;
        tap(50, 300);  // back to stage 1
        EXPECT_EQ(pass->getPassIndex(), 0);
        startSelectedStage();
        EXPECT_EQ(battle()->getPassId(), 1);
        const Outcome again = playBattle();
        EXPECT_EQ(again.shield.trigger, -1) << "no lesson in a later stage";
        EXPECT_EQ(again.special.trigger, -1);
        result = winToResult();
        ASSERT_NE(result, nullptr);
        EXPECT_FALSE(result->getIsTeach());
        tapTo(360, 80, SCENE_PASS);
        pass = layer<PassLayer>();
        ASSERT_NE(pass, nullptr);
        EXPECT_EQ(pass->getPassIndex(), 1) << "continue: stage 2 selected";
        EXPECT_TRUE(pass->getChildByTag(PassLayer::kTagRing)->isVisible());
        tapTo(130, 60, SCENE_CHOOSE);  // back, back: the main menu
        tapTo(130, 60, SCENE_MAIN_MENU);
    }
}

TEST_F(WholeGame, LosingTheFocusPausesABattleAndTheMusicWaitsForTheCountDown) {
    launchToMainMenu();
    feed("unfocus");
    frames(2);
    EXPECT_EQ(currentScene(), SCENE_MAIN_MENU) << "in the menus nothing happens";
    feed("set have_teach false");
    feed("set step_teach 4");
    feed("battle 1 0 0");
    for (int i = 0; i < 600 && !(battle() && battle()->getIsReadyPlayer()); ++i) frames(1);
    ASSERT_TRUE(battle() && battle()->getIsReadyPlayer());
    s2d::Node* hud = battle()->getChildByTag(Battle::kTagHud);
    ASSERT_NE(hud, nullptr);
    ASSERT_TRUE(audio().isMusicPlaying()) << "the battle's music";

    struct Case {
        const char* name;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"the focus lost", {"unfocus"}},
        {"minimised and back", {"background", "frames 30", "foreground"}},
        {"the focus lost, then minimised and back",
         {"unfocus", "background", "frames 30", "foreground"}},
    };
    for (const Case& c : cases) {
        for (const std::string& line : c.lines) feed(line);
        frames(30);
        ASSERT_NE(hud->getChildByTag(Battle::kTagHudPause), nullptr) << c.name;
        EXPECT_FALSE(audio().isMusicPlaying()) << c.name << ": no music under the pause menu";
        feed("unfocus");  // again: still one pause menu, still no music
        frames(2);
        EXPECT_FALSE(audio().isMusicPlaying()) << c.name;
        feed("key confirm");  // continue: the count-down, then the music
        frames(2);
        EXPECT_EQ(hud->getChildByTag(Battle::kTagHudPause), nullptr) << c.name;
        EXPECT_FALSE(audio().isMusicPlaying()) << c.name << ": not during the count-down";
        frames(200);
        EXPECT_TRUE(audio().isMusicPlaying()) << c.name << ": back with the battle";
    }
}

TEST_F(WholeGame, BossModePauseAndTheWayHome) {
    launchToMainMenu();
    feed("set have_teach false");
    feed("set step_teach 4");
    toStageSelection(405, 2);
    EXPECT_EQ(store().getInt("game_style", -1), 1);
    startSelectedStage();
    feed("autopilot on");
    for (int i = 0; i < 60 * 60 && !battle()->isBossPresent(); ++i) frames(1);
    ASSERT_TRUE(battle()->isBossPresent()) << "boss mode reaches a boss fight";
    EXPECT_EQ(battle()->getPlayerId(), 2);
    feed("autopilot off");

    // The back key in battle opens the pause menu; the back key there continues it (3-2-1).
    s2d::Node* hud = battle()->getChildByTag(Battle::kTagHud);
    ASSERT_NE(hud, nullptr);
    const float elapsed = static_cast<float>(battle()->getElapsedSeconds());
    feed("key back");
    frames(120);
    ASSERT_NE(hud->getChildByTag(Battle::kTagHudPause), nullptr);
    EXPECT_EQ(static_cast<float>(battle()->getElapsedSeconds()), elapsed) << "frozen";
    feed("key back");
    frames(1);
    EXPECT_EQ(hud->getChildByTag(Battle::kTagHudPause), nullptr);
    frames(240);
    EXPECT_EQ(currentScene(), SCENE_GAME);
    EXPECT_GT(static_cast<float>(battle()->getElapsedSeconds()), elapsed);

    // Pause, sound off, continue: 3-2-1 and the stage moves again exactly 3 s later.
    tap(470, 790);
    ASSERT_NE(hud->getChildByTag(Battle::kTagHudPause), nullptr);
    tap(240, 410);
    EXPECT_FALSE(store().getBool("audio_on", true));
    EXPECT_FALSE(store().getBool("effect_on", true));
    const float frozenY = battle()->getBackground().getScrollY();
    tap(240, 510);  // continue (its step is the first of the count-down)
    EXPECT_EQ(hud->getChildByTag(Battle::kTagHudPause), nullptr);
    frames(178);
    EXPECT_EQ(battle()->getBackground().getScrollY(), frozenY) << "still counting down";
    auto counting = [&] {
        for (s2d::Node* n : hud->getChildren())
            if (std::string(n->className()) == "TimerLayer") return true;
        return false;
    };
    EXPECT_TRUE(counting());
    frames(1);
    EXPECT_FALSE(counting()) << "the 180th step ends the count-down and resumes the stage";
    frames(1);
    EXPECT_NE(battle()->getBackground().getScrollY(), frozenY) << "moving again";

    // The pause menu's main-menu question: cancel keeps the pause, confirm goes home.
    tap(470, 790);
    s2d::Node* menu = hud->getChildByTag(Battle::kTagHudPause);
    ASSERT_NE(menu, nullptr);
    tap(240, 310);
    ASSERT_NE(menu->getChildByTag(3000), nullptr) << "the question is asked";
    frames(30);
    tap(140, 250);  // cancel
    EXPECT_EQ(menu->getChildByTag(3000), nullptr);
    EXPECT_EQ(currentScene(), SCENE_GAME);
    tap(240, 310);
    frames(30);
    tapTo(340, 250, SCENE_MAIN_MENU);
}

TEST_F(WholeGame, AnEnglishSpeakerMeetsNoChineseWord) {
    launch();
    // The desktop passes its locale; the game speaks it from the next screen on.
    feed("host language en_US.UTF-8");
    for (int i = 0; i < 200 && currentScene() != SCENE_MAIN_MENU; ++i) frames(1);
    ASSERT_EQ(currentScene(), SCENE_MAIN_MENU);
    settle();
    EXPECT_EQ(Language::instance().active(), "en");
    EXPECT_EQ(s2d::FileUtils::instance().variant(), "lang/en") << "the English pictures first";
    EXPECT_FALSE(store().has(Language::kSettingsKey)) << "the system's language is no choice";

    tap(70, 50);  // help
    frames(20);
    EXPECT_EQ(chineseOnScreen(), std::vector<std::string>()) << "the help page";
    tap(240, 100);
    frames(2);

    toStageSelection(240, 0);
    EXPECT_EQ(chineseOnScreen(), std::vector<std::string>()) << "stage selection";
    startSelectedStage();
    const Outcome first = playBattle();
    EXPECT_EQ(first.shield.label, "Use the shield!");
    EXPECT_EQ(first.special.label, "Launch the special attack!");

    GameOverLayer* result = winToResult();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(chineseOnScreen(), std::vector<std::string>()) << "the victory form";
    auto* lesson = dynamic_cast<s2d::Label*>(result->getChildByTag(GameOverLayer::kTeachTextTag));
    ASSERT_NE(lesson, nullptr);
    EXPECT_EQ(lesson->getString(), "Boost your firepower!");

    tapTo(120, 80, SCENE_WEAPON_BOX);
    WeaponBox* box = layer<WeaponBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(chineseOnScreen(), std::vector<std::string>()) << "the weapon box";
    tapItem(box->getUpgradeMenu(), 0);
    ASSERT_NE(box->getChildByTag(WeaponBox::kToastTag), nullptr);
    EXPECT_EQ(chineseOnScreen(), std::vector<std::string>()) << "the toast and the info text";
    auto* info = dynamic_cast<s2d::Label*>(box->getChildByTag(WeaponBox::kInfoTextTag));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getString(), "Crystal bonus: +10% crystals per stage won");
    EXPECT_EQ(Language::instance().untranslated(), std::set<std::string>())
        << "every text on the road has its English";

    // The player picks Chinese: the weapon box stays as it is, the main menu is Chinese.
    feed("language zh");
    EXPECT_EQ(store().getString(Language::kSettingsKey, ""), "zh");
    EXPECT_EQ(chineseOnScreen(), std::vector<std::string>());
    tapTo(70, 750, SCENE_MAIN_MENU);
    EXPECT_EQ(Language::instance().active(), "zh");
    EXPECT_EQ(s2d::FileUtils::instance().variant(), "");
    tap(70, 50);
    frames(20);
    EXPECT_FALSE(chineseOnScreen().empty()) << "the help page in Chinese";
}

}  // namespace

// A host that cannot be quit (a browser page): the main menu built after it says so has no
// quit button, and the back key there asks nothing and leaves the game running.
TEST_F(WholeGame, AHostWithoutQuitGetsNoQuitButtonAndNoQuestion) {
    launchToMainMenu();
    ASSERT_NE(findByTag(shownScene(), MainMenuLayer::kTagQuitMenu), nullptr)
        << "a desktop host offers the quit button";
    feed("host quit none");
    tapTo(240, 250, SCENE_CHOOSE);
    goTo(SCENE_MAIN_MENU);
    ASSERT_EQ(currentScene(), SCENE_MAIN_MENU);
    EXPECT_EQ(findByTag(shownScene(), MainMenuLayer::kTagQuitMenu), nullptr);
    EXPECT_NE(findByTag(shownScene(), MainMenuLayer::kTagHelpMenu), nullptr)
        << "the other corner buttons stay";
    feed("key back");
    tap(410, 50);  // where the quit button was
    frames(3);
    EXPECT_EQ(findByTag(shownScene(), MainMenuLayer::kTagQuitQuestion), nullptr);
    EXPECT_FALSE(s2d::Director::getInstance()->isEnded());
    EXPECT_EQ(currentScene(), SCENE_MAIN_MENU);
    feed("host");
    EXPECT_EQ(json::parse(driver.answers().back())["host"]["quit"], "none");
}
