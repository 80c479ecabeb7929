/*
 * Compares enemy records field by field and counts the bullet slots a form uses. Both work on the
 * fixed arrays of ten slots, where a form owns five neighbouring entries.
 */
#include "game/gameplay/EnemyParams.h"

#include <algorithm>

namespace {
// Taking the arrays by reference keeps their length in the type, so an array of another size does
// not compile.
template <typename T>
bool sameSlots(const T (&a)[EnemyParams_1::kSlotCount], const T (&b)[EnemyParams_1::kSlotCount]) {
    return std::equal(a, a + EnemyParams_1::kSlotCount, b);
}
}  // namespace

// Slots after a -1 are compared too, so two records that use the same slots can still differ.
// Floats must match exactly. A new field has to be added here by hand.
bool EnemyParams_1::operator==(const EnemyParams_1& o) const {
    return enemy_type == o.enemy_type && enemy_ani_name == o.enemy_ani_name &&
           enemy_kind == o.enemy_kind && sameSlots(enemy_bullet_type, o.enemy_bullet_type) &&
           sameSlots(enemy_bullet_id, o.enemy_bullet_id) &&
           sameSlots(enemy_bullet_delay, o.enemy_bullet_delay) &&
           sameSlots(enemy_bullet_pause, o.enemy_bullet_pause) &&
           sameSlots(bullet_posdis_x, o.bullet_posdis_x) &&
           sameSlots(bullet_posdis_y, o.bullet_posdis_y) &&
           sameSlots(bullet_posdis_t_x, o.bullet_posdis_t_x) &&
           sameSlots(bullet_posdis_t_y, o.bullet_posdis_t_y) && enemy_hp == o.enemy_hp &&
           enemy_speed == o.enemy_speed && enemy_move_type == o.enemy_move_type &&
           enemy_is_speed == o.enemy_is_speed && enemy_stay_time == o.enemy_stay_time &&
           enemy_score_value == o.enemy_score_value && enemy_block_w == o.enemy_block_w &&
           enemy_block_h == o.enemy_block_h && enemy_ani_time_0 == o.enemy_ani_time_0 &&
           enemy_ani_posy_0 == o.enemy_ani_posy_0 && enemy_ani_time_1 == o.enemy_ani_time_1 &&
           enemy_ani_posy_1 == o.enemy_ani_posy_1 && enemy_ani_time_2 == o.enemy_ani_time_2 &&
           enemy_ani_posy_2 == o.enemy_ani_posy_2 && born_x == o.born_x && born_y == o.born_y &&
           property_id_0 == o.property_id_0 && property_rate_0 == o.property_rate_0 &&
           property_count_0 == o.property_count_0 && property_id_1 == o.property_id_1 &&
           property_rate_1 == o.property_rate_1 && property_count_1 == o.property_count_1;
}

// Any form other than 0 reads slots 5 to 9. Kinds 3, 7, -1, 4, 0 give 2, because the count stops
// at the first -1 and ignores what follows.
int EnemyParams_1::usedSlotCount(int form) const {
    const int first = form == 0 ? 0 : 5;
    int n = 0;
    while (n < 5 && enemy_bullet_type[first + n] != -1) ++n;
    // The bound is tested before the slot is read, so a full form gives 5 without touching the
    // next entry.
    return n;
}
