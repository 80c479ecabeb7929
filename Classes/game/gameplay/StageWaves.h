#pragma once
// The stage's waves as the battle reads them at set-up: one TriggerInfo per trigger and one
// EnemyParams_1 per occupied formation slot, in the order trigger, group 0..2, slot 0..15.
// Record i is enemy index i for the enemy manager and the wave scheduler. Main thread.
#include <string>
#include <vector>

#include "game/gameplay/EnemyParams.h"
#include "game/gameplay/EnemyReader.h"
#include "game/gameplay/TriggerInfo.h"

class TriggerReader;
struct StageFiles;

class StageWaves {
public:
    StageWaves();

    // Reads the wave file of the stage and game style and "scripts/enemy.d" (parsed once) and
    // builds `triggerCount` triggers. Missing files leave default triggers / records; a bad
    // game style reports "game style is wrong !" and reads no wave file. False when a file
    // was missing.
    bool load(int stage, int gameStyle, int triggerCount);
    // The same from the waves part of files read before (StageFiles), whose kept log lines
    // are said first.
    bool load(const StageFiles& files, int triggerCount);
    // The same from texts already read; `waveFile` names the wave file in log lines. A
    // wave_enemy_count outside 0 ... the number of placed enemies is held to that range.
    void build(int triggerCount, const std::string& waveDocument, const EnemyReader& enemyDefs,
               const std::string& waveFile = "waves");
    void build(int triggerCount, const TriggerReader& waves, const EnemyReader& enemyDefs,
               const std::string& waveFile);

    // Appends the definition of `enemyId` placed at (bornX, bornY) to the enemy list.
    void pushEnemyParams(int enemyId, int bornX, int bornY, const EnemyReader& enemyDefs);

    const std::vector<TriggerInfo>& triggers() const { return triggers_; }
    const std::vector<EnemyParams_1>& enemies() const { return enemies_; }

private:
    std::vector<TriggerInfo> triggers_;
    std::vector<EnemyParams_1> enemies_;
};
