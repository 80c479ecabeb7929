// Bullet files: attribute reading, first-of-duplicates, and lists that stay aligned with
// the slots (enemies) or definition numbers (planes) when a definition is missing.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "game/gameplay/BulletReader.h"
#include "scene2d/core/Log.h"
#include "support/TempDir.h"

namespace {
std::string fixture() {
    return testsupport::readFile(VELK_SOURCE_DIR "/tests/game/fixtures/bullet_rules.d");
}
}  // namespace

TEST(BulletReader, ReadsEveryAttribute) {
    BulletReader reader(fixture(), "bullet_rules.d");
    BulletType b;
    ASSERT_TRUE(reader.find(1, &b));
    EXPECT_EQ(b.bullet_id, 1);
    EXPECT_EQ(b.bullet_ani, "b1.png");
    EXPECT_FLOAT_EQ(b.bullet_speed, 7.0f);  // an integer attribute: 7.5 reads 7
    EXPECT_EQ(b.bullet_style, 3);
    EXPECT_EQ(b.bullet_angle_dis, 20);
    EXPECT_EQ(b.bullet_angle_min, 180);
    EXPECT_EQ(b.bullet_angle_max, 360);
    EXPECT_EQ(b.bullet_delay, 12);
    EXPECT_EQ(b.bullet_last_time, 90);
    EXPECT_EQ(b.bullet_block_w, 16);
    EXPECT_EQ(b.bullet_block_h, 18);
    EXPECT_EQ(b.b_rotation, 1);
    EXPECT_FLOAT_EQ(b.b_rotation_time, -0.5f);
    EXPECT_EQ(b.b_track, 1);
    EXPECT_FLOAT_EQ(b.b_track_d_time, 0.25f);
    EXPECT_EQ(b.b_particle, 1);
    EXPECT_EQ(b.b_particle_name, "particle/boo.plist");

    ASSERT_TRUE(reader.find(3, &b));
    EXPECT_EQ(b.bullet_attack, 0);  // "abc" counts as missing
    EXPECT_EQ(b.b_particle_name, "");
}

TEST(BulletReader, FirstOfTwoElementsWithOneIdIsUsed) {
    BulletReader reader(fixture(), "bullet_rules.d");
    BulletType b;
    ASSERT_TRUE(reader.find(4, &b));
    EXPECT_EQ(b.bullet_ani, "first.png");
    EXPECT_EQ(b.bullet_attack, 40);
    EXPECT_FALSE(reader.find(5, &b)) << "bullet_id_05 is not the name of id 5";
}

// A reader keeps each id's record after its first look-up: any order of look-ups (has or
// find), repeated or not, gives what a fresh reader gives for that id alone.
TEST(BulletReader, RepeatedLookUpsGiveTheFirstAnswer) {
    const std::string text = fixture();
    BulletReader kept(text, "bullet_rules.d");
    for (int id : {4, 5, 4, 1, 9, 5, 3, 1, 9, 0, 4}) {
        BulletReader fresh(text, "bullet_rules.d");
        BulletType expected;
        BulletType got;
        got.bullet_attack = expected.bullet_attack = -123;  // untouched when missing
        const bool present = fresh.find(id, &expected);
        EXPECT_EQ(kept.has(id), present) << id;
        EXPECT_EQ(kept.find(id, &got), present) << id;
        EXPECT_EQ(got, expected) << id;
    }
}

TEST(BulletReader, EnemySlotsStayAlignedWhenADefinitionIsMissing) {
    BulletReader reader(fixture(), "bullet_rules.d");
    EnemyParams_1 enemy;
    enemy.enemy_type = 12;
    const int ids[EnemyParams_1::kSlotCount] = {0, 2, 3, 4, 9, 1, 1, 0, 3, 4};
    for (int i = 0; i < EnemyParams_1::kSlotCount; ++i) enemy.enemy_bullet_id[i] = ids[i];
    s2d::LogCapture log;
    const std::vector<BulletType> slots = reader.readEnemySlots(enemy);
    ASSERT_EQ(slots.size(), 10u);
    for (int i = 0; i < EnemyParams_1::kSlotCount; ++i) {
        BulletType expected;
        reader.find(ids[i], &expected);  // leaves the empty record for ids 2 and 9
        EXPECT_EQ(slots[static_cast<size_t>(i)], expected) << "slot " << i;
    }
    EXPECT_EQ(slots[1], BulletType());
    EXPECT_EQ(slots[2].bullet_id, 3) << "slot 2 must keep its own definition";
    EXPECT_TRUE(log.contains("bullet_id_2"));
    EXPECT_TRUE(log.contains("bullet_id_9"));
}

