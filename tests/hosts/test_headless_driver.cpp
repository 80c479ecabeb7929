// The driver in-process: each command's parsing and answers, the host side of the bridge,
// dump and hash over a small scene built here, and the exit status.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Classes/game/constants/Language.h"
#include "Classes/platform/HostBridge.h"
#include "hosts/headless/Driver.h"
#include "scene2d/assets/FileUtils.h"
#include "scene2d/core/Log.h"
#include "scene2d/core/Random.h"
#include "scene2d/nodes/Node.h"
#include "scene2d/nodes/Scene.h"
#include "scene2d/runtime/Application.h"
#include "scene2d/runtime/Director.h"
#include "scene2d/runtime/KeypadDispatcher.h"
#include "scene2d/runtime/Touch.h"
#include "scene2d/runtime/TouchDispatcher.h"
#include "scene2d/services/Settings.h"
#include "support/TempDir.h"

namespace {

using nlohmann::json;

// Parsing with exceptions switched off turns malformed text into a discarded value, for which
// contains() is false. A broken answer then fails a check that can name its line instead of
// throwing out of the test.
json parse(const std::string& line) {
    return json::parse(line, nullptr, false);
}

// The fixture pairs one driver with the process-wide director, settings and language. Tests feed
// script lines through run() or one() and then compare the answers with the state of those
// singletons, which is why both ends of a test reset them.
class DriverTest : public ::testing::Test {
protected:
    // The fixture's members, the driver included, are already built when this runs. Opening the
    // settings in the test's own folder makes keys start at their defaults, whatever an earlier
    // test stored.
    void SetUp() override {
        s2d::Director::getInstance()->reset();
        s2d::Settings::instance().open(dir.file("settings.xml"));
    }
    // This runs before the members are destroyed, so the driver and the folder still exist while
    // the director lets go of its scene. The language is reset too, because a choice applied in
    // one test would otherwise change what tr() returns in the next.
    void TearDown() override {
        s2d::Director::getInstance()->reset();
        Language::instance().reset();
    }

    // Feeds the lines and returns the answers they made.
    std::vector<std::string> run(const std::vector<std::string>& lines) {
        // The driver keeps its answers for its whole life, so the count taken here marks where the
        // new ones start. With two answers already there and one more made, the copy begins at
        // index 2. An index stays usable when the list grows, while an iterator taken now might
        // not.
        std::size_t before = driver.answers().size();
        // The result of feed() is ignored on purpose of the later tests: lines go on being fed
        // after the script has ended, which lets them check that such lines have no effect.
        for (const auto& l : lines) driver.feed(l);
        return {driver.answers().begin() + static_cast<std::ptrdiff_t>(before),
                driver.answers().end()};
    }
    // For commands that answer exactly once. A wrong count is reported with the line but does not
    // stop the test; with no answer at all the result is null, whose members also read as null, so
    // the caller's comparison fails instead of reading past the end.
    json one(const std::string& line) {
        auto answers = run({line});
        EXPECT_EQ(answers.size(), 1u) << line;
        return answers.empty() ? json() : parse(answers[0]);
    }
    // A scene with a small tree, made the running scene.
    s2d::Scene* runScene() {
        // The scene is returned empty. Tests that need nodes add them through the pointer, and
        // several then step one frame before they look.
        s2d::Scene* scene = s2d::Scene::create();
        s2d::Director::getInstance()->runWithScene(scene);
        return scene;
    }

