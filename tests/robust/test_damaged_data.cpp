// Damaged values in the data files, one kind per case: the game runs headless from launch
// through a stage 1 attempt under the autopilot without a crash, a hang or a sanitizer report
// (counts are held to what the game can show, arithmetic on read values does not overflow),
// its log names the file and the value, and when the damage leaves the stage unwinnable the
// battle says so at set-up.
#include <gtest/gtest.h>

#include <cctype>
#include <regex>
#include <string>
#include <vector>

#include "robust/BadContent.h"

namespace {

struct DamagedValue {
    const char* name;
    const char* file;
    const char* pattern;  // every match is replaced by `value`
    const char* value;
    double battleSeconds;  // long enough for the damaged value to be used
    std::vector<std::string> logged;
    bool unwinnable;
};

const DamagedValue kCases[] = {
    {"enemy_kind",
     "scripts/enemy.d",
     R"(enemy_kind="0")",
     R"(enemy_kind="-7")",
     30,
     {"scripts/enemy.d: Enemy", "enemy_kind -7 is neither 0 (ordinary) nor 1 (boss)"},
     true},
    {"enemy_move_type",
     "scripts/enemy.d",
     R"(enemy_move_type="\d+")",
     R"(enemy_move_type="99")",
     30,
     {"scripts/enemy.d: Enemy", "enemy_move_type 99 is not a path"},
     true},
    {"wave_enemy_count",
     "scripts/trigger1.d",
     R"(wave_enemy_count="4")",
     R"(wave_enemy_count="1000000000")",
     30,
     {"scripts/trigger1.d: Trigger0 wave_enemy_count 1000000000"},
     true},
    {"born_time",
     "scripts/trigger1.d",
     R"(g_enemy_born_time_0="[^"]*")",
     R"(g_enemy_born_time_0="1e300")",
     30,
     {"scripts/trigger1.d: Trigger0 g_enemy_born_time_0 1e300"},
     false},
    {"boss_total_string",
     "scripts/pass1.lua",
     R"(return 2\b)",
     R"(return "2")",
     30,
     {"scripts/pass1.lua: getBossTotal gave the string \"2\", not a number"},
     true},
    {"trigger_count_huge",
     "scripts/pass1.lua",
     R"(return 23\b)",
     "return -1e300",
     30,
     {"scripts/pass1.lua: getTriggerPointCount gave -1e+300, less than 0"},
     true},
    {"plane_hp",
     "scripts/player.lua",
     R"(params\(0, 300)",
     "params(0, -300",
     30,
     {"scripts/player.lua: getPlayer0Params gave player_hp -300"},
     false},
    {"drop_count",
     "scripts/enemy.d",
     R"(property_count_0="\d+")",
     R"(property_count_0="1000000000")",
     90,
     {"scripts/enemy.d: Enemy", "property_count_0 1000000000"},
     false},
    {"drop_rate",
     "scripts/enemy.d",
     R"(property_rate_0="-?\d+")",
     R"(property_rate_0="-2147483648")",
     90,
     {},
     false},
    {"fan_width",
     "scripts/enemy_bs.d",
     R"(bullet_angle_max="\d+")",
     R"(bullet_angle_max="2147483647")",
     150,
     {"scripts/enemy_bs.d: bullet_id_", "fans out"},
     false},
    {"fan_range",
     "scripts/enemy_bs.d",
     R"(bullet_angle_min="\d+")",
     R"(bullet_angle_min="-2147483648")",
     150,
     {},
     false},
};

class DamagedData : public ::testing::TestWithParam<DamagedValue> {};

TEST_P(DamagedData, PlayGoesOnAndTheLogSaysWhatIsWrong) {
    const DamagedValue& d = GetParam();
    badcontent::Case c;
    c.file = d.file;
    c.battleSeconds = d.battleSeconds;
    const std::regex pattern(d.pattern);
    const std::string value = d.value;
    bool matched = false;
    c.edit = [&pattern, &value, &matched](const std::string& text) {
        matched = std::regex_search(text, pattern);
        return std::regex_replace(text, pattern, value);
    };
    // fan_range damages the lower angle alone; the upper one at the top of the range too.
    if (std::string(d.name) == "fan_range") {
        c.edit = [&pattern, &value, &matched](const std::string& text) {
            matched = std::regex_search(text, pattern);
            const std::string low = std::regex_replace(text, pattern, value);
            return std::regex_replace(low, std::regex(R"(bullet_angle_max="\d+")"),
                                      R"(bullet_angle_max="2147483647")");
        };
    }
    const badcontent::Outcome o =
        badcontent::run(std::string(VELK_BINARY_DIR) + "/velkarion", VELK_RESOURCES_DIR, c);
    ASSERT_TRUE(matched) << d.pattern << " is not in " << d.file;
    const std::string tail = o.log.size() > 3000 ? o.log.substr(o.log.size() - 3000) : o.log;
    ASSERT_TRUE(o.started);
    ASSERT_FALSE(o.timedOut) << "hung; log tail:\n" << tail;
    ASSERT_FALSE(o.signaled) << "crashed; log tail:\n" << tail;
    EXPECT_FALSE(o.sanitizerReport) << tail;
    EXPECT_EQ(o.exitStatus, 0) << tail;
    EXPECT_NE(o.answers.find("\"wait\":\"result\""), std::string::npos)
        << "the attempt did not run to its end:\n"
        << o.answers;
    for (const std::string& line : d.logged)
        EXPECT_NE(o.log.find(line), std::string::npos) << "the log lacks \"" << line << "\"";
    const bool said = o.log.find("battle: stage 1 cannot be won: ") != std::string::npos;
    EXPECT_EQ(said, d.unwinnable) << tail;
}

std::string caseName(const ::testing::TestParamInfo<DamagedValue>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Values, DamagedData, ::testing::ValuesIn(kCases), caseName);

}  // namespace
