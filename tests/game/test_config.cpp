// The settings and progress store: defaults of a fresh install, the arithmetic rules, which
// setters flush, what is written through before the game goes on, and the audio wrappers with
// their switches.
#include <tinyxml.h>

#include <chrono>
#include <climits>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "game/constants/Config.h"
#include "scene2d/nodes/Node.h"
#include "scene2d/services/AudioEngine.h"
#include "test_config_fixture.h"

namespace {

// Exercises the Config singleton against a settings store backed by a temporary file, checking
// both what Config returns and what the store holds afterwards. Config and the tests share the
// object behind store(), so a test can plant a value, call Config and read the result back.
// Reloading the store or parsing the XML file shows what left memory, and the flush and wait
// counters show how it left. The audio tests build on the same fixture and compare the null
// backend's state with the two stored switches. The fixture opens a new store per test without
// rebuilding the singleton, so tests that check the score reset it themselves.
class ConfigTest : public GameFixture {
protected:
    Config* config() { return Config::sharedConfig(); }

    // The shipped attribute table as the only data file.
    void useShippedAttributeTable() {
        // The fixture's own list names just dir_. The new list has to name it again beside the
        // shipped Resources folder, or files written by a test would no longer be found.
        s2d::FileUtils::instance().setSearchPaths(
            {dir_, std::string(VELK_SOURCE_DIR) + "/Resources"});
    }
};

TEST_F(ConfigTest, FreshInstallReadsTheDefaults) {
    useShippedAttributeTable();
    config()->initGameConfig();

    // The getters differ in name and return type, so each row wraps one in a callable returning
    // int. Switches are converted explicitly, which makes 1 stand for on.
    struct Case {
        const char* what;
        std::function<int()> read;
        int expected;
    };
    const std::vector<Case> cases = {
        {"crystals", [&] { return config()->getDiamondCount(); }, 500},
        {"crystals at stage start", [&] { return config()->getPassDiaCount(); }, 500},
        {"lives", [&] { return config()->getLifeCount(); }, 1},
        {"special-attack charges", [&] { return config()->getSkillCount(); }, 2},
        {"shield charges", [&] { return config()->getSafeCount(); }, 2},
        {"rampage seconds", [&] { return config()->getBaoZouTimer(); }, 3},
        {"crystal bonus", [&] { return config()->getExtraDiamond(); }, 0},
        {"special-attack seconds", [&] { return config()->getBishaLastT(); }, 3},
        {"stage mode", [&] { return config()->getGameStyle(); }, -1},
        {"stage index", [&] { return config()->getPassindex(); }, 1},
        {"max hp", [&] { return config()->getHPMax(); }, 0},
        {"music on", [&] { return int(config()->getAudioState()); }, 1},
        {"effects on", [&] { return int(config()->getEffectState()); }, 1},
        {"finger steering", [&] { return int(config()->getTouchState()); }, 1},
        {"stage result", [&] { return config()->getGameResult(); }, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(c.read(), c.expected) << c.what;
    // Upgrade indices start at 0 and stop before kSkillCount, whereas the stage loop below starts
    // at 1 and includes kStageCount. Mixing up the two conventions would skip one end and overrun
    // the other.
    for (int i = 0; i < Config::kSkillCount; ++i)
        EXPECT_EQ(config()->getSkillUpgrade(i), 0) << "upgrade " << i;
    for (int stage = 1; stage <= Config::kStageCount; ++stage)
        EXPECT_EQ(config()->getLevelSuccess(stage), 0) << "rating " << stage;

    // Only stage 0 is unlocked, and that is on disk already.
    store().reload();
    // The fallback is false, so this passes only if initGameConfig() really stored true. For the
    // stages below, a missing key and a stored false are equally acceptable.
    EXPECT_TRUE(store().getBool("open_pass_0", false));
    for (int i = 1; i <= 8; ++i)
        EXPECT_FALSE(store().getBool("open_pass_" + std::to_string(i), false)) << i;
    EXPECT_TRUE(s2d::assertionMessages().empty());
}

// Losing more lives than are stored ends at 0: 1 - 2 would be -1 and is kept as 0, while 3 - 1
// gives a plain 2.
TEST_F(ConfigTest, LivesNeverDropBelowZero) {
    struct Case {
        int stored, lost, left;
    };
    for (const Case& c : {Case{1, 2, 0}, Case{3, 1, 2}, Case{0, 1, 0}, Case{2, 2, 0}}) {
        store().setInt("life_count", c.stored);
        config()->subLifeCount(c.lost);
        // The fallback -99 is no possible result here, so a missing key cannot pass for a stored
        // 0.
        EXPECT_EQ(store().getInt("life_count", -99), c.left) << c.stored << " - " << c.lost;
        EXPECT_EQ(config()->getLifeCount(), c.left);
    }
    store().setInt("life_count", 0);
    config()->addLifeCount(1);
    store().reload();
    EXPECT_EQ(store().getInt("life_count", -99), 1);
}

// Unlike lives, the crystal total may go negative: 500 - 800 is stored as -300. A caller that must
// not overspend has to compare the price with the total before it calls updateDiamondCount().
TEST_F(ConfigTest, CrystalTotalIsAddedWithoutClamping) {
    struct Case {
        int stored, delta, total;
    };
    for (const Case& c : {Case{500, -300, 200}, Case{500, -800, -300}, Case{500, 250, 750}}) {
        store().setInt("diamond_count", c.stored);
        config()->updateDiamondCount(c.delta);
        store().reload();  // what reached the file
        EXPECT_EQ(store().getInt("diamond_count", 0), c.total) << c.stored << " + " << c.delta;
    }
}

// Pins down which setters end with a flush. A setter without one still changes the value in
// memory, but that value reaches the file only when something else flushes.
TEST_F(ConfigTest, SettersFlushExceptMaxHpAndRatings) {
    struct Case {
        const char* setter;
        std::function<void()> call;
        const char* key;
        bool flushes;
    };
    const std::vector<Case> cases = {
        {"updateAudioState", [&] { config()->updateAudioState(false); }, "audio_on", true},
        {"updateEffectState", [&] { config()->updateEffectState(false); }, "effect_on", true},
        {"updatePassDiaCount", [&] { config()->updatePassDiaCount(7); }, "pass_diamond_count",
         true},
        {"updatePassIndex", [&] { config()->updatePassIndex(4); }, "pass_index", true},
        {"updateSkillCount", [&] { config()->updateSkillCount(5); }, "skill_count", true},
        {"updateSafeCount", [&] { config()->updateSafeCount(5); }, "safe_count", true},
        {"updateBaoZouTimer", [&] { config()->updateBaoZouTimer(6); }, "baozou_timer", true},
        {"updateExtraDiamond", [&] { config()->updateExtraDiamond(15); }, "extra_diamond", true},
        {"updateGameStyle", [&] { config()->updateGameStyle(1); }, "game_style", true},
        {"updateHPMax", [&] { config()->updateHPMax(120); }, "hp_max", false},
        {"updateLevelSuccess3", [&] { config()->updateLevelSuccess3(2); }, "level_success_3",
         false},
        {"updateLevelSuccess8", [&] { config()->updateLevelSuccess8(1); }, "level_success_8",
         false},
    };
    for (const Case& c : cases) {
        // The counter runs on across the rows, so the difference is what counts: exactly one flush
        // for a flushing setter, none for the others.
        int before = store().flushCount();
        c.call();
        // This holds for the unflushed rows too, because has() asks the store in memory and not
        // the file.
        EXPECT_TRUE(store().has(c.key)) << c.setter;
        EXPECT_EQ(store().flushCount() - before, c.flushes ? 1 : 0) << c.setter;
    }
    // The unflushed values travel with the next flush.
    config()->updateSkillCount(1);
    // updateSkillCount() flushes once and takes the waiting hp_max and level_success_3 along.
    // Without that call the reload would have no flushed copy of them to read.
    store().reload();
    EXPECT_EQ(store().getInt("hp_max", 0), 120);
    EXPECT_EQ(store().getInt("level_success_3", 0), 2);
}

// What the game may not lose is on disk when the call returns; what changes in play is
// coalesced, so no frame waits for the disk, and follows within the bound.
TEST_F(ConfigTest, PurchasesUnlocksRatingsAndLessonsAreWrittenThrough) {
    // The expected value is text because the file keeps values as XML attributes: 501 is "501" and
    // a switch is "true" or "false". The flag `through` says whether the value must be in the file
    // when `act` returns.
    struct Case {
        const char* what;
        std::function<void()> act;
        const char* key;
        const char* stored;
        bool through;
    };
    // The rows share one file and their order matters, since values carry over. The crystals go
    // from the default 500 to 501 with the pick-up, to 401 with the purchase and to 431 with the
    // bonus.
    const std::vector<Case> cases = {
        {"a crystal picked up", [&] { config()->updateDiamondCount(1); }, "diamond_count", "501",
         false},
        {"a special-attack charge spent", [&] { config()->updateSkillCount(1); }, "skill_count",
         "1", false},
        {"a shield charge picked up", [&] { config()->updateSafeCount(3); }, "safe_count", "3",
         false},
        {"a life lost", [&] { config()->subLifeCount(1); }, "life_count", "0", false},
        {"the music switched off", [&] { config()->updateAudioState(false); }, "audio_on", "false",
         false},
        {"a purchase, with its crystals",
         [&] {
             config()->updateDiamondCount(-100);
             // updateSkillUpgrade() takes the attribute's index and raises its level by one, here
             // from 0 to 1. The level is read first, an order that the other upgrade tests keep as
             // well.
             config()->getSkillUpgrade(1);
             config()->updateSkillUpgrade(1);
         },
         "skill_update_1", "1", true},
        {"an unlock",
         [&] {
             store().setBool("open_pass_2", true);
             store().flush();
         },
         "open_pass_2", "true", true},
        {"a rating, then the bonus",
         [&] {
             // The crystal pick-up row shows that updateDiamondCount() alone does not wait for the
             // disk. Here the bonus comes last and must still be in the file at once, so a crystal
             // flush that follows a rating has to be written through.
             config()->updateLevelSuccess(2, 1);
             config()->updateDiamondCount(30);
         },
         "level_success_2", "1", true},
        {"a lesson taken",
         [&] {
             // The lesson rows write to the store directly, without a Config setter, so they have
             // to call flush() themselves.
             store().setInt("step_teach", 4);
             store().flush();
             store().setBool("have_teach", false);
             store().flush();
         },
         "have_teach", "false", true},
        {"the weapon-box lesson", [&] { store().setInt("weapon_teach", 1), store().flush(); },
         "weapon_teach", "1", true},
        {"the result-screen lesson",
         [&] { store().setBool("over_teacher", false), store().flush(); }, "over_teacher", "false",
         true},
    };
    const std::string path = dir_ + "/settings.xml";
    // The value the file on disk holds under `key` now.
    auto onDisk = [&path](const std::string& key) {
        // Parses the file anew at every call and bypasses the store, whose memory would already
        // show the new value. The bracketed texts match no expected value, so a missing file and a
        // missing key can be told apart in a failure message.
        TiXmlDocument doc;
        if (!doc.LoadFile(path.c_str()) || !doc.RootElement()) return std::string("(no file)");
        for (const TiXmlElement* e = doc.RootElement()->FirstChildElement(); e;
             e = e->NextSiblingElement())
            if (e->Attribute("key") == key) return std::string(e->Attribute("value"));
        return std::string("(none)");
    };
    for (const Case& c : cases) {
        store().open(path);
        // Settles whatever the previous row left queued. The wait counter is read after it, so a
        // wait caused by sync() is not charged to the row's own action.
        ASSERT_TRUE(store().sync());
        const int waits = store().mainThreadWaits();
        c.act();
        EXPECT_EQ(store().values().at(c.key), c.stored) << c.what;
        // An equality of two conditions: a written-through value must be in the file, and a
        // coalesced one must not be there yet. For the second half, a row's new value has to
        // differ from what the file already holds.
        EXPECT_EQ(onDisk(c.key) == c.stored, c.through) << c.what << ": on disk at once";
        EXPECT_EQ(store().mainThreadWaits() > waits, c.through) << c.what << ": waited";
        if (c.through) {
            // The lookup uses at(), so diamond_count must exist even in rows that never touch
            // crystals, such as the unlock. The first row stored it, and reopening the same path
            // brings it back.
            EXPECT_EQ(onDisk("diamond_count"), store().values().at("diamond_count"))
                << c.what << ": the crystals travel with it";
            continue;
        }
        // The coalesced write follows at the frame's end, within the bound.
        bool arrived = false;
        // Allows up to 60 frames with a 10 ms pause after each, so at least 600 ms of real time,
        // and stops as soon as the value shows up in the file.
        for (int frame = 0; frame < 60 && !arrived; ++frame) {
            s2d::Director::getInstance()->step();
            // Stepping the director passes frames faster than real time. The pause gives the
            // write, which must not run on the main thread, time to finish.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            arrived = onDisk(c.key) == c.stored;
        }
        EXPECT_TRUE(arrived) << c.what;
        // Even after the value has arrived, the main thread must not have waited for it nor
        // written it itself.
        EXPECT_EQ(store().mainThreadWaits(), waits) << c.what;
        EXPECT_EQ(store().writesOnMainThread(), 0) << c.what;
    }
}

// A valid index counts up from the stored level, 3 to 4. Indices 7 and -1 read as level 0, and
// raising 7 must not invent a key.
TEST_F(ConfigTest, UpgradeLevelsOutsideTheFiveAttributes) {
    store().setInt("skill_update_2", 3);
    EXPECT_EQ(config()->getSkillUpgrade(2), 3);
    config()->updateSkillUpgrade(2);
    EXPECT_EQ(store().getInt("skill_update_2", 0), 4);

    // This is a copy, not a reference, so it keeps the state from before the calls and can be
    // compared with the store afterwards.
    const auto keysBefore = store().values();
    int flushes = store().flushCount();
    EXPECT_EQ(config()->getSkillUpgrade(7), 0);
    EXPECT_EQ(config()->getSkillUpgrade(-1), 0);
    config()->updateSkillUpgrade(7);
    // The out-of-range raise still flushes once although no value changed, so a flush count alone
    // does not prove that an upgrade was stored.
    EXPECT_EQ(store().flushCount(), flushes + 1);
    EXPECT_EQ(store().values(), keysBefore);
}

TEST_F(ConfigTest, ResetStartsAStageFromTheStoredLives) {
    config()->setScoreValue(120);
    config()->updateKillEnemyCount(4);
    store().setInt("life_count", 3);
    config()->resetConfig();
    EXPECT_EQ(config()->getScoreValue(), 0);
    EXPECT_EQ(config()->getKillEnemyCount(), 0);
    // Despite its name, setScoreValue() adds to the score: 10 and then 5 give 15. That is why
    // resetConfig() has to bring the score back to 0 before a stage.
    config()->setScoreValue(10);
    config()->setScoreValue(5);
    EXPECT_EQ(config()->getScoreValue(), 15);
}

TEST_F(ConfigTest, ASecondInstanceIsReportedAndStillWorks) {
    // Makes sure the singleton exists, so that the local object below is the second instance and
    // triggers the assertion.
    config();
    {
        Config second;
        EXPECT_TRUE(asserted("Attempted to allocate a second instance of a singleton."));
        // Both instances read the one shared store, so a value planted here is visible through the
        // second Config too.
        store().setInt("safe_count", 4);
        EXPECT_EQ(second.getSafeCount(), 4);
    }
    // Destroying the second one leaves the singleton in place.
    EXPECT_EQ(Config::sharedConfig(), config());
}

// Counts references to prove that the lists let go of their units: 1 from `new` plus 1 for each of
// three lists makes 4, and destroying the Config takes the three back.
TEST_F(ConfigTest, DestructionReleasesTheSharedUnitLists) {
    Config* own = new Config();
    // The lists are created here, before the first pushBack() goes through them.
    own->getGlobalLists().recreate();
    s2d::Node* bullet = new s2d::Node();  // our reference
    own->getGlobalLists().playBullets()->pushBack(bullet);
    own->getGlobalLists().enemyBullets()->pushBack(bullet);
    own->getGlobalLists().enemyItems()->pushBack(bullet);
    EXPECT_EQ(bullet->getReferenceCount(), 4u);
    own->release();
    EXPECT_EQ(bullet->getReferenceCount(), 1u);
    bullet->release();
}

// Adds three resources under the names the audio wrappers are asked to play. They hold a short
// word instead of sound, which is enough because the tests look at the null backend's state and
// not at samples.
class ConfigAudioTest : public ConfigTest {
protected:
    void SetUp() override {
        // The base set-up comes first because it creates dir_, the folder writeResource() writes
        // into.
        ConfigTest::SetUp();
        writeResource("music/bg_music.ogg", "ogg");
        writeResource("music/bg_boss.mp3", "mp3");
        writeResource("music/button_effect.ogg", "ogg");
    }
    // Writes both switches straight to the store, so a test sets a starting state without going
    // through the Config setters.
    void switches(bool music, bool effects) {
        store().setBool("audio_on", music);
        store().setBool("effect_on", effects);
    }
};

TEST_F(ConfigAudioTest, MusicFollowsTheSwitch) {
    switches(false, true);
    config()->playBackgroundMusic("music/bg_music.ogg", true);
    EXPECT_FALSE(nullAudio().isMusicPlaying());

    // The switch is read at every call.
    store().setBool("audio_on", true);
    config()->playBackgroundMusic("music/bg_music.ogg", true);
    EXPECT_TRUE(nullAudio().isMusicPlaying());
    EXPECT_TRUE(nullAudio().musicLoops());

    store().setBool("audio_on", false);
    config()->pauseBackgroundMusic();  // whatever the switch
    EXPECT_TRUE(nullAudio().isMusicPaused());
    // With the switch off, a resume request is dropped and the music stays paused. The same call
    // two lines further on works because the switch is on again.
    config()->resumeBackgroundMusic();
    EXPECT_TRUE(nullAudio().isMusicPaused());
    store().setBool("audio_on", true);
    config()->resumeBackgroundMusic();
    EXPECT_TRUE(nullAudio().isMusicPlaying());
}

// The second request names another file and asks for no looping. Path and loop flag must both stay
// those of the first, so the request is ignored as a whole until stopBackground() has ended the
// music.
TEST_F(ConfigAudioTest, PlayingMusicIsNotReplaced) {
    switches(true, true);
    config()->playBackgroundMusic("music/bg_music.ogg", true);
    config()->playBackgroundMusic("music/bg_boss.mp3", false);
    EXPECT_NE(nullAudio().musicPath().find("bg_music.ogg"), std::string::npos);
    EXPECT_TRUE(nullAudio().musicLoops());

    config()->stopBackground();
    EXPECT_FALSE(nullAudio().isMusicPlaying());
    config()->playBackgroundMusic("music/bg_boss.mp3", false);
    EXPECT_NE(nullAudio().musicPath().find("bg_boss.mp3"), std::string::npos);
}

// Playing and resuming effects obey the switch, while pausing works with the switch off. An effect
// that started while it was on can therefore still be silenced.
TEST_F(ConfigAudioTest, EffectsFollowTheirSwitch) {
    switches(true, false);
    config()->playButtonSound();
    EXPECT_EQ(nullAudio().effectsActive(), 0u);

    store().setBool("effect_on", true);
    config()->playButtonSound();
    EXPECT_EQ(nullAudio().effectsActive(), 1u);
    EXPECT_NE(s2d::AudioEngine::instance().lastEffect().find("button_effect.ogg"),
              std::string::npos);

    store().setBool("effect_on", false);
    config()->pauseAllEffects();
    EXPECT_TRUE(nullAudio().effectsPaused());
    config()->resumeEffects();
    EXPECT_TRUE(nullAudio().effectsPaused());
    store().setBool("effect_on", true);
    config()->resumeEffects();
    EXPECT_FALSE(nullAudio().effectsPaused());
    config()->stopAllEffects();
    EXPECT_EQ(nullAudio().effectsActive(), 0u);
}

}  // namespace

// Values in the settings file at the edges of the int range: the game's own additions hold
// there instead of wrapping to the other end.
TEST_F(ConfigTest, AdditionsToStoredValuesHoldAtTheEdges) {
    // `change` is a plain function pointer, so the lambdas cannot capture anything and receive the
    // Config as an argument.
    struct Case {
        const char* key;
        int stored;
        void (*change)(Config*);
        int expected;
    };
    // Two rows go beyond a simple hold. INT_MIN lives minus 1 ends at 0, because the floor for
    // lives applies as well. 2 - INT_MIN is mathematically 2 + 2147483648, above the range, and
    // ends at INT_MAX.
    const Case cases[] = {
        {"diamond_count", INT_MAX, [](Config* c) { c->updateDiamondCount(1); }, INT_MAX},
        {"diamond_count", INT_MIN, [](Config* c) { c->updateDiamondCount(-1); }, INT_MIN},
        {"life_count", INT_MAX, [](Config* c) { c->addLifeCount(1); }, INT_MAX},
        {"life_count", INT_MIN, [](Config* c) { c->subLifeCount(1); }, 0},
        {"life_count", 2, [](Config* c) { c->subLifeCount(INT_MIN); }, INT_MAX},
        {"skill_update_0", INT_MAX,
         [](Config* c) {
             c->getSkillUpgrade(0);
             c->updateSkillUpgrade(0);
         },
         INT_MAX},
    };
    for (const Case& c : cases) {
        store().setInt(c.key, c.stored);
        c.change(config());
        store().reload();
        EXPECT_EQ(store().getInt(c.key, 0), c.expected) << c.key << " " << c.stored;
    }
    // Starts the score at 0, so the first addition reaches INT_MAX exactly and the second is the
    // one that would overflow.
    config()->resetConfig();
    config()->setScoreValue(INT_MAX);
    config()->setScoreValue(INT_MAX);
    EXPECT_EQ(config()->getScoreValue(), INT_MAX);
}
