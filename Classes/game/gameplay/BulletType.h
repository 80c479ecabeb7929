#pragma once
// One bullet definition of a bullet file ("bullet_id_%d"). Plain value record: shooters keep
// lists of them and every bullet holds its own copy. Angles in degrees counter-clockwise
// from +x; times in frames unless marked seconds.
#include <string>

struct BulletType {
    int bullet_id = 0;          // carried; look-up goes by element name
    std::string bullet_ani;     // sprite-frame name of the picture
    float bullet_speed = 0.0f;  // design points per frame (read as an integer)
    int bullet_attack = 0;
    int bullet_angle_dis = 0;  // angle step of fans and sweeps
    int bullet_angle_min = 0;
    int bullet_angle_max = 0;
    int bullet_delay = 0;      // frames between volleys
    int bullet_last_time = 0;  // frames of a firing phase
    int bullet_style = 0;      // shot pattern
    int bullet_block_w = 0;    // collision box, design points
    int bullet_block_h = 0;
    int b_rotation = 0;            // 1: spins
    float b_rotation_time = 0.0f;  // seconds per turn; the sign sets the direction
    int b_track = 0;               // 1: homing
    float b_track_d_time = 0.0f;   // seconds before homing starts
    int b_particle = 0;            // 1: particle system instead of the picture
    std::string b_particle_name;   // .plist particle file

    bool operator==(const BulletType& o) const {
        return bullet_id == o.bullet_id && bullet_ani == o.bullet_ani &&
               bullet_speed == o.bullet_speed && bullet_attack == o.bullet_attack &&
               bullet_angle_dis == o.bullet_angle_dis && bullet_angle_min == o.bullet_angle_min &&
               bullet_angle_max == o.bullet_angle_max && bullet_delay == o.bullet_delay &&
               bullet_last_time == o.bullet_last_time && bullet_style == o.bullet_style &&
               bullet_block_w == o.bullet_block_w && bullet_block_h == o.bullet_block_h &&
               b_rotation == o.b_rotation && b_rotation_time == o.b_rotation_time &&
               b_track == o.b_track && b_track_d_time == o.b_track_d_time &&
               b_particle == o.b_particle && b_particle_name == o.b_particle_name;
    }
    bool operator!=(const BulletType& o) const { return !(*this == o); }
};
