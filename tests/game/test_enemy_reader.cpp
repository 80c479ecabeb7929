// Enemy definition file: the number rule, slots, defaults, duplicates, exact element names,
// and the once-per-battle parse against the per-enemy rule on the shipped file.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "game/gameplay/EnemyReader.h"
#include "game/gameplay/LeadingNumber.h"
#include "scene2d/core/Log.h"
#include "support/TempDir.h"

namespace {
// Checks how enemy definitions are read from XML text, from single numbers up to whole records.
// LeadingNumber decides whether an attribute holds a number at all; EnemyReader uses that rule
// either for one id, through the static readEnemyInfo(), or for the whole text, through parse()
// followed by definition(). Both ways must give equal EnemyParams_1 records, so several tests run
// them side by side on the fixture, on the shipped file and on small texts built in place. A
// record made by the default constructor is the yardstick for anything absent.
std::string fixture() {
    return testsupport::readFile(VELK_SOURCE_DIR "/tests/game/fixtures/enemy_rules.d");
}
}  // namespace

TEST(LeadingNumber, IntegerRule) {
    struct Case {
        const char* text;
        bool present;
        int value;
    };
    // Leading white space and one sign are allowed, then digits up to the first other character:
    // "0x10" stops at the x and gives 0, and " .5" has no digit before the point, so it counts as
    // absent. Values too large for an int are held at INT_MAX or INT_MIN and still count as
    // present.
    const Case cases[] = {
        {"12abc", true, 12},
        {" 7.5", true, 7},
        {"-1", true, -1},
        {"+5", true, 5},
        {"\t\n42", true, 42},
        {"0x10", true, 0},
        {"abc", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {" .5", false, 0},
        {"99999999999", true, INT_MAX},
        {"-99999999999", true, INT_MIN},
    };
    for (const Case& c : cases) {
        // 77 is in no row as a result, so finding it afterwards proves that a failed parse leaves
        // the caller's value alone. Keeping defaults and earlier duplicates depends on that.
        int v = 77;
        EXPECT_EQ(LeadingNumber::parseInt(c.text, &v), c.present) << c.text;
        EXPECT_EQ(v, c.present ? c.value : 77) << c.text;
    }
    int v = 77;
    EXPECT_FALSE(LeadingNumber::parseInt(nullptr, &v));
}

TEST(LeadingNumber, RealRule) {
    struct Case {
        const char* text;
        bool present;
        double value;
    };
    // An exponent counts only with digits after it: "2.5e1x" is 25, while "1e" is just 1. Unlike
    // strtod(), the rule refuses "inf" and "nan" and reads no hexadecimal, so "-0x10" stops at the
    // x and gives minus zero, which compares equal to 0.
    const Case cases[] = {
        {"2.5e1x", true, 25.0}, {".5", true, 0.5},  {"-.25", true, -0.25}, {"3.", true, 3.0},
        {"1e", true, 1.0},      {" 7abc", true, 7}, {"inf", false, 0},     {"nan", false, 0},
        {".", false, 0},        {"e5", false, 0},   {"-0x10", true, 0},
    };
    for (const Case& c : cases) {
        double v = 77;
        EXPECT_EQ(LeadingNumber::parseDouble(c.text, &v), c.present) << c.text;
        EXPECT_DOUBLE_EQ(v, c.present ? c.value : 77) << c.text;
    }
}

TEST(EnemyReader, ElementWithoutSlotsUsesAllTenSlotsWithBulletZero) {
    const EnemyParams_1 r = EnemyReader::readEnemyInfo(fixture(), 1);
    EXPECT_EQ(r.enemy_ani_name, "piaofuxingdiji01");
    EXPECT_EQ(r.enemy_hp, 50);
    for (int i = 0; i < EnemyParams_1::kSlotCount; ++i) {
        EXPECT_EQ(r.enemy_bullet_type[i], 0) << i;
        EXPECT_EQ(r.enemy_bullet_id[i], 0) << i;
    }
    // The ten slots are two forms of five. Only a bullet id of -1 ends a form's list, and a
    // missing id reads as 0, so an element that names no slots has all five in use in both forms.
    EXPECT_EQ(r.usedSlotCount(0), 5);
    EXPECT_EQ(r.usedSlotCount(1), 5);
    // A missing drop id is item kind 0, not "no drop".
    EXPECT_EQ(r.property_id_0, 0);
    EXPECT_EQ(r.born_x, 0);
    EXPECT_EQ(r.born_y, 0);
}

TEST(EnemyReader, MinusOneEndsTheSlotListOfItsForm) {
    const EnemyParams_1 r = EnemyReader::readEnemyInfo(fixture(), 2);
    // Slot 2 holds the -1, so form 0 counts slots 0 and 1. The end mark affects the count alone:
    // the id in slot 3 is still read and kept, as checked below.
    EXPECT_EQ(r.usedSlotCount(0), 2);  // slots 3 and 4 are set but come after the -1
    EXPECT_EQ(r.usedSlotCount(1), 0);
    EXPECT_EQ(r.enemy_bullet_id[1], 5);
    EXPECT_EQ(r.enemy_bullet_id[3], 6);
    EXPECT_EQ(r.property_id_0, -1);
    EXPECT_EQ(r.enemy_ani_name, "");
}

TEST(EnemyReader, AttributesUseTheLeadingNumber) {
    const EnemyParams_1 r = EnemyReader::readEnemyInfo(fixture(), 3);
    EXPECT_EQ(r.enemy_hp, 12);
    EXPECT_EQ(r.enemy_speed, 7);
    EXPECT_EQ(r.enemy_move_type, 0);  // "abc" counts as absent
    EXPECT_EQ(r.enemy_score_value, 0);
    EXPECT_FLOAT_EQ(r.enemy_bullet_delay[0], 25.0f);
    EXPECT_FLOAT_EQ(r.enemy_bullet_pause[0], 0.5f);
    EXPECT_FLOAT_EQ(r.bullet_posdis_x[0], 0.0f);
    EXPECT_FLOAT_EQ(r.enemy_stay_time, 6.5f);
    EXPECT_FLOAT_EQ(EnemyReader::readEnemyInfo(fixture(), 1).enemy_stay_time, 0.0f)
        << "without it, an enemy that stops stays";
}

TEST(EnemyReader, LaterDuplicateOverwritesOnlyWhatItHas) {
    // The fixture has this element twice. The two are merged attribute by attribute, so one that
    // is missing or not a number in the later element leaves the earlier value in place.
    const EnemyParams_1 r = EnemyReader::readEnemyInfo(fixture(), 4);
    EXPECT_EQ(r.enemy_hp, 250);
    EXPECT_EQ(r.enemy_ani_name, "second");
    EXPECT_EQ(r.enemy_speed, 80);  // "fast" is not a number: the earlier value stays
    EXPECT_EQ(r.property_rate_0, 30);
}

// Four ways to find nothing: no element with the id, a wrong root name, empty text and XML that is
// cut off. None of them may leave a half-filled record, so each result is compared with a new one.
TEST(EnemyReader, MissingRootElementOrIdGivesTheDefaultRecord) {
    const EnemyParams_1 fresh;
    EXPECT_EQ(EnemyReader::readEnemyInfo(fixture(), 5), fresh);
    EXPECT_EQ(EnemyReader::readEnemyInfo("<Other><Enemy1 enemy_hp=\"5\"/></Other>", 1), fresh);
    EXPECT_EQ(EnemyReader::readEnemyInfo("", 1), fresh);
    s2d::LogCapture quiet;
    EXPECT_EQ(EnemyReader::readEnemyInfo("<Enemys><Enemy1 enemy_hp=\"5\"", 1), fresh);

    EnemyReader reader;
    EXPECT_FALSE(reader.parse("not xml at all"));
    EXPECT_TRUE(reader.definitions().empty());
    EXPECT_EQ(reader.definition(1), fresh);
}

TEST(EnemyReader, CachedParseMatchesThePerEnemyRuleOnTheFixture) {
    const std::string text = fixture();
    EnemyReader reader;
    ASSERT_TRUE(reader.parse(text));
    // Exactly the names "Enemy%d" count: Enemy04, enemy4 and Enemy4x do not; Enemy-2 is -2.
    EXPECT_EQ(reader.definitions().size(), 5u);
    EXPECT_TRUE(reader.hasDefinition(-2));
    EXPECT_FALSE(reader.hasDefinition(5));
    // The range goes past the defined ids at both ends, so the two ways must also agree on ids
    // with no element, where both give the default record.
    for (int id = -3; id <= 8; ++id)
        EXPECT_EQ(reader.definition(id), EnemyReader::readEnemyInfo(text, id)) << id;
}

TEST(EnemyReader, CachedParseMatchesThePerEnemyRuleOnTheShippedFile) {
    const std::string text = testsupport::readFile(VELK_SOURCE_DIR "/Resources/scripts/enemy.d");
    ASSERT_FALSE(text.empty());
    EnemyReader reader;
    ASSERT_TRUE(reader.parse(text));
    ASSERT_FALSE(reader.definitions().empty());
    // Goes through the ids the whole-file parse found and reads each again alone, so a difference
    // in handling duplicates or defaults shows up with its id.
    for (const auto& entry : reader.definitions()) {
        const EnemyParams_1 single = EnemyReader::readEnemyInfo(text, entry.first);
        EXPECT_EQ(entry.second, single) << entry.first;
        EXPECT_EQ(single.enemy_type, entry.first) << "enemy_type should repeat the id";
    }
}

// Values no stage can use as they stand: each is logged with the file, the element and the
// value; drop counts are held to what the game can show.
TEST(EnemyReader, DamagedValuesAreLoggedAndDropCountsHeld) {
    struct Case {
        const char* attributes;
        int drops0, drops1;
        const char* logged;  // null: nothing is logged
    };
    // The first row sits inside the limits (boss kind 1, last path 27, 28 drops) and must log
    // nothing. A count outside 0 to 100 is moved to the nearer limit: 1000000000 becomes 100 and
    // -3 becomes 0.
    const Case cases[] = {
        {"enemy_kind=\"1\" enemy_move_type=\"27\" property_count_0=\"28\"", 28, 0, nullptr},
        {"property_count_0=\"1000000000\"", 100, 0,
         "scripts/enemy.d: Enemy5 property_count_0 1000000000 is not a count of 0 ... 100 items; "
         "read as 100"},
        {"property_count_1=\"-3\"", 0, 0, "Enemy5 property_count_1 -3 is not a count"},
        {"enemy_kind=\"-7\"", 0, 0,
         "scripts/enemy.d: Enemy5 enemy_kind -7 is neither 0 (ordinary) nor 1 (boss)"},
        {"enemy_move_type=\"28\"", 0, 0,
         "scripts/enemy.d: Enemy5 enemy_move_type 28 is not a path (0 ... 27)"},
        {"enemy_move_type=\"-1\"", 0, 0, "Enemy5 enemy_move_type -1 is not a path"},
    };
    for (const Case& c : cases) {
        const std::string text = std::string("<Enemys><Enemy5 ") + c.attributes + "/></Enemys>";
        for (int pass = 0; pass < 2; ++pass) {  // the whole-file parse and the one-id rule
            s2d::LogCapture log;
            EnemyReader reader;
            // The comma operator runs parse() first and then yields definition(5), so both ways
            // fit one expression. The log capture and the reader are new in each pass, so a
            // message from the first pass cannot satisfy the second.
            const EnemyParams_1 r = pass == 0 ? (reader.parse(text), reader.definition(5))
                                              : EnemyReader::readEnemyInfo(text, 5);
            EXPECT_EQ(r.property_count_0, c.drops0) << c.attributes;
            EXPECT_EQ(r.property_count_1, c.drops1) << c.attributes;
            if (c.logged)
                EXPECT_TRUE(log.contains(c.logged)) << c.attributes;
            else
                EXPECT_FALSE(log.contains("enemy definitions")) << c.attributes;
        }
    }
}

// Each attribute name fills its own field and no other: an element holding that attribute
// alone reads as the default record with only that field changed. Slot attributes are named
// as "%d" writes the slot; "enemy_bullet_id_07" and "Enemy_hp" name nothing.
TEST(EnemyReader, EachAttributeFillsItsOwnField) {
    using R = EnemyParams_1;
    struct Case {
        std::string attribute;
        std::function<void(R&)> expect;  // the field set as "37" reads
    };
    // 37 lies within 0 to 100, so the drop counts pass unchanged. The rows with an empty function
    // are names the reader must ignore; they expect the plain default record.
    std::vector<Case> cases = {
        {"enemy_type", [](R& r) { r.enemy_type = 37; }},
        {"enemy_ani_name", [](R& r) { r.enemy_ani_name = "37"; }},
        {"enemy_kind", [](R& r) { r.enemy_kind = 37; }},
        {"enemy_hp", [](R& r) { r.enemy_hp = 37; }},
        {"enemy_speed", [](R& r) { r.enemy_speed = 37; }},
        {"enemy_move_type", [](R& r) { r.enemy_move_type = 37; }},
        {"enemy_is_speed", [](R& r) { r.enemy_is_speed = 37; }},
        {"enemy_stay_time", [](R& r) { r.enemy_stay_time = 37; }},
        {"enemy_score_value", [](R& r) { r.enemy_score_value = 37; }},
        {"enemy_block_w", [](R& r) { r.enemy_block_w = 37; }},
        {"enemy_block_h", [](R& r) { r.enemy_block_h = 37; }},
        {"enemy_ani_time_0", [](R& r) { r.enemy_ani_time_0 = 37; }},
        {"enemy_ani_posy_0", [](R& r) { r.enemy_ani_posy_0 = 37; }},
        {"enemy_ani_time_1", [](R& r) { r.enemy_ani_time_1 = 37; }},
        {"enemy_ani_posy_1", [](R& r) { r.enemy_ani_posy_1 = 37; }},
        {"enemy_ani_time_2", [](R& r) { r.enemy_ani_time_2 = 37; }},
        {"enemy_ani_posy_2", [](R& r) { r.enemy_ani_posy_2 = 37; }},
        {"property_id_0", [](R& r) { r.property_id_0 = 37; }},
        {"property_rate_0", [](R& r) { r.property_rate_0 = 37; }},
        {"property_count_0", [](R& r) { r.property_count_0 = 37; }},
        {"property_id_1", [](R& r) { r.property_id_1 = 37; }},
        {"property_rate_1", [](R& r) { r.property_rate_1 = 37; }},
        {"property_count_1", [](R& r) { r.property_count_1 = 37; }},
        {"born_x", [](R&) {}},  // the formation's, never the file's
        {"born_y", [](R&) {}},
        {"enemy_bullet_id_07", [](R&) {}},
        {"Enemy_hp", [](R&) {}},
    };
    // The functions run only after this loop has ended, so each takes its own copy of i; a
    // reference would be dangling by then.
    for (int i = 0; i < R::kSlotCount; ++i) {
        const std::string n = std::to_string(i);
        cases.push_back({"enemy_bullet_type_" + n, [i](R& r) { r.enemy_bullet_type[i] = 37; }});
        cases.push_back({"enemy_bullet_id_" + n, [i](R& r) { r.enemy_bullet_id[i] = 37; }});
        cases.push_back({"enemy_bullet_delay_" + n, [i](R& r) { r.enemy_bullet_delay[i] = 37; }});
        cases.push_back({"enemy_bullet_pause_" + n, [i](R& r) { r.enemy_bullet_pause[i] = 37; }});
        cases.push_back({"bullet_posdis_x_" + n, [i](R& r) { r.bullet_posdis_x[i] = 37; }});
        cases.push_back({"bullet_posdis_y_" + n, [i](R& r) { r.bullet_posdis_y[i] = 37; }});
        cases.push_back({"bullet_posdis_t_x_" + n, [i](R& r) { r.bullet_posdis_t_x[i] = 37; }});
        cases.push_back({"bullet_posdis_t_y_" + n, [i](R& r) { r.bullet_posdis_t_y[i] = 37; }});
    }
    s2d::LogCapture quiet;  // kind and path 37 are logged as unusable
    for (const Case& c : cases) {
        const std::string text = "<Enemys><Enemy9 " + c.attribute + "=\"37\"/></Enemys>";
        // The whole record is compared, so a value that also landed in a neighbouring field or
        // slot fails the test. An unusable kind or path is logged but not changed: the record
        // still holds 37.
        R expected;
        c.expect(expected);
        EnemyReader reader;
        ASSERT_TRUE(reader.parse(text)) << c.attribute;
        EXPECT_EQ(reader.definition(9), expected) << c.attribute;
        EXPECT_EQ(EnemyReader::readEnemyInfo(text, 9), expected) << c.attribute;
    }
}