    // Declared first, so destroyed last: the folder holding settings.xml outlives the driver and
    // the log capture.
    testsupport::TempDir dir;
    headless::Driver driver;
    s2d::LogCapture quiet;
};

// --- parsing: every malformed line is an error answer and makes the exit status 2 ---

struct BadLine {
    const char* line;
    // Compared as a prefix, so the rest of a usage text can be reworded without touching the
    // table.
    const char* errorStart;
};

TEST_F(DriverTest, MalformedCommandsAnswerAnErrorAndFailTheRun) {
    // The battle rows sit just outside what is accepted: 0 and 9 for the first number, -1 and 4
    // for the second, 2 for the third. Others pin down that commands are case-sensitive (Frames),
    // that a number with trailing text is refused whole (1x), and that surplus arguments are
    // errors and not ignored.
    const BadLine cases[] = {
        {"fly away", "unknown command: fly away"},
        {"Frames 1", "unknown command: Frames 1"},
        {"battle 0 0 0", "usage: battle"},
        {"battle 9 0 0", "usage: battle"},
        {"battle 1 4 0", "usage: battle"},
        {"battle 1 -1 0", "usage: battle"},
        {"battle 1 0 2", "usage: battle"},
        {"battle 1 0", "usage: battle"},
        {"battle one 0 0", "usage: battle"},
        {"autopilot", "usage: autopilot"},
        {"autopilot yes", "usage: autopilot"},
        {"autopilot on off", "usage: autopilot"},
        {"autopilot hunt", "usage: autopilot"},
        {"frames", "usage: frames"},
        {"frames -1", "usage: frames"},
        {"frames 1.5", "usage: frames"},
        {"frames 2 3", "usage: frames"},
        {"frames 1x", "usage: frames"},
        {"seconds", "usage: seconds"},
        {"seconds -0.5", "usage: seconds"},
        {"seconds nan", "usage: seconds"},
        {"touch down 1", "usage: touch"},
        {"touch press 1 2", "usage: touch"},
        {"touch up 1 y", "usage: touch"},
        {"key home", "usage: key"},
        {"key", "usage: key"},
        {"host quit maybe", "usage: host"},
        {"host quit no", "usage: host"},
        {"key select", "usage: key"},
        {"focus now", "usage: focus"},
        {"unfocus 1", "usage: unfocus"},
        {"host music 2", "usage: host"},
        {"host volume 1", "usage: host"},
        {"dump 1//2", "bad tag path"},
        {"dump a/b", "bad tag path"},
        {"dump 1/", "bad tag path"},
        {"dump 1 2", "usage: dump"},
        {"get", "usage: get"},
        {"get a b", "usage: get"},
        {"set k", "usage: set"},
        {"set k 1.5", "usage: set"},
        {"set k yes", "usage: set"},
        {"scene 1", "usage: scene"},
        {"hash a b", "usage: hash"},
        {"touch down 1 2 10", "usage: touch"},
        {"touch down 1 2 one", "usage: touch"},
        {"seed", "usage: seed"},
        {"seed -1", "usage: seed"},
        {"background 1", "usage: background"},
        {"quit now", "usage: quit"},
        {"language en zh", "usage: language"},
        {"language xx", "the content has no language xx"},
        {"host language", "usage: host"},
    };
    for (const auto& c : cases) {
        // A new driver for each line, because the exit status is kept from line to line: with a
        // shared driver, one failure would set it to 2 for all the rows after it.
        headless::Driver fresh;
        fresh.feed(c.line);
        // Fatal, since the next line reads the first answer.
        ASSERT_EQ(fresh.answers().size(), 1u) << c.line;
        json a = parse(fresh.answers()[0]);
        ASSERT_TRUE(a.contains("error")) << c.line << " -> " << fresh.answers()[0];
        // rfind with position 0 can match only at the very start, so the result is 0 for a prefix
        // and npos for anything else.
        EXPECT_EQ(a["error"].get<std::string>().rfind(c.errorStart, 0), 0u)
            << c.line << " -> " << a["error"];
        EXPECT_EQ(fresh.exitStatus(), 2) << c.line;
        EXPECT_FALSE(fresh.finished()) << c.line << ": an error does not end the script";
    }
}

TEST_F(DriverTest, CommentsBlankLinesAndSurroundingBlanksAreIgnored) {
    runScene();
    // Five lines go in but only the two hash commands may answer. Their answers are equal because
    // no frame is stepped between them, so a trailing comment or a tab around the command makes no
    // difference.
    auto answers = run({"", "   ", "# a comment", "  hash   # trailing comment", "\thash\t"});
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0], answers[1]);
    EXPECT_TRUE(parse(answers[0]).contains("hash"));
    EXPECT_EQ(driver.exitStatus(), 0);
}

// --- frames and seconds ---

