#pragma once
// One formation group of a wave: a 4 x 4 grid of slots around a centre with a spacing, and
// the enemy id of every slot (-1 empty). Plain value record.
#include <vector>

struct TriggerGroup {
    static constexpr int kSlotCount = 16;

    int g_id = 0;                    // carried, unused
    std::vector<int> g_enemy_id;     // slot order; a slot the list lacks is empty
    int g_enemy_count = 0;           // enemies of the wave counted to this group for delays
    float g_enemy_born_time = 0.0f;  // release interval of this group's share, seconds
    int g_pos_x = 0;                 // grid centre, design points
    int g_pos_y = 0;
    int g_enemy_dis = 0;  // grid spacing, design points

    bool operator==(const TriggerGroup& o) const {
        return g_id == o.g_id && g_enemy_id == o.g_enemy_id && g_enemy_count == o.g_enemy_count &&
               g_enemy_born_time == o.g_enemy_born_time && g_pos_x == o.g_pos_x &&
               g_pos_y == o.g_pos_y && g_enemy_dis == o.g_enemy_dis;
    }
};
