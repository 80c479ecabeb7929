#pragma once
// Whether a stage's data still lets it be won, judged once at battle set-up: the wave
// scheduler runs dry over the stage's records (every enemy leaves at once, every boss falls
// as soon as its fight holds the waves) until the bosses the stage script asks for have
// fallen, or until the waves can go no further. Damaged data shows here as the reason: no
// triggers, no boss total, a trigger that never fires, a boss wave without a boss, a boss
// that can never be hit, fewer bosses than the script asks for. Main thread.
#include <string>
#include <vector>

#include "game/gameplay/EnemyParams.h"
#include "game/gameplay/TriggerInfo.h"

struct StageData {
    std::string scriptFile;  // names for the reasons
    std::string waveFile;
    int triggerCount = 0;
    int bossTotal = 0;
    bool hasTimePoints = true;
    std::vector<int> triggerTimes;
    std::vector<int> bossWaveCounts;
    int gameStyle = 0;
    const std::vector<TriggerInfo>* triggers = nullptr;  // not owned
    const std::vector<EnemyParams_1>* enemies = nullptr;
};

class StageCheck {
public:
    // Empty when the stage can be won; otherwise why not, naming the file and the value.
    static std::string whyUnwinnable(const StageData& stage);
};