TEST_F(DriverTest, FramesAndSecondsStepTheDirector) {
    struct Case {
        const char* line;
        uint64_t steps;
    };
    // Seconds become steps at 60 a second, and a started step counts in full: 0.017 s is 1.02
    // steps and gives 2, 0.01 s is 0.6 and gives 1, and even 1e-9 gives 1. Whole results must not
    // be pushed up, so 1.1 s is 66 and not 67. Zero stays zero.
    const Case cases[] = {
        {"frames 0", 0},     {"frames 1", 1},      {"frames 25", 25},   {"seconds 1", 60},
        {"seconds 0.5", 30}, {"seconds 1.1", 66},  {"seconds 0.01", 1}, {"seconds 0", 0},
        {"seconds 2", 120},  {"seconds 0.017", 2}, {"seconds 1e-9", 1},
    };
    runScene();
    s2d::Director* director = s2d::Director::getInstance();
    for (const auto& c : cases) {
        // All the cases step the same director, whose counter keeps growing, so each one is
        // measured as a difference.
        uint64_t before = director->getTotalFrames();
        EXPECT_TRUE(run({c.line}).empty()) << c.line;
        EXPECT_EQ(director->getTotalFrames() - before, c.steps) << c.line;
    }
    EXPECT_EQ(driver.exitStatus(), 0);
}

TEST_F(DriverTest, FramesPassWithoutALogicStepWhileTheLoopIsStopped) {
    runScene();
    s2d::Director* director = s2d::Director::getInstance();
    director->stopAnimation();
    uint64_t before = director->getTotalFrames();
    // The command is accepted and finishes, but the director's count stays where it was.
    run({"frames 10"});
    EXPECT_EQ(director->getTotalFrames(), before);
    director->startAnimation();
    run({"frames 10"});
    // The ten frames passed while stopped are not made up afterwards: the count is 10 higher, not
    // 20.
    EXPECT_EQ(director->getTotalFrames(), before + 10);
}

// --- touches and keys ---

class RecordingTouches : public s2d::TouchDelegate {
public:
    bool onTouchBegan(s2d::Touch* t) override { return record("began", t); }
    void onTouchMoved(s2d::Touch* t) override { record("moved", t); }
    void onTouchEnded(s2d::Touch* t) override { record("ended", t); }
    void onTouchCancelled(s2d::Touch* t) override { record("cancelled", t); }
    bool record(const char* what, s2d::Touch* t) {
        // Coordinates are cut to whole points to keep the expected strings simple, so a move to
        // 250.5 is recorded as 250.
        events.push_back(std::string(what) + " " + std::to_string(t->getID()) + " " +
                         std::to_string(static_cast<int>(t->getLocation().x)) + " " +
                         std::to_string(static_cast<int>(t->getLocation().y)));
        // The constant true becomes the answer of onTouchBegan, which claims the touch so that its
        // later phases are delivered here as well.
        return true;
    }
    std::vector<std::string> events;
};

TEST_F(DriverTest, TouchesReachTheDispatcherAsTheirFingersInDesignPoints) {
    runScene();
    RecordingTouches touches;
    s2d::TouchDispatcher* dispatcher = s2d::Director::getInstance()->getTouchDispatcher();
    dispatcher->addTargetedDelegate(&touches, 0, true);
    // Two fingers overlap: the one without a number is finger 0, the other is finger 3. Each later
    // phase must carry the id of its own finger, even though the phases are interleaved.
    EXPECT_TRUE(run({"touch down 240 100", "touch move 250.5 120", "touch down 50 50 3",
                     "touch up 251 130", "touch cancel 60 40 3", "frames 1"})
                    .empty());
    // The delegate lives on this function's stack, so it has to leave the dispatcher before the
    // function returns.
    dispatcher->removeDelegate(&touches);
    EXPECT_EQ(touches.events,
              (std::vector<std::string>{"began 0 240 100", "moved 0 250 120", "began 3 50 50",
                                        "ended 0 251 130", "cancelled 3 60 40"}));
}

class RecordingKeys : public s2d::KeypadDelegate {
public:
    void keyBackClicked() override { keys += "B"; }
    void keyMenuClicked() override { keys += "M"; }
    std::string keys;
};

