// The authored stage data read the way the battle reads it: every enemy id a wave places and
// every bullet id an enemy or plane fires exists, each wave's size is its occupied slots,
// and each stage script agrees with its wave file and with the boss wave counts, so that
// every boss is announced, found, fought and followed by the next. Faults are collected so
// that one run lists all of them.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "content/ContentFiles.h"
#include "game/constants/Config.h"
#include "game/gameplay/BulletReader.h"
#include "game/gameplay/EnemyReader.h"
#include "game/gameplay/StageScript.h"
#include "game/gameplay/StageWaves.h"
#include "game/gameplay/TriggerReader.h"
#include "scene2d/assets/FileUtils.h"
#include "scene2d/assets/PropertyList.h"
#include "scene2d/core/Log.h"

namespace {

constexpr int kStages = 8;
constexpr int kMovePaths = 28;      // enemy_move_type 0..27
constexpr int kBossPatterns = 9;    // bullet_style 0..8 of enemy slots
constexpr int kWarningFrame = 200;  // the boss warning starts when the counter reaches this

std::string joined(const std::vector<std::string>& faults) {
    std::string out;
    for (const auto& f : faults) out += "\n  " + f;
    return out;
}

std::string text(const std::string& name) {
    return contenttest::readResource(name);
}

std::string stageName(int stage, int style) {
    return std::string(style == 0 ? "stage " : "boss-mode stage ") + std::to_string(stage);
}

class StageData : public ::testing::Test {
protected:
    void SetUp() override {
        s2d::FileUtils::instance().setSearchPaths({VELK_RESOURCES_DIR});
        ASSERT_TRUE(enemies_.parse(text(EnemyReader::kFileName))) << "scripts/enemy.d";
        contenttest::Sheet sheet;
        ASSERT_TRUE(contenttest::readSheet("sprites/bullets/bullets.plist", sheet));
        bulletFrames_ = sheet.frames;
    }

    // A bullet definition's picture (or particle file) exists.
    void checkBulletLooks(const BulletType& b, const std::string& where,
                          std::vector<std::string>* faults) const {
        if (b.b_particle == 1) {
            s2d::PlistValue particle;
            if (!s2d::PlistValue::parse(text(b.b_particle_name), particle))
                faults->push_back(where + ": particle file '" + b.b_particle_name +
                                  "' is missing or not a property list");
        } else if (!bulletFrames_.count(b.bullet_ani)) {
            faults->push_back(where + ": picture '" + b.bullet_ani +
                              "' is not in sprites/bullets/bullets.plist");
        }
    }

