/*
 * Works out when a shooting slot fires and at which angles. A clock step moves one slot through
 * its firing phase and pause and reports whether a volley is due; the pattern code turns a bullet
 * definition into that volley's angles. No state is kept here: the caller must pass the same clock
 * and shot state again, or the counts and turning angles start over.
 */
#include "game/sprites/EnemyShots.h"

#include <algorithm>
#include <cmath>

#include "game/gameplay/EnemyPaths.h"

// From a new clock with enemyDelay 30, bulletDelay 4 and lastTime 9, calls 1 to 30 only count and
// volleys come on calls 35 and 40. Call 40 also ends the phase, and its volley is still returned.
bool EnemyShots::advanceClock(EnemySlotClock& c, float enemyDelay, float enemyPause,
                              int bulletDelay, int lastTime, bool* isShoot) {
    bool volley = false;
    if (c.firing) {
        c.phaseFrames += 1;
        if (!(static_cast<float>(c.phaseFrames) > enemyDelay)) return false;
        c.intervalFrames += 1;
        if (c.intervalFrames > bulletDelay) {
            volley = true;
            c.intervalFrames = 0;
        }
        c.firingFrames += 1;
        if (c.firingFrames > lastTime) {
            c.firing = false;
            *isShoot = false;
        }
    } else {
        c.pauseFrames += 1;
        if (static_cast<float>(c.pauseFrames) > enemyPause) {
            c.intervalFrames = 0;
            c.firingFrames = 0;
            c.firing = true;
            c.pauseFrames = 0;
            // The delay does not apply again: the next frame is already past it.
            c.phaseFrames = static_cast<int>(enemyDelay);
            *isShoot = true;
        }
    }
    return volley;
}

float EnemyShots::aimedAngle(const s2d::Vec2& from, const s2d::Vec2& to) {
    const double dx = static_cast<double>(to.x) - from.x;
    const double dy = static_cast<double>(to.y) - from.y;
    // Without this, two zeros would give 0 degrees, which the wrap below turns into 360, straight
    // right.
    if (dx == 0 && dy == 0) return 270;
    double deg = std::atan2(dy, dx) * 180.0 / 3.14159265358979323846;
    // atan2 gives straight down as -90, which becomes 270 here.
    if (deg <= 0) deg += 360;
    return static_cast<float>(deg);
}

int EnemyShots::fanSteps(const BulletType& t) {
    if (t.bullet_angle_dis == 0) return 0;
    // Widened before subtracting, since the difference of two ints can overflow an int. From 240
    // to 300 in steps of 25 gives 60 / 25 = 2.
    const long long steps =
        (static_cast<long long>(t.bullet_angle_max) - t.bullet_angle_min) / t.bullet_angle_dis;
    return static_cast<int>(std::clamp<long long>(steps, -kMaxFanSteps, kMaxFanSteps));
}

std::vector<float> EnemyShots::volleyAngles(const BulletType& t, EnemyShotState& s,
                                            const s2d::Vec2& from, const s2d::Vec2* target) {
    std::vector<float> angles;
    const float lo = static_cast<float>(t.bullet_angle_min);
    const float hi = static_cast<float>(t.bullet_angle_max);
    const float dis = static_cast<float>(t.bullet_angle_dis);
    const int n = fanSteps(t);
    switch (t.bullet_style) {
        case 0:
            angles.push_back(270);
            break;
        case 1:  // fan; the upper angle itself is not shot
            for (int k = 0; k < n; ++k) angles.push_back(lo + static_cast<float>(k) * dis);
            break;
        case 2:  // sweep
            if (s.sprayAngle < hi)
                s.sprayAngle += dis;
            else
                s.sprayAngle = lo;
            angles.push_back(lo + s.sprayAngle);
            break;
        case 3:  // turning fans, n + 1 bullets
        case 4:
            // The turn comes before the angles: from a fresh state, 240 to 300 in steps of 20
            // first sends 250, 270, 290 and 310 in pattern 3.
            s.turnOffset += t.bullet_style == 3 ? s.turnStep : -s.turnStep;
            for (int k = 0; k <= n; ++k)
                angles.push_back(lo + static_cast<float>(k) * dis + s.turnOffset);
            break;
        case 5:
            s.aimAngle = target ? aimedAngle(from, *target) : 270;
            angles.push_back(s.aimAngle);
            break;
        case 6:
            s.sprayAngle = lo + (hi - lo) * static_cast<float>(EnemyPaths::randomUnit());
            angles.push_back(s.sprayAngle);
            break;
        case 7:
            angles.push_back(lo);
            break;
        case 8:
            // Nothing flies straight at the target: an aim of 270 sends 260 and 280.
            s.aimAngle = target ? aimedAngle(from, *target) : 270;
            angles.push_back(s.aimAngle - 10);
            angles.push_back(s.aimAngle + 10);
            break;
        default:
            break;
    }
    return angles;
}
