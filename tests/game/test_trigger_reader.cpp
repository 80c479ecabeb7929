// Wave file: id lists, the formation grid with its odd spacing, the placement order of the
// enemy records, missing and duplicate triggers, file names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/gameplay/StageWaves.h"
#include "game/gameplay/TriggerReader.h"
#include "scene2d/core/Log.h"
#include "support/TempDir.h"

namespace {
std::string fixture() {
    return testsupport::readFile(VELK_SOURCE_DIR "/tests/game/fixtures/waves_rules.d");
}

const char* const kEnemyDefs =
    "<Enemys>"
    "<Enemy1 enemy_type=\"1\" enemy_hp=\"10\"/>"
    "<Enemy2 enemy_type=\"2\" enemy_hp=\"20\"/>"
    "<Enemy7 enemy_type=\"7\" enemy_hp=\"70\" enemy_ani_name=\"sheji\"/>"
    "</Enemys>";
}  // namespace

TEST(TriggerReader, IdListSkipsEmptyFieldsAndReadsLeadingNumbers) {
    struct Case {
        const char* text;
        std::vector<int> ids;
    };
    const Case cases[] = {
        {"1,,2", {1, 2}}, {",1,", {1}},      {"", {}},
        {",,,", {}},      {"-1,7", {-1, 7}}, {" 3, 4x,abc, ", {3, 4, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TriggerReader::parseGroundEnemyId(c.text), c.ids) << c.text;
}

TEST(TriggerReader, FormationGridOffsets) {
    struct Case {
        int spacing;
        float x[4];  // columns 0..3 around centre x 240
        float y[4];  // rows 0..3 around centre y 400
    };
    const Case cases[] = {
        {100, {90, 190, 290, 390}, {550, 450, 350, 250}},
        // Odd spacing: h = 75 / 2 = 37 in integers, q = 112.5, so the inner pitch is narrower.
        {75, {127.5f, 203, 277, 352.5f}, {512.5f, 437, 363, 287.5f}},
        {0, {240, 240, 240, 240}, {400, 400, 400, 400}},
        {-20, {270, 250, 230, 210}, {370, 390, 410, 430}},
    };
    for (const Case& c : cases) {
        for (int s = 0; s < 16; ++s) {
            const s2d::Vec2 p =
                TriggerReader::getGroupEnemyPoint(s, s2d::Vec2(240, 400), c.spacing);
            EXPECT_FLOAT_EQ(p.x, c.x[s % 4]) << "spacing " << c.spacing << " slot " << s;
            EXPECT_FLOAT_EQ(p.y, c.y[s / 4]) << "spacing " << c.spacing << " slot " << s;
        }
    }
    s2d::LogCapture quiet;
    s2d::clearAssertionMessages();
    TriggerReader::getGroupEnemyPoint(16, s2d::Vec2(), 10);
    EXPECT_EQ(s2d::assertionMessages().size(), 1u);
    s2d::clearAssertionMessages();
}

TEST(TriggerReader, ReadsTriggersAndGroups) {
    TriggerReader reader(fixture());
    ASSERT_TRUE(reader.hasRoot());
    const TriggerInfo t0 = reader.readTriggerInfo(0);
    EXPECT_EQ(t0.enemy_index, 3);
    EXPECT_EQ(t0.wave_enemy_count, 2);
    EXPECT_EQ(t0.trigger_conditions, 1);
    EXPECT_EQ(t0.group[1].g_enemy_count, 2);
    EXPECT_FLOAT_EQ(t0.group[1].g_enemy_born_time, 0.5f);
    EXPECT_TRUE(t0.group[2].g_enemy_id.empty());
    EXPECT_EQ(TriggerReader::getGroupEnemyVector(t0, 1).size(), 16u);
    EXPECT_TRUE(TriggerReader::getGroupEnemyVector(t0, 3).empty());
    EXPECT_TRUE(TriggerReader::getGroupEnemyVector(t0, -1).empty());
    EXPECT_EQ(TriggerReader::getEveryEnemyPoint(t0, 3, 1), s2d::Vec2(0, 0));
    EXPECT_EQ(TriggerReader::getEveryEnemyPoint(t0, 1, 1), s2d::Vec2(200, 820));

    EXPECT_EQ(reader.readTriggerInfo(1), TriggerInfo());       // missing element: default record
    EXPECT_EQ(reader.readTriggerInfo(2).wave_enemy_count, 5);  // "5abc"

    const TriggerInfo t3 = reader.readTriggerInfo(3);
    EXPECT_EQ(t3.wave_enemy_count, 9);                            // only the first has it
    EXPECT_EQ(t3.group[0].g_enemy_id, (std::vector<int>{2, 2}));  // the later list replaces
    EXPECT_EQ(t3.group[0].g_pos_x, 10);

    s2d::LogCapture quiet;
    EXPECT_FALSE(TriggerReader("<Triggers><Trigger0").hasRoot());
    EXPECT_EQ(TriggerReader("<Waves/>").readTriggerInfo(0), TriggerInfo());
}

TEST(StageWaves, PlacesOneRecordPerOccupiedSlotInTriggerGroupSlotOrder) {
    EnemyReader defs;
    ASSERT_TRUE(defs.parse(kEnemyDefs));
    StageWaves waves;
    s2d::LogCapture quiet;
    waves.build(4, fixture(), defs);
    ASSERT_EQ(waves.triggers().size(), 4u);

    struct Placed {
        int type;
        int x, y;
    };
    const Placed expected[] = {
        // Trigger0: group 0 is sixteen -1; group 1 "-1,7,7": spacing 80 around (240, 700).
        {7, 200, 820},
        {7, 280, 820},
        // Trigger2 group 0 "1,2,2,1", spacing 75 around (240, 400): fractions cut to zero.
        {1, 127, 512},
        {2, 203, 512},
        {2, 277, 512},
        {1, 352, 512},
        // Group 1 holds only -1 in its first sixteen entries; the 17th is ignored.
        // Group 2 "99": no definition, a default record at (-112.5, 112.5) cut toward zero.
        {0, -112, 112},
        // Trigger3: "2,2" at the group centre (10, 0) with spacing 0.
        {2, 10, 0},
        {2, 10, 0},
    };
    ASSERT_EQ(waves.enemies().size(), sizeof expected / sizeof expected[0]);
    for (size_t i = 0; i < waves.enemies().size(); ++i) {
        const EnemyParams_1& r = waves.enemies()[i];
        EXPECT_EQ(r.enemy_type, expected[i].type) << i;
        EXPECT_EQ(r.born_x, expected[i].x) << i;
        EXPECT_EQ(r.born_y, expected[i].y) << i;
    }
    // Two placements of one id differ only in the born position.
    EnemyParams_1 a = waves.enemies()[0], b = waves.enemies()[1];
    EXPECT_EQ(a.enemy_ani_name, "sheji");
    EXPECT_NE(a, b);
    b.born_x = a.born_x;
    EXPECT_EQ(a, b);
    // The id without a definition is a default record that still has its born position.
    EnemyParams_1 unknown;
    unknown.born_x = -112;
    unknown.born_y = 112;
    EXPECT_EQ(waves.enemies()[6], unknown);
}

TEST(StageWaves, MissingWaveTextGivesDefaultTriggersAndNoEnemies) {
    EnemyReader defs;
    defs.parse(kEnemyDefs);
    StageWaves waves;
    s2d::LogCapture quiet;
    waves.build(3, "", defs);
    ASSERT_EQ(waves.triggers().size(), 3u);
    EXPECT_EQ(waves.triggers()[2], TriggerInfo());
    EXPECT_TRUE(waves.enemies().empty());
}

TEST(TriggerReader, FileNameFollowsTheGameStyle) {
    EXPECT_EQ(TriggerReader::fileName(3, 0), "scripts/trigger3.d");
    EXPECT_EQ(TriggerReader::fileName(3, 1), "scripts/trigger_boss_3.d");
    s2d::LogCapture quiet;
    s2d::clearAssertionMessages();
    EXPECT_EQ(TriggerReader::fileName(3, 2), "");
    ASSERT_EQ(s2d::assertionMessages().size(), 1u);
    EXPECT_EQ(s2d::assertionMessages()[0], "game style is wrong !");
    s2d::clearAssertionMessages();
}

// Release intervals and wave counts from a damaged file: held to what a stage can use, each
// with a log line naming the file, the trigger and the value.
TEST(StageWaves, DamagedBornTimesAndWaveCountsAreHeldAndLogged) {
    struct Case {
        const char* attributes;
        float born;
        int count;
        const char* logged;  // null: nothing is logged
    };
    const Case cases[] = {
        {"g_enemy_born_time_0=\"0.5\" wave_enemy_count=\"2\"", 0.5f, 2, nullptr},
        {"g_enemy_born_time_0=\"1e300\" wave_enemy_count=\"2\"", 60, 2,
         "waves: scripts/trigger4.d: Trigger0 g_enemy_born_time_0 1e300 is not a release "
         "interval of 0 ... 60 s; read as 60"},
        {"g_enemy_born_time_0=\"-2\" wave_enemy_count=\"2\"", 0, 2,
         "Trigger0 g_enemy_born_time_0 -2 is not a release interval"},
        {"wave_enemy_count=\"1000000000\"", 0, 2,
         "waves: scripts/trigger4.d: Trigger0 wave_enemy_count 1000000000 is not a count of 0 "
         "... 2 (the enemies the stage places); read as 2"},
        {"wave_enemy_count=\"-5\"", 0, 0, "Trigger0 wave_enemy_count -5 is not a count"},
    };
    EnemyReader defs;
    ASSERT_TRUE(defs.parse(kEnemyDefs));
    for (const Case& c : cases) {
        const std::string text = std::string("<Triggers><Trigger0 g_enemy_id_0=\"1,2\" ") +
                                 c.attributes + "/></Triggers>";
        StageWaves waves;
        s2d::LogCapture log;
        waves.build(1, text, defs, "scripts/trigger4.d");
        ASSERT_EQ(waves.triggers().size(), 1u);
        EXPECT_FLOAT_EQ(waves.triggers()[0].group[0].g_enemy_born_time, c.born) << c.attributes;
        EXPECT_EQ(waves.triggers()[0].wave_enemy_count, c.count) << c.attributes;
        if (c.logged)
            EXPECT_TRUE(log.contains(c.logged)) << c.attributes;
        else
            EXPECT_FALSE(log.contains("warning")) << c.attributes;
    }
}
