// The enemy definition file "scripts/enemy.d": the whole-file parse and the one-id reading.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "game/gameplay/EnemyReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::init();
    const std::string text(reinterpret_cast<const char*>(data), size);
    EnemyReader reader;
    reader.parse(text);
    for (const auto& entry : reader.definitions()) {
        const EnemyParams_1& e = entry.second;
        e.usedSlotCount(0);
        e.usedSlotCount(1);
    }
    // The per-id rule on a few ids the file may or may not have.
    for (int id : {0, 1, 100, 911, -1})
        if (EnemyReader::readEnemyInfo(text, id) != reader.definition(id)) __builtin_trap();
    fuzz::endInput();
    return 0;
}