TEST_F(DriverTest, KeysReachTheKeypadDispatcher) {
    runScene();
    RecordingKeys keys;
    s2d::KeypadDispatcher* dispatcher = s2d::Director::getInstance()->getKeypadDispatcher();
    dispatcher->addDelegate(&keys);
    // Back is sent twice with menu between, so the recorded string shows both the order and that a
    // repeated key is not dropped.
    EXPECT_TRUE(run({"key back", "key menu", "key back", "frames 1"}).empty());
    dispatcher->removeDelegate(&keys);
    EXPECT_EQ(keys.keys, "BMB");
}

// --- the host side of the bridge ---

TEST_F(DriverTest, HostQuitSaysWhetherTheHostCanBeQuit) {
    const struct {
        const char* line;
        bool offered;
    } cases[] = {{"host quit none", false}, {"host quit yes", true}, {"host quit none", false}};
    // Checked before any command is fed, as the loop's first row already changes it.
    EXPECT_TRUE(host::HostRegistry::instance().offersQuit()) << "a desktop host by default";
    for (const auto& c : cases) {
        EXPECT_TRUE(run({c.line}).empty()) << c.line;
        EXPECT_EQ(host::HostRegistry::instance().offersQuit(), c.offered) << c.line;
        // The driver's own report has to agree with the registry the game asks.
        EXPECT_EQ(one("host")["host"]["quit"], c.offered ? "yes" : "none") << c.line;
    }
}

TEST_F(DriverTest, LanguageAnswersTheLanguagesAndStoresTheChoice) {
    // Set before the first language command, so that the languages and their texts are looked up
    // in the resources folder.
    s2d::FileUtils::instance().setSearchPaths({VELK_RESOURCES_DIR});
    json state = one("language");
    EXPECT_EQ(state, json::parse(R"({"language":"zh","chosen":"zh","available":["zh","en"],
                                     "untranslated":[]})"));

    // The system's language and the player's choice, each shown from the next screen on.
    EXPECT_TRUE(run({"host language en_US.UTF-8"}).empty());
    // The host's answer keeps the locale exactly as given, region and encoding included, while the
    // choice made from it is plain en.
    EXPECT_EQ(one("host")["host"]["language"], "en_US.UTF-8");
    EXPECT_EQ(one("language")["chosen"], "en");
    // A choice made by the player is stored and outranks the system's language, which is still
    // English here.
    EXPECT_TRUE(run({"language zh"}).empty());
    EXPECT_EQ(s2d::Settings::instance().getString(Language::kSettingsKey, ""), "zh");
    EXPECT_TRUE(run({"language en"}).empty());
    // The answer has two fields for this reason: chosen changes at once, language is what is being
    // shown and follows later.
    EXPECT_EQ(one("language")["language"], "zh") << "until the next screen";
    // Makes the pending choice the current one. The tr() calls below depend on this step.
    Language::instance().applyChosen();
    EXPECT_EQ(tr("提示"), "Notice");
    // A text without a translation comes back unchanged and is remembered, which is how it gets
    // into the untranslated list checked below.
    EXPECT_EQ(tr("一句没有译文的话"), "一句没有译文的话");
    state = one("language");
    EXPECT_EQ(state["language"], "en");
    EXPECT_EQ(state["untranslated"], json::array({"一句没有译文的话"}));
}

TEST_F(DriverTest, TheGameEndingEndsTheRunSilently) {
    runScene();
    run({"frames 3"});
    EXPECT_FALSE(driver.finished());
    s2d::Director::getInstance()->end();  // as the confirmed quit question does
    // One line that would step and three that would normally answer, so the silence covers both
    // kinds.
    auto answers = run({"frames 5", "scene", "hash", "get diamond_count"});
    EXPECT_TRUE(answers.empty()) << "nothing is answered once the game ended";
    EXPECT_TRUE(driver.finished());
    // This tells an end made by the game from one made by the quit command, after which
    // directorEnded() stays false. Both leave the exit status at 0.
    EXPECT_TRUE(driver.directorEnded());
    EXPECT_EQ(driver.exitStatus(), 0);
    // A false result tells the caller that no further lines are wanted.
    EXPECT_FALSE(driver.feed("frames 1"));
}

