// The upgrade-attribute table: reading rules of "scripts/attribute_conf.d", the two level
// lookups and the three values derived from it.
#include <climits>
#include <string>
#include <vector>

#include "game/constants/Config.h"
#include "test_config_fixture.h"

namespace {

// One attribute element; `extra` is appended inside the tag.
std::string element(int n, int id, int style, const std::string& extra = "") {
    return "<a_id_" + std::to_string(n) + " a_id=\"" + std::to_string(id) + "\" a_style=\"" +
           std::to_string(style) + "\" " + extra + " />";
}

std::string table(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Attributes>" + body + "</Attributes>";
}

class AttributeTableTest : public GameFixture {
protected:
    Config* config() { return Config::sharedConfig(); }

    std::vector<UpgradeInfo> load(const std::string& text) {
        writeResource("scripts/attribute_conf.d", text);
        config()->initUpgradeParams();
        return config()->getWeaponBoxUpgradeInfos();
    }

    std::vector<int> ids(const std::vector<UpgradeInfo>& infos) {
        std::vector<int> out;
        for (const UpgradeInfo& i : infos) out.push_back(i.a_id);
        return out;
    }
};

TEST_F(AttributeTableTest, ReadingRules) {
    const std::string all = element(0, 0, 0) + element(1, 1, 1) + element(2, 2, 2) +
                            element(3, 3, 3) + element(4, 4, 4);
    struct Case {
        const char* what;
        const char* file;  // null: no file at all
        std::string text;
        std::vector<int> ids;
    };
    const std::vector<Case> cases = {
        {"complete", "x", table(all), {0, 1, 2, 3, 4}},
        {"missing file", nullptr, "", {}},
        {"missing root", "x", "<Other>" + all + "</Other>", {}},
        {"not well formed", "x", "<Attributes><a_id_0 a_id=\"0\"", {}},
        {"missing element",
         "x",
         table(element(0, 0, 0) + element(2, 2, 2) + element(3, 3, 3) + element(4, 4, 4)),
         {0, 2, 3, 4}},
        {"document order does not matter",
         "x",
         table(element(4, 4, 4) + "<!-- note -->text" + element(0, 0, 0)),
         {0, 4}},
        {"other elements are skipped",
         "x",
         table("<a_id_9 a_id=\"9\"/><a_id_00/>" + all),
         {0, 1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        std::error_code ec;
        std::filesystem::remove(dir_ + "/scripts/attribute_conf.d", ec);
        if (c.file) writeResource("scripts/attribute_conf.d", c.text);
        config()->initUpgradeParams();
        EXPECT_EQ(ids(config()->getWeaponBoxUpgradeInfos()), c.ids) << c.what;
    }
}

TEST_F(AttributeTableTest, FirstElementOfANameWins) {
    auto infos =
        load(table(element(0, 0, 0, "a_name=\"first\"") + element(0, 0, 3, "a_name=\"second\"")));
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0].a_name, "first");
    EXPECT_EQ(infos[0].a_style, 0);
}

TEST_F(AttributeTableTest, EveryFieldIsReadAndBadNumbersLeaveZero) {
    auto infos =
        load(table("<a_id_0 a_id=\"0\" a_style=\"abc\" a_name=\"水晶加成\" a_name_pic=\"n.png\" "
                   "a_icon=\"i.png\" a_level_value_0=\"2.9\" a_level_value_type_0=\"1\" "
                   "a_level_dimond_0=\"200\" a_level_dis_0=\"一级\" a_level_value_5=\"x\" "
                   "a_level_value_type_5=\"y\" a_level_dimond_5=\"\" />"));
    ASSERT_EQ(infos.size(), 1u);
    const UpgradeInfo& info = infos[0];
    EXPECT_EQ(info.a_style, 0);
    EXPECT_EQ(info.a_name, "水晶加成");
    EXPECT_EQ(info.a_name_pic, "n.png");
    EXPECT_EQ(info.a_icon, "i.png");
    EXPECT_FLOAT_EQ(info.levels[0].a_level_value, 2.9f);
    EXPECT_EQ(info.levels[0].a_level_value_type, 1);
    EXPECT_EQ(info.levels[0].a_level_dimond, 200);
    EXPECT_EQ(info.levels[0].a_level_dis, "一级");
    EXPECT_EQ(info.levels[5].a_level_value, 0.0f);
    EXPECT_EQ(info.levels[5].a_level_value_type, 0);
    EXPECT_EQ(info.levels[5].a_level_dimond, 0);
    EXPECT_TRUE(info.levels[5].a_level_dis.empty());
    EXPECT_TRUE(info.levels[3].a_level_dis.empty());
}

TEST_F(AttributeTableTest, LevelValueLookup) {
    UpgradeInfo info;
    const float values[] = {1.9f, -2.7f, 3, 40.5f, 0.2f, 66};
    for (int k = 0; k < 6; ++k) info.levels[static_cast<size_t>(k)].a_level_value = values[k];
    struct Case {
        int level, value;
    };
    for (const Case& c : {Case{1, 1}, Case{2, -2}, Case{3, 3}, Case{4, 40}, Case{5, 0}, Case{6, 66},
                          Case{0, -1}, Case{7, -1}, Case{-1, -1}})
        EXPECT_EQ(Config::getLevelValue(info, c.level), c.value) << "level " << c.level;
}

// What the fuzzer found: a level value far outside the int range made every integer use of
// it undefined. Values are held to +-1000000 when read; not-a-number reads as 0.
TEST_F(AttributeTableTest, LevelValuesOutsideAnySensibleRangeAreHeldToIt) {
    std::vector<UpgradeInfo> infos = load(
        table(element(0, 0, 2,
                      "a_level_value_0=\"3e36\" a_level_value_1=\"-3e36\" a_level_value_2=\"nan\" "
                      "a_level_value_3=\"999999.5\" a_level_value_type_0=\"1\"")));
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(Config::getLevelValue(infos[0], 1), 1000000);
    EXPECT_EQ(Config::getLevelValue(infos[0], 2), -1000000);
    EXPECT_EQ(Config::getLevelValue(infos[0], 3), 0);
    EXPECT_EQ(Config::getLevelValue(infos[0], 4), 999999);
}

TEST_F(AttributeTableTest, ApplyingAValueToABase) {
    struct Case {
        int type, value, base, result;
        bool reported;
    };
    const std::vector<Case> cases = {
        {0, 50, 3, 4, false},   // 3 + 150 / 100
        {0, 100, 3, 6, false},  //
        {0, -50, 3, 2, false},  // 3 + (-150 / 100), truncated toward zero
        {1, 2, 3, 5, false},    //
        {1, -3, 3, 0, false},   //
        {2, 5, 3, -1, true},    // not a base rule
        {7, 5, 3, -1, true},    //
        {1, -4, 3, -1, true},   // -1 reached by arithmetic is reported too
        // Values no table holds stay inside the int range instead of overflowing.
        {1, INT_MAX, 3, INT_MAX, false},
        {0, INT_MAX, 300, INT_MAX, false},
        {0, INT_MIN, 300, INT_MIN, false},
    };
    for (const Case& c : cases) {
        s2d::clearAssertionMessages();
        EXPECT_EQ(Config::getUpgradeValue(c.type, c.value, c.base), c.result)
            << c.type << "/" << c.value;
        EXPECT_EQ(asserted(""), c.reported) << c.type << "/" << c.value;
    }
}

// Rampage (style 2), bonus (style 0) and special attack (style 3) records with one
// interesting entry each; the levels come from the store.
class DerivedValuesTest : public AttributeTableTest {
protected:
    void SetUp() override {
        AttributeTableTest::SetUp();
        load(table(element(0, 0, 0,
                           "a_level_value_2=\"17.8\" a_level_value_type_2=\"0\" "
                           "a_level_value_0=\"5\"") +
                   element(2, 2, 2,
                           "a_level_value_0=\"50\" a_level_value_type_0=\"0\" "
                           "a_level_value_1=\"2.9\" a_level_value_type_1=\"1\" "
                           "a_level_value_2=\"1\" a_level_value_type_2=\"7\"") +
                   element(3, 3, 3,
                           "a_level_value_0=\"100\" a_level_value_type_0=\"0\" "
                           "a_level_value_1=\"2.5\" a_level_value_type_1=\"1\"")));
        s2d::clearAssertionMessages();
    }
    void level(int attribute, int l) {
        store().setInt("skill_update_" + std::to_string(attribute), l);
    }
};

TEST_F(DerivedValuesTest, RampageDuration) {
    struct Case {
        int level, seconds;
        bool reported;
    };
    const std::vector<Case> cases = {
        {0, 3, false},  // base
        {1, 4, false},  // 50 per cent of 3
        {2, 5, false},  // 2.9 truncated to 2, added
        {3, -1, true},  // value type 7: stored as it is
        {4, 3, false},  // entry 3 is empty: + 0 per cent
        {9, 3, false},  // beyond the table: the base
    };
    for (const Case& c : cases) {
        s2d::clearAssertionMessages();
        level(2, c.level);
        config()->initBaoZouParams();
        store().reload();
        EXPECT_EQ(store().getInt("baozou_timer", -99), c.seconds) << "level " << c.level;
        EXPECT_EQ(asserted(""), c.reported) << "level " << c.level;
    }
}

TEST_F(DerivedValuesTest, CrystalBonusIsTheRawValue) {
    struct Case {
        int level, percent;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 5}, Case{3, 17}, Case{2, 0}, Case{7, 0}}) {
        store().setInt("extra_diamond", 55);
        level(0, c.level);
        config()->initExtraDiamond();
        store().reload();
        EXPECT_EQ(store().getInt("extra_diamond", -99), c.percent) << "level " << c.level;
    }
}

