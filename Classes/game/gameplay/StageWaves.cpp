/*
 * Turns a stage's wave data into two flat lists: one record per trigger and one per occupied
 * formation slot. The load calls feed build, which reads each trigger, works out a point for every
 * occupied slot and appends the enemy's definition with that point. Only after all slots are
 * placed can the release counts be checked against the total.
 */
#include "game/gameplay/StageWaves.h"

#include "game/gameplay/StageFiles.h"
#include "game/gameplay/TriggerReader.h"
#include "scene2d/core/Log.h"

#include "scene2d/core/SafeInt.h"

namespace {
constexpr size_t kInitialCapacity = 500;
}  // namespace

StageWaves::StageWaves() {
    triggers_.reserve(kInitialCapacity);
    enemies_.reserve(kInitialCapacity);
}

bool StageWaves::load(int stage, int gameStyle, int triggerCount) {
    return load(*StageFiles::read(stage, gameStyle, StageFiles::kWavesOnly), triggerCount);
}

bool StageWaves::load(const StageFiles& files, int triggerCount) {
    // The kept lines come out before build logs its own, so the log follows the order of the work.
    files.wavesLog.replay();
    build(triggerCount, *files.waves, files.enemies, files.waveFile);
    return files.wavesRead;
}

void StageWaves::build(int triggerCount, const std::string& waveDocument,
                       const EnemyReader& enemyDefs, const std::string& waveFile) {
    const TriggerReader reader(waveDocument, waveFile);
    build(triggerCount, reader, enemyDefs, waveFile);
}

void StageWaves::build(int triggerCount, const TriggerReader& reader, const EnemyReader& enemyDefs,
                       const std::string& waveFile) {
    // Both lists start over, so a second build replaces the stage rather than adding to it.
    triggers_.clear();
    enemies_.clear();
    for (int t = 0; t < triggerCount; ++t) {
        triggers_.push_back(reader.readTriggerInfo(t));
        const TriggerInfo& trigger = triggers_.back();
        for (int g = 0; g < TriggerInfo::kGroupCount; ++g) {
            const std::vector<int>& ids = trigger.group[g].g_enemy_id;
            for (int s = 0; s < TriggerGroup::kSlotCount; ++s) {
                const int id = s < static_cast<int>(ids.size()) ? ids[s] : -1;
                // Only -1 leaves a slot empty: an id of 0, which a field without a number becomes,
                // still places an enemy.
                if (id == -1) continue;
                const s2d::Vec2 p = TriggerReader::getEveryEnemyPoint(trigger, g, s);
                // Born positions are cut toward zero: -37.5 is stored as -37.
                pushEnemyParams(id, s2d::truncToInt(p.x), s2d::truncToInt(p.y), enemyDefs);
            }
        }
    }
    // A wave never releases more than the stage has placed.
    const int placed = static_cast<int>(enemies_.size());
    // Each count is held on its own, not their sum: with 40 enemies placed, 55 becomes 40 and -3
    // becomes 0.
    for (size_t t = 0; t < triggers_.size(); ++t) {
        int& count = triggers_[t].wave_enemy_count;
        if (count >= 0 && count <= placed) continue;
        const int held = count < 0 ? 0 : placed;
        s2d::logLevel(s2d::LogLevel::Warning,
                      "waves: %s: Trigger%d wave_enemy_count %d is not a count of 0 ... %d (the "
                      "enemies the stage places); read as %d",
                      waveFile.c_str(), static_cast<int>(t), count, placed, held);
        count = held;
    }
    s2d::log("waves: %d triggers, %d enemies", static_cast<int>(triggers_.size()),
             static_cast<int>(enemies_.size()));
}

void StageWaves::pushEnemyParams(int enemyId, int bornX, int bornY, const EnemyReader& enemyDefs) {
    // The born point goes into a copy, so slots with the same id get separate records.
    EnemyParams_1 record = enemyDefs.definition(enemyId);
    record.born_x = bornX;
    record.born_y = bornY;
    enemies_.push_back(record);
}
