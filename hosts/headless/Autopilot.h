#pragma once
// The headless host's bot: plays a battle the way a person would, through one finger. Before
// every logic step it looks at the running battle (the plane, enemies, enemy bullets, items)
// and moves the finger so that the plane dodges the bullets and bodies coming at it, lines up
// under the enemy or boss it is shooting at and picks up items on the way; it taps the lesson
// buttons when a tutorial view is up and fires the special attack at a boss. Told not to hunt,
// it only dodges and collects: no lining up, no special attack (a player who leaves the
// enemies alone). Outside a battle it does nothing. Deterministic: the same game gives the
// same moves. Main thread only.
#include <map>
#include <string>
#include <vector>

#include "scene2d/core/Geometry.h"

class GamePlayerLayer;

namespace s2d {
class Node;
}

namespace headless {

class Autopilot {
public:
    // Fastest finger move, design points per step (a quick thumb).
    static constexpr float kMaxStep = 14.0f;
    // Frames looked ahead when judging a move.
    static constexpr int kHorizon = 24;
    // The plane keeps above this line, so that a release never lands on the two buttons.
    static constexpr float kMinY = 130.0f;
    // Where the plane likes to fly when nothing else matters.
    static constexpr float kCruiseY = 170.0f;

    // Turning it off lifts the finger if it is down.
    void setEnabled(bool on);
    bool isEnabled() const { return enabled_; }
    // Whether it lines up under enemies and bosses and launches the special attack (on by
    // default); off, the plane waits near the bottom centre between dodges.
    void setHunting(bool on) { hunting_ = on; }
    bool isHunting() const { return hunting_; }

    // One decision, before a logic step: at most one touch event (a tap: the steering finger
    // lifted, then its own two).
    void step();

    // Each touch the bot makes from now on is also added to `lines` as a driver script line
    // ("touch down X Y", exact to the float), so that the run can be played again without the
    // bot; null stops it. `lines` must outlive the recording.
    void recordTo(std::vector<std::string>* lines) { record_ = lines; }

    // What the bot has done so far (tests and the driver's dump read it).
    struct Stats {
        int moves = 0;
        int taps = 0;
        int specialAttacks = 0;
    };
    const Stats& stats() const { return stats_; }

    // The running scene's battle layer, or null.
    static GamePlayerLayer* findBattle();

private:
    // A thing to keep away from: its box now and its motion per step.
    struct Threat {
        s2d::Rect box;
        s2d::Vec2 velocity;
    };

    // The touch itself, and its line in the recording.
    void touch(const char* kind, const s2d::Vec2& at);
    void lift(const s2d::Vec2& at);
    void press(const s2d::Vec2& at);
    void tap(const s2d::Vec2& at);
    // Steers the plane of `battle` by one finger move.
    void steer(GamePlayerLayer* battle);
    // Where the plane wants to be: under its target, or at an item within reach.
    s2d::Vec2 goal(GamePlayerLayer* battle, const s2d::Vec2& plane) const;
    // Motions of the enemy bullets and bodies, from where they were one step ago.
    void gatherThreats(GamePlayerLayer* battle);
    // How bad a move of `velocity` per step is for a plane box `box`: the sooner a contact,
    // the worse.
    float danger(const s2d::Rect& box, const s2d::Vec2& velocity) const;

    // Frames before a special-attack press is tried again.
    static constexpr int kSkillRetryFrames = 180;

    bool enabled_ = false;
    bool hunting_ = true;
    int skillCooldown_ = 0;
    bool fingerDown_ = false;
    s2d::Vec2 finger_;
    const GamePlayerLayer* battle_ = nullptr;  // the battle the memory below belongs to
    std::map<const s2d::Node*, s2d::Vec2> lastSeen_;
    std::vector<Threat> threats_;
    Stats stats_;
    std::vector<std::string>* record_ = nullptr;
};

}  // namespace headless