TEST_F(DerivedValuesTest, SpecialAttackDuration) {
    struct Case {
        int level, seconds;
    };
    for (const Case& c : {Case{0, 3}, Case{1, 6}, Case{2, 5}, Case{6, 3}, Case{7, 0}}) {
        level(3, c.level);
        EXPECT_EQ(config()->getBishaLastT(), c.seconds) << "level " << c.level;
    }
    // The battle's own copy is used, not the table inside Config.
    std::vector<UpgradeInfo> copy = config()->getWeaponBoxUpgradeInfos();
    copy[2].levels[1].a_level_value = 4;  // record of style 3 is the third
    level(3, 2);
    EXPECT_EQ(config()->getBishaLastT(copy), 7);
    EXPECT_TRUE(s2d::assertionMessages().empty());
}

TEST_F(AttributeTableTest, WithoutATableTheBasesAreUsed) {
    load("");
    EXPECT_TRUE(config()->getWeaponBoxUpgradeInfos().empty());
    store().setInt("skill_update_2", 2);
    store().setInt("baozou_timer", 8);
    store().setInt("extra_diamond", 30);
    config()->initBaoZouParams();
    config()->initExtraDiamond();
    EXPECT_EQ(config()->getBishaLastT(), 3);
    EXPECT_EQ(config()->getBaoZouTimer(), 3);
    EXPECT_EQ(config()->getExtraDiamond(), 0);
    EXPECT_EQ(s2d::assertionMessages(),
              (std::vector<std::string>{"attrID is -1", "attrID is -1", "attrID is -1"}));
}

