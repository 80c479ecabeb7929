#pragma once
// One wave (trigger) of a stage: how many enemies it releases, its three formation groups
// and the counter gate. Plain value record; the battle layer's trigger list owns them, the
// list index is the trigger index.
#include "game/gameplay/TriggerGroup.h"

struct TriggerInfo {
    static constexpr int kGroupCount = 3;

    int enemy_index = 0;       // carried, unused
    int wave_enemy_count = 0;  // records released when the trigger fires
    TriggerGroup group[kGroupCount];
    int trigger_conditions = 0;  // 1: the counter to the next trigger waits for a clear field

    bool operator==(const TriggerInfo& o) const {
        return enemy_index == o.enemy_index && wave_enemy_count == o.wave_enemy_count &&
               group[0] == o.group[0] && group[1] == o.group[1] && group[2] == o.group[2] &&
               trigger_conditions == o.trigger_conditions;
    }
};
