// The battle's data files read ahead on a worker thread: for every shipped stage, and for
// missing and damaged files, the set-up gets from them the triggers, enemy records, bullet
// definitions and log lines that reading the files itself gives; and read-ahead files are
// taken only by a set-up of the same stage, game style and resource roots, once.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/gameplay/BulletReader.h"
#include "game/gameplay/StageFiles.h"
#include "game/gameplay/StageScript.h"
#include "game/gameplay/StageWaves.h"
#include "game/gameplay/TriggerReader.h"
#include "scene2d/assets/FileUtils.h"
#include "scene2d/core/Log.h"
#include "support/TempDir.h"

namespace {

// What the set-up takes from the files, and what it logs on the way.
struct SetUpView {
    // True only if both the wave file and the enemy file could be read; the bullet file does not
    // count towards it.
    bool wavesRead = false;
    std::vector<TriggerInfo> triggers;
    std::vector<EnemyParams_1> enemies;
    std::vector<std::string> wavesLines;
    std::vector<BulletType> bullets;  // the definitions of ids 0 ... kIds - 1 and the records'
    // Runs parallel to bullets: entry i tells whether the lookup that gave bullets[i] found a
    // definition.
    std::vector<bool> found;
    std::vector<std::string> bulletsLines;
    std::vector<std::string> assertions;
};

// Ids 0 to 11 are looked up even when no enemy names them, so lookups that find nothing are
// compared as well.
constexpr int kIds = 12;

void lookUp(const BulletReader& reader, const std::vector<int>& ids, SetUpView* view) {
    for (int id : ids) {
        BulletType b;
        // The record is kept whether or not the id was found, so both ways must also agree on what
        // a failed lookup leaves in it.
        view->found.push_back(reader.find(id, &b));
        view->bullets.push_back(b);
    }
}

std::vector<int> bulletIds(const std::vector<EnemyParams_1>& enemies) {
    // The set drops duplicates and sorts the ids, so equal enemy lists give the same lookups in
    // the same order, and the results and log lines can be compared one by one.
    std::set<int> ids;
    for (int i = 0; i < kIds; ++i) ids.insert(i);
    for (const EnemyParams_1& e : enemies)
        for (int id : e.enemy_bullet_id) ids.insert(id);
    return std::vector<int>(ids.begin(), ids.end());
}

// The set-up reading the files itself, one after the other, as it did before anything was
// read ahead.
SetUpView readInline(int stage, int style, int triggerCount) {
    // Assertion messages gather in a list shared by the whole process. Without clearing it, the
    // second view of a pair would also hold the messages of the first.
    s2d::clearAssertionMessages();
    SetUpView view;
    StageWaves waves;
    {
        s2d::LogCapture log;
        const std::string waveFile = TriggerReader::fileName(stage, style);
        std::string waveText;
        // An unknown game style gives an empty file name, and then no read is tried; waveText
        // stays empty and the build below still runs.
        view.wavesRead = !waveFile.empty() && TriggerReader::readFile(waveFile, &waveText);
        std::string enemyText;
        // The read stands on the left of && so that the enemy file is read, and its failure
        // logged, even when the wave file was missing. The other way round, short-circuiting would
        // skip it and lose its log lines.
        view.wavesRead = EnemyReader::readFile(&enemyText) && view.wavesRead;
        EnemyReader enemies;
        enemies.parse(enemyText);
        waves.build(triggerCount, waveText, enemies, waveFile);
        // The lines are copied before the capture goes out of scope; the bullets get a capture of
        // their own, so the two groups are compared separately.
        view.wavesLines = log.lines();
    }
    view.triggers = waves.triggers();
    view.enemies = waves.enemies();
    s2d::LogCapture log;
    std::string bytes;
    // The result is not looked at: with a missing file the reader is built over whatever bytes
    // holds, and the lookups and log lines show the outcome.
    BulletReader::readFile(BulletReader::kEnemyFileName, &bytes);
    const BulletReader reader(bytes, BulletReader::kEnemyFileName);
    lookUp(reader, bulletIds(view.enemies), &view);
    view.bulletsLines = log.lines();
    view.assertions = s2d::assertionMessages();
    return view;
}

// The set-up taking what a worker read while the loading screen showed.
SetUpView readAhead(int stage, int style, int triggerCount) {
    s2d::clearAssertionMessages();
    SetUpView view;
    // Declared outside the block because the files are used after the reader that read them has
    // been destroyed.
    std::unique_ptr<StageFiles> files;
    {
        s2d::LogCapture quietWhileReading;  // the worker says nothing: the set-up does
        StageFilesAhead ahead(stage, style);
        // Called straight after the reader starts, with no wait in between, so the test relies on
        // take to hand over files that are complete.
        files = StageFilesAhead::take(stage, style);
        EXPECT_TRUE(quietWhileReading.lines().empty());
    }
    if (!files) {
        // ADD_FAILURE records the failure and goes on; a fatal ASSERT cannot be used in a function
        // that returns a value.
        ADD_FAILURE() << "nothing was read ahead for stage " << stage << " style " << style;
        return view;
    }
    StageWaves waves;
    {
        s2d::LogCapture log;
        view.wavesRead = waves.load(*files, triggerCount);
        view.wavesLines = log.lines();
    }
    view.triggers = waves.triggers();
    view.enemies = waves.enemies();
    s2d::LogCapture log;
    // What the worker recorded about the bullet file is replayed before the lookups, which gives
    // the order of the inline way: first the lines from reading and parsing, then those from the
    // lookups.
    files->bulletsLog.replay();
    lookUp(*files->bullets, bulletIds(view.enemies), &view);
    view.bulletsLines = log.lines();
    view.assertions = s2d::assertionMessages();
    return view;
}

// The checks are non-fatal, so one run shows every field that differs. The underscore in inline_
// is needed because inline is a keyword.
void expectSame(const SetUpView& inline_, const SetUpView& ahead, const std::string& what) {
    EXPECT_EQ(ahead.wavesRead, inline_.wavesRead) << what;
    EXPECT_EQ(ahead.triggers, inline_.triggers) << what;
    EXPECT_EQ(ahead.enemies, inline_.enemies) << what;
    EXPECT_EQ(ahead.wavesLines, inline_.wavesLines) << what;
    EXPECT_EQ(ahead.found, inline_.found) << what;
    EXPECT_EQ(ahead.bullets, inline_.bullets) << what;
    EXPECT_EQ(ahead.bulletsLines, inline_.bulletsLines) << what;
    EXPECT_EQ(ahead.assertions, inline_.assertions) << what;
}

class StageFilesTest : public ::testing::Test {
protected:
    // The search paths belong to a singleton, so they are saved here and put back in TearDown;
    // otherwise later tests in the same process would look in the directories set by these.
    void SetUp() override { roots_ = s2d::FileUtils::instance().searchPaths(); }
    void TearDown() override {
        s2d::FileUtils::instance().setSearchPaths(roots_);
        s2d::clearAssertionMessages();
    }
    std::vector<std::string> roots_;
};

}  // namespace