    EnemyReader enemies_;
    std::set<std::string> bulletFrames_;
    s2d::LogCapture quiet_;
};

TEST_F(StageData, EveryEnemyFiresBulletsThatExistAndLooksLikeItsKind) {
    BulletReader bullets(text(BulletReader::kEnemyFileName), BulletReader::kEnemyFileName);
    ASSERT_TRUE(bullets.hasRoot());
    std::vector<std::string> faults;
    std::set<int> bossPatterns;
    ASSERT_FALSE(enemies_.definitions().empty());
    for (const auto& entry : enemies_.definitions()) {
        const EnemyParams_1& e = entry.second;
        const std::string who = "Enemy" + std::to_string(entry.first);
        const bool boss = e.enemy_kind != 0;
        if (e.enemy_ani_name.empty()) faults.push_back(who + ": no animation");
        if (boss != (e.enemy_ani_name.rfind("boss0", 0) == 0))
            faults.push_back(who + ": kind " + std::to_string(e.enemy_kind) + " with animation " +
                             e.enemy_ani_name);
        if (e.enemy_move_type < 0 || e.enemy_move_type >= kMovePaths)
            faults.push_back(who + ": path " + std::to_string(e.enemy_move_type));
        if (e.enemy_hp <= 0) faults.push_back(who + ": no hit points");
        if (boss && e.usedSlotCount(1) == 0)
            faults.push_back(who + ": a boss without guns in its transformed form");
        for (int form = 0; form < 2; ++form) {
            for (int i = 0; i < e.usedSlotCount(form); ++i) {
                const int slot = form * 5 + i;
                BulletType b;
                const std::string where = who + " slot " + std::to_string(slot);
                if (!bullets.find(e.enemy_bullet_id[slot], &b)) {
                    faults.push_back(where + ": bullet_id_" +
                                     std::to_string(e.enemy_bullet_id[slot]) +
                                     " is not in scripts/enemy_bs.d");
                    continue;
                }
                checkBulletLooks(b, where, &faults);
                if (boss) bossPatterns.insert(b.bullet_style);
            }
        }
    }
    for (int style = 0; style < kBossPatterns; ++style)
        if (!bossPatterns.count(style))
            faults.push_back("no boss fires bullet pattern " + std::to_string(style));
    EXPECT_TRUE(faults.empty()) << joined(faults);
}

TEST_F(StageData, EveryPlaneHasItsEightBulletDefinitions) {
    std::vector<std::string> faults;
    for (int plane = 0; plane < 4; ++plane) {
        const std::string file = BulletReader::playerFileName(plane);
        BulletReader bullets(text(file), file);
        if (!bullets.hasRoot()) {
            faults.push_back(file + ": no Bullets root");
            continue;
        }
        for (int id = 0; id < BulletReader::kPlayerDefinitionCount; ++id) {
            BulletType b;
            const std::string where = file + " bullet_id_" + std::to_string(id);
            if (!bullets.find(id, &b))
                faults.push_back(where + " is missing");
            else
                checkBulletLooks(b, where, &faults);
        }
    }
    EXPECT_TRUE(faults.empty()) << joined(faults);
}

// The "Trigger%d" elements of a wave file, by index; a name of another form is a fault.
int countTriggers(const std::string& document, const std::string& file,
                  std::vector<std::string>* faults) {
    TiXmlDocument doc;
    doc.Parse(document.c_str());
    const TiXmlElement* root = doc.FirstChildElement("Triggers");
    if (!root) {
        faults->push_back(file + ": no Triggers root");
        return 0;
    }
    std::set<int> seen;
    for (const TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        int index = -1;
        char tail = 0;
        if (std::sscanf(e->Value(), "Trigger%d%c", &index, &tail) != 1 || index < 0 ||
            e->ValueStr() != "Trigger" + std::to_string(index) || !seen.insert(index).second)
            faults->push_back(file + ": unexpected element " + e->ValueStr());
    }
    int count = static_cast<int>(seen.size());
    if (!seen.empty() && *seen.rbegin() != count - 1)
        faults->push_back(file + ": the trigger indices have gaps");
    return count;
}

struct StageCase {
    int stage;
    int style;
};

class EveryStage : public StageData, public ::testing::WithParamInterface<StageCase> {};

// The waves and the script of one stage, with the scheduler's rules for bosses: a boss wave
// is announced by the look-ahead (stage mode: never trigger 0; boss mode: trigger 0 is the
// boss, the scheduler looks for one from the start), its warning plays when the counter
// reaches 200, its count of triggers runs during the fight, and the next boss comes after
// the trigger held until this one dies.
TEST_P(EveryStage, WavesAndScriptAgree) {
    const StageCase c = GetParam();
    const std::string name = stageName(c.stage, c.style);
    std::vector<std::string> faults;

    StageScript script;
    ASSERT_TRUE(script.load(c.stage, c.style)) << name << ": " << script.error();
    ASSERT_TRUE(script.hasTimePoints()) << name << ": getPoints failed";
    const std::string waveFile = TriggerReader::fileName(c.stage, c.style);
    const std::string waveText = text(waveFile);
    const int elements = countTriggers(waveText, waveFile, &faults);
    if (elements != script.triggerCount())
        faults.push_back(name + ": the script has " + std::to_string(script.triggerCount()) +
                         " triggers, " + waveFile + " " + std::to_string(elements));

    StageWaves waves;
    waves.build(script.triggerCount(), waveText, enemies_);
    std::vector<int> bossTriggers;
    std::size_t next = 0;  // first record of the trigger
    for (int t = 0; t < static_cast<int>(waves.triggers().size()); ++t) {
        const TriggerInfo& trigger = waves.triggers()[t];
        const std::string where = name + " Trigger" + std::to_string(t);
        int occupied = 0;
        for (int g = 0; g < TriggerInfo::kGroupCount; ++g) {
            const TriggerGroup& group = trigger.group[g];
            int inGroup = 0;
            for (std::size_t s = 0; s < group.g_enemy_id.size(); ++s) {
                int id = group.g_enemy_id[s];
                if (id == -1) continue;
                if (s >= static_cast<std::size_t>(TriggerGroup::kSlotCount)) {
                    faults.push_back(where + " group " + std::to_string(g) +
                                     ": more than 16 slots");
                    break;
                }
                ++inGroup;
                if (!enemies_.hasDefinition(id))
                    faults.push_back(where + ": enemy id " + std::to_string(id) +
                                     " is not in scripts/enemy.d");
            }
            if (inGroup != group.g_enemy_count)
                faults.push_back(where + " group " + std::to_string(g) + ": g_enemy_count " +
                                 std::to_string(group.g_enemy_count) + ", occupied " +
                                 std::to_string(inGroup));
            occupied += inGroup;
        }
        if (occupied != trigger.wave_enemy_count)
            faults.push_back(where + ": wave_enemy_count " +
                             std::to_string(trigger.wave_enemy_count) + ", occupied slots " +
                             std::to_string(occupied));
        int bosses = 0;
        for (int k = 0; k < occupied && next + k < waves.enemies().size(); ++k)
            if (waves.enemies()[next + k].enemy_kind != 0) ++bosses;
        if (bosses > 1) faults.push_back(where + ": more than one boss in a wave");
        if (bosses > 0) bossTriggers.push_back(t);
        next += occupied;
    }

    const std::vector<int>& counts = script.bossWaveCounts();
    const std::vector<int>& times = script.triggerTimes();
    if (script.bossTotal() != static_cast<int>(bossTriggers.size()) ||
        script.bossTotal() != static_cast<int>(counts.size()))
        faults.push_back(name + ": getBossTotal " + std::to_string(script.bossTotal()) +
                         ", bosses placed " + std::to_string(bossTriggers.size()) +
                         ", boss wave counts " + std::to_string(counts.size()));
    for (std::size_t i = 0; i < bossTriggers.size(); ++i) {
        const int k = bossTriggers[i];
        const std::string where =
            name + " boss " + std::to_string(i + 1) + " (Trigger" + std::to_string(k) + ")";
        if (i == 0 && c.style == 1 && k != 0)
            faults.push_back(where + ": boss mode starts looking for the boss at trigger 0");
        if (i == 0 && c.style == 0 && k == 0)
            faults.push_back(where + ": a boss in trigger 0 is never announced");
        if (k < static_cast<int>(times.size()) && times[k] < kWarningFrame)
            faults.push_back(where + ": time point " + std::to_string(times[k]) +
                             " comes before the warning at 200");
        if (i + 1 < bossTriggers.size() && i < counts.size() &&
            bossTriggers[i + 1] <= k + counts[i])
            faults.push_back(where + ": the next boss is released during this fight");
    }
    if (!bossTriggers.empty()) {
        for (int t = 0; t <= bossTriggers.back() && t < static_cast<int>(times.size()); ++t)
            if (times[t] == -1)
                faults.push_back(name + " Trigger" + std::to_string(t) +
                                 ": never fires, so a boss after it is never reached");
    }
    // The tutorial's lessons come at triggers 5 and 8 of the first stage, before its boss.
    if (c.stage == 1 && c.style == 0 && !bossTriggers.empty() && bossTriggers[0] < 8)
        faults.push_back(name + ": the first boss comes before the tutorial's trigger 8");
    EXPECT_TRUE(faults.empty()) << joined(faults);
}

std::vector<StageCase> allStages() {
    std::vector<StageCase> out;
    for (int style = 0; style < 2; ++style)
        for (int stage = 1; stage <= kStages; ++stage) out.push_back({stage, style});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Stages, EveryStage, ::testing::ValuesIn(allStages()),
                         [](const auto& info) {
                             return std::string(info.param.style == 0 ? "stage" : "boss") +
                                    std::to_string(info.param.stage);
                         });

// Five attributes of six levels; the upgrade screen's tutorial buys level 1 of attribute 0
// with the 500 crystals a new player has.
TEST_F(StageData, TheAttributeTableHasFiveAttributesAndAFirstUpgradeANewPlayerCanBuy) {
    const std::string text = contenttest::readResource("scripts/attribute_conf.d");
    Config* config = Config::sharedConfig();
    std::vector<UpgradeInfo> infos;
    for (int i = 0; i < Config::kSkillCount; ++i) {
        ASSERT_TRUE(config->initAttributesXML(text, i)) << "a_id_" << i;
        infos.push_back(config->getWeaponBoxUpgradeInfos().back());
    }
    std::set<int> styles;
    for (const UpgradeInfo& info : infos) {
        styles.insert(info.a_style);
        for (const UpgradeLevel& level : info.levels) EXPECT_GT(level.a_level_dimond, 0);
    }
    EXPECT_EQ(styles.size(), 5u) << "each attribute plays its own role";
    EXPECT_LE(infos[0].levels[0].a_level_dimond, 500);
}

// Across the campaign every movement path is flown by some placed enemy.
TEST_F(StageData, TheCampaignUsesEveryMovementPath) {
    std::set<int> paths;
    for (int stage = 1; stage <= kStages; ++stage) {
        StageScript script;
        if (!script.load(stage, 0)) continue;
        StageWaves waves;
        waves.build(script.triggerCount(), text(TriggerReader::fileName(stage, 0)), enemies_);
        for (const EnemyParams_1& e : waves.enemies()) paths.insert(e.enemy_move_type);
    }
    std::vector<std::string> faults;
    for (int p = 0; p < kMovePaths; ++p)
        if (!paths.count(p)) faults.push_back("path " + std::to_string(p) + " is never flown");
    EXPECT_TRUE(faults.empty()) << joined(faults);
}

}  // namespace
