#pragma once
// The boss health bar of the battle: a back picture and two horizontal bars over it. The upper
// bar shows the boss's upper half of health, the lower bar its lower half, so the bar empties
// twice. Built hidden at battle set-up, sliding from y = 900 to y = 735 over the first 6 s;
// shown while a boss is present. The three nodes are children of the battle layer (not owned
// here). Main thread only.
namespace s2d {
class Node;
class ProgressTimer;
class Sprite;
}  // namespace s2d

class BossBar {
public:
    static constexpr float kX = 242;
    static constexpr float kStartY = 900;
    static constexpr float kSlideY = -165;  // over kSlideSeconds, to rest at y = 735
    static constexpr float kSlideSeconds = 6;
    static constexpr int kZBack = 4998;
    static constexpr int kZBars = 4999;

    // Adds the back picture and the two bars to `parent`, hidden, at 100 %, and starts their
    // slide. Missing pictures leave the matching node out (logged).
    void build(s2d::Node* parent);
    // Makes the three nodes visible.
    void show();
    // One update for a boss at `hp` of `hpMax` (see percentagesFor).
    void update(int hp, int hpMax);
    // The boss died: hides the back, sets both bars to 100 % and hides them.
    void hideAndReset();

    // The percentages for a boss at `hp` of `hpMax`, with half = hpMax / 2 (integer quotient):
    // below half the upper bar is 0 and the lower hp / half x 100; otherwise the upper is
    // (hp - half) / half x 100 and the lower keeps `lower` (100 until the boss first drops
    // below half). A half of 0 gives 0 for the bar it divides.
    static void percentagesFor(int hp, int hpMax, float& upper, float& lower);

    // Transient pointers: null before build.
    s2d::Sprite* getBack() const { return back; }
    s2d::ProgressTimer* getLower() const { return lower; }
    s2d::ProgressTimer* getUpper() const { return upper; }

private:
    s2d::Sprite* back = nullptr;
    s2d::ProgressTimer* lower = nullptr;
    s2d::ProgressTimer* upper = nullptr;
};