TEST(BulletReader, TenSlotsNamingOneIdGetTenEqualRecords) {
    BulletReader reader(fixture(), "bullet_rules.d");
    EnemyParams_1 enemy;
    for (int& id : enemy.enemy_bullet_id) id = 3;
    const std::vector<BulletType> slots = reader.readEnemySlots(enemy);
    ASSERT_EQ(slots.size(), 10u);
    for (const BulletType& b : slots) EXPECT_EQ(b, slots[0]);
    EXPECT_EQ(slots[0].bullet_ani, "b3.png");
}

// Definition i is entry i; the ones the file lacks (2, 5: bullet_id_05 is no name of 5, 6, 7)
// are absent and logged, and the later ones keep their numbers.
TEST(BulletReader, PlaneDefinitionsKeepTheirNumbers) {
    BulletReader reader(fixture(), "bullet_rules.d");
    s2d::LogCapture log;
    const std::vector<std::optional<BulletType>> defs = reader.readPlayerDefinitions();
    ASSERT_EQ(defs.size(), 8u);
    const char* const pictures[] = {"b0.png",    "b1.png", nullptr, "b3.png",
                                    "first.png", nullptr,  nullptr, nullptr};
    for (size_t i = 0; i < defs.size(); ++i) {
        const std::string id = "bullet_id_" + std::to_string(i);
        if (!pictures[i]) {
            EXPECT_FALSE(defs[i].has_value()) << i;
            EXPECT_TRUE(log.contains(id + ";")) << "the log names " << id;
            continue;
        }
        ASSERT_TRUE(defs[i].has_value()) << i;
        EXPECT_EQ(defs[i]->bullet_ani, pictures[i]) << i;
        EXPECT_FALSE(log.contains(id + ";")) << id << " is there";
    }
    EXPECT_EQ(BulletReader::playerFileName(2), "scripts/player_bs_2.d");
}

TEST(BulletReader, NoBytesOrNoRootMeansNoDefinitions) {
    s2d::LogCapture quiet;
    const char* const texts[] = {"", "<Bullet><bullet_id_0 bullet_attack=\"1\"/></Bullet>",
                                 "<Bullets><bullet_id_0"};
    for (const char* text : texts) {
        BulletReader reader(text, "test");
        BulletType b;
        EXPECT_FALSE(reader.find(0, &b)) << text;
        for (const std::optional<BulletType>& d : reader.readPlayerDefinitions())
            EXPECT_FALSE(d.has_value()) << text;
    }
}

// A fan wider than a volley may send is logged once with its file and id; the volley itself
// is held by the unit (EnemyShots::fanSteps).
TEST(BulletReader, AFanWiderThanAVolleyIsLoggedOnce) {
    const std::string text =
        "<Bullets><bullet_id_3 bullet_style=\"1\" bullet_angle_min=\"0\" "
        "bullet_angle_max=\"2147483647\" bullet_angle_dis=\"1\"/>"
        "<bullet_id_4 bullet_style=\"1\" bullet_angle_min=\"0\" bullet_angle_max=\"350\" "
        "bullet_angle_dis=\"45\"/></Bullets>";
    BulletReader reader(text, "scripts/enemy_bs_fans.d");
    s2d::LogCapture log;
    BulletType b;
    ASSERT_TRUE(reader.find(3, &b));
    ASSERT_TRUE(reader.find(3, &b));
    ASSERT_TRUE(reader.find(4, &b));
    int lines = 0;
    for (const std::string& line : log.lines())
        if (line.find("bullet_id_3 fans out 2147483647 bullets") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1);
    EXPECT_TRUE(log.contains("scripts/enemy_bs_fans.d"));
    EXPECT_FALSE(log.contains("bullet_id_4"));
}