// The shipped table keeps the promises the screens rely on.
TEST_F(AttributeTableTest, ShippedTableIsComplete) {
    s2d::FileUtils::instance().setSearchPaths({std::string(VELK_SOURCE_DIR) + "/Resources"});
    config()->initUpgradeParams();
    std::vector<UpgradeInfo> infos = config()->getWeaponBoxUpgradeInfos();
    ASSERT_EQ(infos.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        const UpgradeInfo& info = infos[static_cast<size_t>(i)];
        EXPECT_EQ(info.a_id, i);
        EXPECT_EQ(info.a_style, i);
        EXPECT_FALSE(info.a_name.empty());
        EXPECT_FALSE(info.a_name_pic.empty());
        EXPECT_FALSE(info.a_icon.empty());
        for (int k = 0; k < 6; ++k) {
            const UpgradeLevel& l = info.levels[static_cast<size_t>(k)];
            EXPECT_FALSE(l.a_level_dis.empty()) << i << "/" << k;
            EXPECT_GT(l.a_level_dimond, 0) << i << "/" << k;
            if (k > 0) {
                EXPECT_GT(l.a_level_dimond, info.levels[size_t(k - 1)].a_level_dimond);
            }
        }
    }
    // Every level of the derived values gives a defined, growing result.
    int previous = 0;
    for (int l = 0; l <= 6; ++l) {
        store().setInt("skill_update_3", l);
        int seconds = config()->getBishaLastT();
        EXPECT_GT(seconds, previous) << "special attack at level " << l;
        previous = seconds;
    }
    EXPECT_TRUE(s2d::assertionMessages().empty());
}

}  // namespace