TEST_F(StageFilesTest, EveryShippedStageReadAheadIsWhatTheSetUpReadsItself) {
    s2d::FileUtils::instance().setSearchPaths({VELK_RESOURCES_DIR});
    for (int style = 0; style <= 1; ++style) {
        for (int stage = 1; stage <= 8; ++stage) {
            StageScript script;
            s2d::LogCapture quiet;
            ASSERT_TRUE(script.load(stage, style)) << stage << " " << style;
            const std::string what =
                "stage " + std::to_string(stage) + " style " + std::to_string(style);
            const SetUpView mine = readInline(stage, style, script.triggerCount());
            // Two empty views would compare equal and prove nothing, so each shipped stage must
            // place at least one enemy.
            ASSERT_FALSE(mine.enemies.empty()) << what;
            expectSame(mine, readAhead(stage, style, script.triggerCount()), what);
        }
    }
}

TEST_F(StageFilesTest, MissingAndDamagedFilesSayTheSameEitherWay) {
    struct Case {
        const char* what;
        int style;
        const char* waves;    // null: no file
        const char* enemies;  // null: no file
        const char* bullets;  // null: no file
    };
    const char* goodWaves =
        "<Triggers><Trigger0 wave_enemy_count=\"2\" g_enemy_id_0=\"1,2\" "
        "g_enemy_born_time_0=\"0.5\"/></Triggers>";
    const char* goodEnemies =
        "<Enemys><Enemy1 enemy_hp=\"5\" enemy_bullet_id_0=\"3\"/><Enemy2 enemy_hp=\"9\" "
        "enemy_bullet_id_0=\"4\"/></Enemys>";
    const char* goodBullets = "<Bullets><bullet_id_3 bullet_attack=\"7\"/></Bullets>";
    // Each case is read both ways and the two views are compared with each other, not with fixed
    // results. A change in how damage is handled passes here as long as both ways share it.
    const Case cases[] = {
        {"all there", 0, goodWaves, goodEnemies, goodBullets},
        {"no file at all", 0, nullptr, nullptr, nullptr},
        {"no wave file", 0, nullptr, goodEnemies, goodBullets},
        {"waves cut short", 0, "<Triggers><Trigger0 g_enemy_id_0=\"1", goodEnemies, goodBullets},
        {"empty enemy file", 0, goodWaves, "", goodBullets},
        {"enemy file not XML", 0, goodWaves, "not xml", goodBullets},
        {"bad values", 0,
         "<Triggers><Trigger0 wave_enemy_count=\"-5\" g_enemy_id_0=\"1\" "
         "g_enemy_born_time_0=\"1e300\"/></Triggers>",
         "<Enemys><Enemy1 enemy_kind=\"7\" enemy_move_type=\"99\" property_count_0=\"-1\" "
         "enemy_bullet_id_0=\"9\"/></Enemys>",
         "<Bullets><bullet_id_9 bullet_speed=\"fast\"/><bullet_id_9 bullet_speed=\"3\"/>"
         "</Bullets>"},
        {"no bullet file", 0, goodWaves, goodEnemies, nullptr},
        {"bullet file not XML", 0, goodWaves, goodEnemies, "<Bullets><bullet_id_3"},
        {"boss mode", 1, goodWaves, goodEnemies, goodBullets},
        {"no such game style", 2, goodWaves, goodEnemies, goodBullets},
    };
    for (const Case& c : cases) {
        // A new directory for each case, so a file that a case leaves out cannot be found from the
        // case before.
        testsupport::TempDir dir;
        // Style 2 also gets trigger4.d, a good wave file that the set-up has no name for.
        const std::string waveFile =
            c.style == 1 ? "scripts/trigger_boss_4.d" : "scripts/trigger4.d";
        // Null writes no file, while "" writes an empty one; the two are separate cases.
        if (c.waves) {
            ASSERT_TRUE(dir.write(waveFile, c.waves));
        }
        if (c.enemies) {
            ASSERT_TRUE(dir.write(EnemyReader::kFileName, c.enemies));
        }
        if (c.bullets) {
            ASSERT_TRUE(dir.write(BulletReader::kEnemyFileName, c.bullets));
        }
        s2d::FileUtils::instance().setSearchPaths({dir.path()});
        const SetUpView mine = readInline(4, c.style, 1);
        expectSame(mine, readAhead(4, c.style, 1), c.what);
    }
}

