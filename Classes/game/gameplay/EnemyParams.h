#pragma once
// One placed enemy: a copy of its type's element in "scripts/enemy.d" plus the born position
// its formation slot gives it. Plain value record; the battle layer owns the stage's list
// of them, and the list index is the enemy index everywhere else.
#include <string>

struct EnemyParams_1 {
    static constexpr int kSlotCount = 10;  // slots 0..4 normal form, 5..9 transformed form

    int enemy_type = 0;
    std::string enemy_ani_name;
    int enemy_kind = 0;  // 0 ordinary, 1 boss; any nonzero value marks the wave a boss wave
    int enemy_bullet_type[kSlotCount] = {};     // bullet kind code; -1 ends a form's slot list
    int enemy_bullet_id[kSlotCount] = {};       // "bullet_id_%d" in scripts/enemy_bs.d
    float enemy_bullet_delay[kSlotCount] = {};  // frames before the first firing phase
    float enemy_bullet_pause[kSlotCount] = {};  // frames between firing phases
    float bullet_posdis_x[kSlotCount] = {};     // muzzle offset, normal form, design points
    float bullet_posdis_y[kSlotCount] = {};
    float bullet_posdis_t_x[kSlotCount] = {};  // muzzle offset, transformed form
    float bullet_posdis_t_y[kSlotCount] = {};
    int enemy_hp = 0;
    int enemy_speed = 0;      // design points per second
    int enemy_move_type = 0;  // movement path 0..27
    int enemy_is_speed = 0;   // nonzero: eased variant of the path
    // Seconds an enemy whose path keeps it on screen holds there before it flies off the top
    // and is released; 0 (or absent from the file): it stays until killed or cleared.
    float enemy_stay_time = 0;
    int enemy_score_value = 0;
    int enemy_block_w = 0;  // collision box, design points
    int enemy_block_h = 0;
    int enemy_ani_time_0 = 0;
    int enemy_ani_posy_0 = 0;
    int enemy_ani_time_1 = 0;
    int enemy_ani_posy_1 = 0;
    int enemy_ani_time_2 = 0;
    int enemy_ani_posy_2 = 0;
    int born_x = 0;  // from the formation, not from the file
    int born_y = 0;
    int property_id_0 = 0;  // item kind; -1 means no drop (0 is item kind 0)
    int property_rate_0 = 0;
    int property_count_0 = 0;
    int property_id_1 = 0;
    int property_rate_1 = 0;
    int property_count_1 = 0;

    // Number of leading used slots of a form (0 normal: slots 0..4, 1 transformed: 5..9): up
    // to, not including, the first slot whose bullet kind code is -1.
    int usedSlotCount(int form) const;

    bool operator==(const EnemyParams_1& o) const;
    bool operator!=(const EnemyParams_1& o) const { return !(*this == o); }
};