TEST_F(DriverTest, MusicPreferenceIsRegisteredOrRemoved) {
    const struct {
        const char* line;
        int expected;
    } cases[] = {{"host music 1", 1},
                 {"host music 0", 0},
                 {"host music none", -10000},
                 {"host music 0", 0},
                 {"host music 1", 1}};
    // The value -10000 is what the game reads when no host has registered a preference, so it
    // differs from both off (0) and on (1). The rows after none show that a removed preference can
    // be registered again.
    EXPECT_EQ(getMusicEnable(), -10000) << "no preference until a script offers one";
    for (const auto& c : cases) {
        EXPECT_TRUE(run({c.line}).empty()) << c.line;
        EXPECT_EQ(getMusicEnable(), c.expected) << c.line;
    }
}

TEST_F(DriverTest, VibrationIsRecorded) {
    EXPECT_EQ(driver.host().lastVibrationMs, -1);
    // Called as the game would call it. The host keeps a count and the latest duration, not a
    // list, so 400 and then 120 leave 2 and 120.
    vibrate(400);
    vibrate(120);
    EXPECT_EQ(driver.host().vibrations, 2);
    EXPECT_EQ(driver.host().lastVibrationMs, 120);
    json host = one("host");
    EXPECT_EQ(host["host"]["vibrations"], 2);
    EXPECT_EQ(host["host"]["last_vibration"], 120);
}

TEST_F(DriverTest, HostMethodsLeaveWithTheDriver) {
    {
        // The inner scope ends this driver's life while the fixture's driver lives on. What it
        // registered must go with it, and the fixture's driver never offered a preference, so the
        // value falls back to -10000.
        headless::Driver second;
        second.feed("host music 1");
        EXPECT_EQ(getMusicEnable(), 1);
    }
    EXPECT_EQ(getMusicEnable(), -10000);
}

// --- the application hooks ---

class RecordingApp : public s2d::Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    // Each hook adds its own letter, so one string shows which hooks ran and in what order.
    void applicationDidEnterBackground() override { calls += "B"; }
    void applicationWillEnterForeground() override { calls += "F"; }
    void applicationDidLoseFocus() override { calls += "U"; }
    std::string calls;
};

TEST_F(DriverTest, BackgroundAndForegroundCallTheApplication) {
    // Asked before any application object exists. The command itself is well formed, so it answers
    // an error without touching the exit status.
    EXPECT_EQ(one("background")["error"], "no application is running");
    EXPECT_EQ(driver.exitStatus(), 0) << "a missing application is not a script error";
    // Constructing the application is all it takes for the driver's commands to reach it.
    RecordingApp app;
    EXPECT_TRUE(run({"background", "foreground", "unfocus", "background"}).empty());
    EXPECT_EQ(app.calls, "BFUB");
}

// --- dump ---

class Marked : public s2d::Node {
public:
    S2D_CREATE_FUNC(Marked)
    const char* className() const override { return "Enemy"; }
    // Fields added here appear in the dump beside the node's standard ones, under the given name.
    void describe(std::vector<std::pair<std::string, std::string>>& fields) const override {
        fields.emplace_back("picture", "sprites/enemy/e1.png");
    }
};