// Files read ahead go to a set-up of the stage, game style and resource roots they were read
// for, once, and only while the reader that read them lives.
TEST_F(StageFilesTest, ReadAheadFilesGoOnlyToTheirOwnSetUpOnce) {
    testsupport::TempDir dir, other;
    // Only the wave file exists. The first case is still expected to be handed its files, so
    // missing enemy and bullet files do not stop a take.
    ASSERT_TRUE(dir.write("scripts/trigger3.d", "<Triggers><Trigger0/></Triggers>"));
    struct Case {
        const char* what;
        int stage, style;
        bool otherRoots;
        bool taken;
    };
    const Case cases[] = {
        {"the same stage", 3, 0, false, true},
        {"another stage", 4, 0, false, false},
        {"boss mode", 3, 1, false, false},
        {"other resource roots", 3, 0, true, false},
    };
    for (const Case& c : cases) {
        s2d::FileUtils::instance().setSearchPaths({dir.path()});
        StageFilesAhead ahead(3, 0);
        // The roots change after the reader has started, so its files come from directories the
        // set-up no longer uses and have to be refused.
        if (c.otherRoots) s2d::FileUtils::instance().setSearchPaths({other.path()});
        std::unique_ptr<StageFiles> files = StageFilesAhead::take(c.stage, c.style);
        EXPECT_EQ(files != nullptr, c.taken) << c.what;
        if (files) {
            EXPECT_EQ(files->stage, 3) << c.what;
            EXPECT_EQ(files->waveFile, "scripts/trigger3.d") << c.what;
        }
        // This holds after a refused take too: asking for stage 4 uses up the files of stage 3,
        // and the right request that follows gets nothing.
        EXPECT_EQ(StageFilesAhead::take(3, 0), nullptr) << c.what << ": taken twice";
    }
    EXPECT_EQ(StageFilesAhead::take(3, 0), nullptr) << "no reader lives";
}
