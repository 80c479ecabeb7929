// A bullet file ("scripts/enemy_bs.d", "scripts/player_bs_%d.d"): look-ups by id, a plane's
// eight definitions and an enemy's ten slots.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "game/gameplay/BulletReader.h"
#include "game/gameplay/EnemyParams.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::init();
    const std::string text(reinterpret_cast<const char*>(data), size);
    BulletReader reader(text, "fuzz");
    BulletType b;
    for (int id : {0, 1, 7, 14, -1, 2147483647}) reader.find(id, &b);
    reader.readPlayerDefinitions();
    EnemyParams_1 enemy;
    for (int i = 0; i < EnemyParams_1::kSlotCount; ++i) enemy.enemy_bullet_id[i] = i * 3 - 1;
    reader.readEnemySlots(enemy);
    fuzz::endInput();
    return 0;
}