TEST_F(DriverTest, DumpShowsTheTreeAndTagPathsSelectSubtrees) {
    s2d::Scene* scene = runScene();
    s2d::Node* layer = s2d::Node::create();
    scene->addChild(layer, 3, 100);
    Marked* enemy = Marked::create();
    // The dump rounds to three decimals: 12.34567 is expected back as 12.346, while -8.5 is
    // unchanged.
    enemy->setPosition(12.34567f, -8.5f);
    enemy->setAnchorPoint(s2d::Vec2(0.5f, 0.25f));
    enemy->setContentSize(s2d::Size(40, 30));
    enemy->setScale(2, 0.5f);
    enemy->setRotation(90);
    enemy->setOpacity(128);
    // A hidden node must still be dumped, with visible set to false.
    enemy->setVisible(false);
    // The enemy is added first but with z 10, and the plain node second with z -1, so insertion
    // order and z order differ and the dump has to show the latter.
    layer->addChild(enemy, 10, 800);
    layer->addChild(s2d::Node::create(), -1, 7);
    run({"frames 1"});

    json whole = one("dump");
    ASSERT_TRUE(whole.contains("dump"));
    EXPECT_EQ(whole["dump"]["class"], "Scene");
    ASSERT_EQ(whole["dump"]["children"].size(), 1u);
    EXPECT_EQ(whole["dump"]["children"][0]["tag"], 100);
    EXPECT_EQ(whole["dump"]["children"][0]["z"], 3);
    // Children in z order: the z -1 node before the enemy.
    ASSERT_EQ(whole["dump"]["children"][0]["children"].size(), 2u);
    EXPECT_EQ(whole["dump"]["children"][0]["children"][0]["tag"], 7);

    // A tag path starts below the scene: 100 picks the layer among the scene's children, then 800
    // the enemy among the layer's.
    json node = one("dump 100/800")["dump"];
    EXPECT_EQ(node["class"], "Enemy");
    EXPECT_EQ(node["tag"], 800);
    EXPECT_EQ(node["z"], 10);
    EXPECT_DOUBLE_EQ(node["x"].get<double>(), 12.346);
    EXPECT_DOUBLE_EQ(node["y"].get<double>(), -8.5);
    EXPECT_EQ(node["anchor"], json::parse("[0.5,0.25]"));
    EXPECT_EQ(node["size"], json::parse("[40.0,30.0]"));
    EXPECT_EQ(node["scale"], json::parse("[2.0,0.5]"));
    EXPECT_DOUBLE_EQ(node["rotation"].get<double>(), 90);
    EXPECT_EQ(node["visible"], false);
    EXPECT_EQ(node["opacity"], 128);
    EXPECT_EQ(node["picture"], "sprites/enemy/e1.png");
    // A leaf still has a children field, an empty array, so readers need no special case.
    EXPECT_TRUE(node["children"].is_array());
    EXPECT_TRUE(node["children"].empty());
}

TEST_F(DriverTest, DumpOfAMissingPathOrSceneIsAnErrorButNotAScriptFault) {
    EXPECT_EQ(one("dump")["error"], "no running scene");
    s2d::Scene* scene = runScene();
    scene->addChild(s2d::Node::create(), 0, 5);
    run({"frames 1"});
    // Three ways to miss: no such tag at the top, a path that breaks off below an existing node,
    // and a negative tag, which is valid syntax. All are well formed, unlike the bad tag paths
    // that set the exit status to 2.
    const char* missing[] = {"dump 6", "dump 5/1", "dump -1"};
    for (const char* line : missing) {
        json a = one(line);
        ASSERT_TRUE(a.contains("error")) << line;
        EXPECT_NE(a["error"].get<std::string>().find("no node at tag path"), std::string::npos);
    }
    EXPECT_EQ(driver.exitStatus(), 0);
}

// --- settings ---

TEST_F(DriverTest, GetAnswersTypedValuesAndSetWritesThem) {
    struct Case {
        const char* line;
        const char* answer;  // JSON, or empty for none
    };
    // The rows run in order against one store, so each get after a set depends on the row before
    // it. A key the game does not know answers null until it is written, and afterwards has the
    // type it was written with.
    const Case cases[] = {
        // The game's keys answer their defaults until written.
        {"get diamond_count", R"({"key":"diamond_count","value":500})"},
        {"get open_pass_3", R"({"key":"open_pass_3","value":false})"},
        {"get audio_on", R"({"key":"audio_on","value":true})"},
        {"get game_style", R"({"key":"game_style","value":-1})"},
        {"get Drop_Property_1_4", R"({"key":"Drop_Property_1_4","value":0})"},
        {"get no_such_key", R"({"key":"no_such_key","value":null})"},
        {"set diamond_count 1234", ""},
        {"get diamond_count", R"({"key":"diamond_count","value":1234})"},
        {"set open_pass_3 true", ""},
        {"get open_pass_3", R"({"key":"open_pass_3","value":true})"},
        {"set audio_on false", ""},
        {"get audio_on", R"({"key":"audio_on","value":false})"},
        {"set custom_count -7", ""},
        {"get custom_count", R"({"key":"custom_count","value":-7})"},
        {"set custom_flag true", ""},
        {"get custom_flag", R"({"key":"custom_flag","value":true})"},
    };
    for (const auto& c : cases) {
        auto answers = run({c.line});
        // An empty expected answer means the command must stay silent, as a successful set does.
        if (!*c.answer) {
            EXPECT_TRUE(answers.empty()) << c.line;
            continue;
        }
        ASSERT_EQ(answers.size(), 1u) << c.line;
        EXPECT_EQ(parse(answers[0]), json::parse(c.answer)) << c.line;
    }
    // Written through to the file, as the game's own changes are.
    s2d::Settings::instance().reload();
    EXPECT_EQ(s2d::Settings::instance().getInt("diamond_count", 0), 1234);
    EXPECT_TRUE(s2d::Settings::instance().getBool("open_pass_3", false));
    EXPECT_EQ(driver.exitStatus(), 0);
}

