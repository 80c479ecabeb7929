#pragma once
// The parameters of one plane type from "scripts/player.lua" (the table that
// "getPlayer%dParams" returns). Plain value record; every field 0 when not given.
struct PlayerParams {
    int player_id = 0;        // read, not used
    int player_appear_x = 0;  // start position, design points
    int player_appear_y = 0;
    int player_life_count = 0;   // read, not used (lives come from the settings)
    int player_hp = 0;           // hit points, also the maximum
    int player_bullet_type = 0;  // handed to every bullet the plane fires
    int player_bullet_id = 0;    // kept, not used
    int player_block_w = 0;      // collision rectangle, design points
    int player_block_h = 0;
};
