#pragma once
// The enemies' movement paths, chosen by enemy_move_type (0 ... 27): first as a plain list of
// steps (what EnemyManager places an enemy with, and what tests look at), then turned into
// one engine action. Positions in design points, times in seconds. Main thread.
#include <functional>
#include <vector>

#include "scene2d/actions/BezierBy.h"
#include "scene2d/core/Geometry.h"

namespace s2d {
class Action;
class FiniteTimeAction;
class Node;
}  // namespace s2d

struct EnemyPathStep {
    enum class Kind {
        Wait,     // stand still for `seconds`
        MoveBy,   // relative move by `move` over `seconds`
        MoveTo,   // absolute move to `move` over `seconds`
        Curve,    // cubic Bezier from the current position through `curve` (absolute points)
        Release,  // the enemy is released: inactive, removed without score
        Stop,     // the path holds here (the hook does nothing)
        Sway,     // the endless side-to-side sway starts
        Leave,    // the enemy stops holding its place (its sway ends) and flies off
    };
    // Rate easings map the time fraction t to t^rate (In) or t^(1/rate) (Out).
    enum class Ease { None, RateIn, RateOut, ExponentialIn };

    Kind kind = Kind::Wait;
    float seconds = 0;
    s2d::Vec2 move;
    s2d::BezierConfig curve;
    Ease ease = Ease::None;
    float rate = 1;
};

// What a path depends on: the enemy's record and the window.
struct EnemyPathInput {
    int moveType = 0;
    s2d::Vec2 born;      // P, where the enemy stands when placed
    s2d::Size box;       // collision box (enemy_block_w, enemy_block_h)
    int speed = 0;       // design points per second, for the paths timed by distance
    bool eased = false;  // enemy_is_speed != 0
    float delay = 0;     // seconds the enemy stands at P before it moves
    float stay = 0;      // seconds a path that stops on screen holds there; 0: for good
    s2d::Size window;    // W x H in design points
};

struct EnemyPath {
    std::vector<EnemyPathStep> steps;  // empty: no path runs, the enemy stands at P
    bool hasCurve = false;             // types 8, 9, 16, 17, 21 hand their points to the enemy
    s2d::BezierConfig curve;

    // Sum of the step times, seconds (the sway after the end not counted).
    float totalSeconds() const;
    // Where the path leaves the enemy, from `born` (the sway not counted). Ignores easings
    // that stop short of the end (the exponential ease-in ends at 0.999 of its move).
    s2d::Vec2 endPoint(const s2d::Vec2& born) const;
    // The step that ends the path: Release, Stop or Sway; Wait for a path without one.
    EnemyPathStep::Kind ending() const;
};

// The hooks the built action calls with the enemy node.
struct EnemyPathHooks {
    std::function<void(s2d::Node*)> release;
    std::function<void(s2d::Node*)> stop;
    std::function<void(s2d::Node*)> sway;
    std::function<void(s2d::Node*)> leave;
};

class EnemyPaths {
public:
    static constexpr int kPathCount = 28;
    // Jitter of the triangle paths: each part uniform in [-kJitter, kJitter).
    static constexpr float kJitter = 50;
    // How fast an enemy that held its place flies off the top, design points per second.
    static constexpr float kLeaveSpeed = 300;
    // Tag of the sway action on the enemy (the leave stops it).
    static constexpr int kSwayTag = 0x5a17;

    // The path of `in.moveType`, starting with the wait of `in.delay`. Types 10 ... 13 draw
    // six jitter fractions and types 19, 20 two offsets from the game's random source, in
    // that order. A type outside 0 ... 27 has no path. A path timed by distance with a speed
    // of 0 or less would never arrive (or divide 0 by 0): it has no path either (logged).
    // With `in.stay` above 0, a path that would leave the enemy on screen (stopped, swaying or
    // at its last corner) goes on: it holds there that long, the sway ends (Leave), the enemy
    // flies straight up at kLeaveSpeed until its box is above the top edge, and is released.
    static EnemyPath plan(const EnemyPathInput& in);
    // Whether plan() gives no path for this type and speed (the enemy stays where it is born).
    static bool staysWhereBorn(int moveType, int speed);

    // One action for the whole path (autoreleased), or null for an empty one.
    static s2d::FiniteTimeAction* build(const EnemyPath& path, const EnemyPathHooks& hooks);

    // The endless sway (autoreleased): wait 0.5 s, by (120, 0) in 0.75 s, wait 0.5 s,
    // by (-120, 0) in 0.75 s, forever.
    static s2d::Action* sway();

    // A fraction in [0, 1): a 31-bit random integer divided by 2^31 (in double, so it never
    // rounds up to 1).
    static double randomUnit();
};
