// A wave file "scripts/trigger%d.d" built into triggers and placed enemies, the way the battle
// set-up does it. The first byte chooses the trigger count the stage script would give.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "game/gameplay/EnemyReader.h"
#include "game/gameplay/StageWaves.h"
#include "game/gameplay/TriggerReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::init();
    if (size < 1) return 0;
    const int triggerCount = data[0] % 64;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    static EnemyReader enemies;  // no definitions: every slot gets a default record
    StageWaves waves;
    waves.build(triggerCount, text, enemies);
    for (const TriggerInfo& t : waves.triggers())
        for (int g = -1; g <= TriggerInfo::kGroupCount; ++g)
            for (int s = 0; s < 17; ++s) TriggerReader::getEveryEnemyPoint(t, g, s);
    TriggerReader::parseGroundEnemyId(text);
    fuzz::endInput();
    return 0;
}