TEST_F(DriverTest, SetTakesOnlyKeysTheStoreCanKeepWithTheTypeTheGameReads) {
    struct Case {
        const char* what;
        std::string line;
        std::string error;  // the start of the error; empty when accepted
    };
    // Exactly the longest length allowed; the row with one more k is refused.
    const std::string longest(64, 'k');
    const std::vector<Case> cases = {
        {"a 10 MB key", "set " + std::string(10 << 20, 'k') + " 1", "set: a key is 1 to 64"},
        {"a key a character too long", "set " + longest + "k 1", "set: a key is 1 to 64"},
        {"bytes that are no UTF-8", "set key\xC3\x28\xFF 1", "set: a key is 1 to 64"},
        {"markup", "set <int/> 1", "set: a key is 1 to 64"},
        {"a quote", "set a\"b 1", "set: a key is 1 to 64"},
        {"an int key given a bool", "set diamond_count true",
         "set: diamond_count holds an integer"},
        {"a bool key given an int", "set open_pass_3 5", "set: open_pass_3 holds true or false"},
        {"the longest key", "set " + longest + " 3", ""},
        {"dashes and dots", "set custom-key.v2 4", ""},
    };
    for (const Case& c : cases) {
        headless::Driver fresh;
        fresh.feed(c.line);
        // Cuts the key out of the line: skip the four characters of "set ", stop at the last
        // blank. In "set custom-key.v2 4" that blank is at 17, so 13 characters are taken.
        const std::string key = c.line.substr(4, c.line.rfind(' ') - 4);
        if (c.error.empty()) {
            EXPECT_TRUE(fresh.answers().empty()) << c.what;
            EXPECT_TRUE(s2d::Settings::instance().has(key)) << c.what;
            EXPECT_EQ(fresh.exitStatus(), 0) << c.what;
            continue;
        }
        ASSERT_EQ(fresh.answers().size(), 1u) << c.what;
        const json a = parse(fresh.answers()[0]);
        EXPECT_EQ(a.value("error", "").rfind(c.error, 0), 0u) << c.what << " -> " << a;
        EXPECT_EQ(fresh.exitStatus(), 2) << c.what;
        // Holds for diamond_count too: a default the game would read does not count as stored.
        EXPECT_FALSE(s2d::Settings::instance().has(key)) << c.what << ": nothing stored";
    }
    s2d::Settings::instance().reload();
    // The store is shared by all the rows and has just been read back from its file, so a refused
    // key that slipped through anywhere would raise this count.
    EXPECT_EQ(s2d::Settings::instance().values().size(), 2u) << "only the two accepted keys";
}

// --- hash ---

