#include "game/gameplay/StageWaves.h"

#include "game/gameplay/TriggerReader.h"
#include "scene2d/core/Log.h"

#include <climits>

namespace {
constexpr size_t kInitialCapacity = 500;

// Toward zero, clamped so that absurd file values cannot overflow the conversion.
int truncateToInt(float v) {
    if (v >= 2147483520.0f) return INT_MAX;
    if (v <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(v);
}
}  // namespace

StageWaves::StageWaves() {
    triggers_.reserve(kInitialCapacity);
    enemies_.reserve(kInitialCapacity);
}

bool StageWaves::load(int stage, int gameStyle, int triggerCount) {
    const std::string waveName = TriggerReader::fileName(stage, gameStyle);
    std::string waveText;
    bool ok = !waveName.empty() && TriggerReader::readFile(waveName, &waveText);
    std::string enemyText;
    ok = EnemyReader::readFile(&enemyText) && ok;
    EnemyReader defs;
    defs.parse(enemyText);
    build(triggerCount, waveText, defs);
    return ok;
}

void StageWaves::build(int triggerCount, const std::string& waveDocument,
                       const EnemyReader& enemyDefs) {
    triggers_.clear();
    enemies_.clear();
    TriggerReader reader(waveDocument);
    for (int t = 0; t < triggerCount; ++t) {
        triggers_.push_back(reader.readTriggerInfo(t));
        const TriggerInfo& trigger = triggers_.back();
        for (int g = 0; g < TriggerInfo::kGroupCount; ++g) {
            const std::vector<int>& ids = trigger.group[g].g_enemy_id;
            for (int s = 0; s < TriggerGroup::kSlotCount; ++s) {
                const int id = s < static_cast<int>(ids.size()) ? ids[s] : -1;
                if (id == -1) continue;
                const s2d::Vec2 p = TriggerReader::getEveryEnemyPoint(trigger, g, s);
                // Born positions are cut toward zero: -37.5 is stored as -37.
                pushEnemyParams(id, truncateToInt(p.x), truncateToInt(p.y), enemyDefs);
            }
        }
    }
    s2d::log("waves: %d triggers, %d enemies", static_cast<int>(triggers_.size()),
             static_cast<int>(enemies_.size()));
}

void StageWaves::pushEnemyParams(int enemyId, int bornX, int bornY, const EnemyReader& enemyDefs) {
    EnemyParams_1 record = enemyDefs.definition(enemyId);
    record.born_x = bornX;
    record.born_y = bornY;
    enemies_.push_back(record);
}
