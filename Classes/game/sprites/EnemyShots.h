#pragma once
// The enemies' firing arithmetic, apart from the bullets themselves: the per-slot firing
// clock (frames) and the angles of the nine shot patterns (degrees counter-clockwise from +x,
// 270 straight down). Enemy drives both once per frame. Main thread.
#include <vector>

#include "game/gameplay/BulletType.h"
#include "scene2d/core/Geometry.h"

// One shooting slot's clock; every count is in frames (calls of the enemy's update).
struct EnemySlotClock {
    int phaseFrames = 0;     // frames counted in the current firing phase
    int intervalFrames = 0;  // frames since the slot's last volley
    int firingFrames = 0;    // frames the current firing phase has been firing
    bool firing = true;      // in its firing phase (true at creation)
    int pauseFrames = 0;     // frames counted in the current pause
};

// What the patterns carry from one volley to the next.
struct EnemyShotState {
    float sprayAngle = 0;  // patterns 2 (sweep) and 6 (random)
    float aimAngle = 270;  // last aimed angle (patterns 5 and 8)
    float turnOffset = 0;  // rotation of the turning fans 3 and 4
    float turnStep = 10;
};

class EnemyShots {
public:
    static constexpr int kStyleCount = 9;  // patterns 0 ... 8; others shoot nothing
    // The most bullets one fan sends: one per degree of a full turn.
    static constexpr int kMaxFanSteps = 360;

    // One frame of a slot in its firing cycle. `enemyDelay` and `enemyPause` are the
    // record's enemy_bullet_delay / enemy_bullet_pause (frames), `bulletDelay` and
    // `lastTime` the slot definition's bullet_delay / bullet_last_time (frames). Returns
    // whether a volley is due this frame; `*isShoot` is cleared when a firing phase ends and
    // set when a new one starts. So a slot waits enemyDelay frames once, then fires every
    // bulletDelay + 1 frames for lastTime + 1 frames, pauses enemyPause + 1 frames, repeats.
    static bool advanceClock(EnemySlotClock& clock, float enemyDelay, float enemyPause,
                             int bulletDelay, int lastTime, bool* isShoot);

    // Direction from `from` to `to` in (0, 360]: straight right 360, up 90, down 270; a
    // target exactly at `from` counts as straight down.
    static float aimedAngle(const s2d::Vec2& from, const s2d::Vec2& to);

    // Number of steps n = (max - min) / step of a fan, truncated toward zero and held to
    // -kMaxFanSteps ... kMaxFanSteps (any int range of the file, without overflow). A step of
    // 0 gives 0 (a definition without bullet_angle_dis would otherwise divide by zero).
    static int fanSteps(const BulletType& t);

    // The angles of one volley of pattern t.bullet_style, in firing order, advancing `state`
    // as the pattern does. `target` is the aim point (the plane's position + (0, 10)), null
    // without a plane. Pattern 6 draws one random fraction from the game's random source.
    static std::vector<float> volleyAngles(const BulletType& t, EnemyShotState& state,
                                           const s2d::Vec2& from, const s2d::Vec2* target);
};