TEST_F(DriverTest, HashFollowsPositionsVisibilityTagsAndSettings) {
    s2d::Scene* scene = runScene();
    s2d::Node* node = s2d::Node::create();
    node->setPosition(100, 200);
    scene->addChild(node, 0, 1);
    run({"frames 1"});
    auto hashNow = [&] { return one("hash")["hash"].get<std::string>(); };
    std::string base = hashNow();
    // Sixteen lowercase hex digits, that is 64 bits with leading zeros kept.
    EXPECT_EQ(base.size(), 16u);
    EXPECT_EQ(base.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(hashNow(), base) << "the hash reads, it does not change anything";

    // 100.0004 rounds to 100.000 and leaves the hash alone, whereas the 100.01 used below is ten
    // thousandths away and must change it.
    node->setPosition(100.0004f, 200);
    EXPECT_EQ(hashNow(), base) << "positions count to 1/1000";

    // Each change comes with its undo. Returning to the base value shows that the hash depends on
    // the present state alone and not on how it was reached, and it gives the next row a clean
    // start.
    const struct {
        const char* what;
        std::function<void()> change, undo;
    } changes[] = {
        {"x", [&] { node->setPositionX(100.01f); }, [&] { node->setPositionX(100); }},
        {"y", [&] { node->setPositionY(199); }, [&] { node->setPositionY(200); }},
        {"visible", [&] { node->setVisible(false); }, [&] { node->setVisible(true); }},
        {"tag", [&] { node->setTag(2); }, [&] { node->setTag(1); }},
        {"child", [&] { node->addChild(s2d::Node::create()); }, [&] { node->removeAllChildren(); }},
    };
    for (const auto& c : changes) {
        c.change();
        EXPECT_NE(hashNow(), base) << c.what;
        c.undo();
        EXPECT_EQ(hashNow(), base) << c.what;
    }
    // Comes last because it is not undone.
    run({"set diamond_count 1"});
    EXPECT_NE(hashNow(), base) << "settings";
}

TEST_F(DriverTest, AnExpectedHashIsCheckedAndAMismatchFailsTheRun) {
    runScene();
    std::string now = one("hash")["hash"].get<std::string>();
    // The whole object is compared, so a missing or additional field fails as well.
    EXPECT_EQ(one("hash " + now), json({{"hash", now}, {"expected", now}, {"match", true}}));
    EXPECT_EQ(driver.exitStatus(), 0);
    EXPECT_EQ(one("hash 0123456789abcdef"),
              json({{"hash", now}, {"expected", "0123456789abcdef"}, {"match", false}}));
    EXPECT_EQ(driver.exitStatus(), 3);
    EXPECT_FALSE(driver.finished()) << "the script goes on after a mismatch";
    run({"frames 1x"});
    // The status moves from 3 to 2, so it is ranked by kind of failure and not by the larger
    // number.
    EXPECT_EQ(driver.exitStatus(), 2) << "a bad command outranks a mismatch";
}

TEST_F(DriverTest, SeedRestartsTheRandomSource) {
    runScene();
    s2d::setRandomSeed(77);
    const int32_t first = s2d::random31();
    // A further draw moves the source on, so the match below can come only from the restart.
    s2d::random31();
    EXPECT_TRUE(run({"seed 77"}).empty());
    EXPECT_EQ(s2d::random31(), first);
}

// --- quit and the end of input ---

TEST_F(DriverTest, QuitEndsTheScriptAndLaterLinesAreIgnored) {
    runScene();
    EXPECT_FALSE(driver.feed("quit"));
    EXPECT_TRUE(driver.finished());
    EXPECT_FALSE(driver.directorEnded());
    // The second line would be an unknown command before the quit; here it makes no answer and
    // leaves the exit status at 0.
    EXPECT_TRUE(run({"hash", "nonsense"}).empty());
    EXPECT_EQ(driver.exitStatus(), 0);
}

TEST_F(DriverTest, RunReadsToTheEndAndReportsUnknownCommands) {
    runScene();
    std::istringstream script("frames 2\nwarp 9\nhash\n");  // no quit: the end is a quit
    headless::Driver second;
    std::vector<std::string> sunk;
    // The sink receives each answer as it is made, which lets the test see the output of run() in
    // order.
    second.setAnswerSink([&](const std::string& l) { sunk.push_back(l); });
    // run() returns the exit status. The bad second line sets it to 2, yet the hash after it is
    // still answered, which is why two answers are expected.
    EXPECT_EQ(second.run(script), 2);
    ASSERT_EQ(sunk.size(), 2u);
    EXPECT_EQ(parse(sunk[0]), json::parse(R"({"error":"unknown command: warp 9"})"));
    EXPECT_TRUE(parse(sunk[1]).contains("hash"));
    EXPECT_TRUE(second.finished());

    // The unknown command after quit would turn the status into 2 if it were read.
    std::istringstream clean("frames 1\nquit\nwarp 9\n");
    headless::Driver third;
    EXPECT_EQ(third.run(clean), 0) << "lines after quit are not read";
}

}  // namespace
