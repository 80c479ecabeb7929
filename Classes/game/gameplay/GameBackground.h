#pragma once
// The battle's scrolling map: two copies of the stage's picture stacked and sliding down 5
// points per step, wrapping after one picture height, and shifted sideways against the plane by
// up to 20 points. The two sprites are children of the battle layer at z -10 (not owned here);
// the battle layer schedules the steps, so pausing it stops the scroll. Main thread only.
#include <string>

namespace s2d {
class Node;
class Sprite;
}  // namespace s2d

class GameBackground {
public:
    static constexpr int kZ = -10;
    static constexpr float kScrollStep = 5;  // points per step
    static constexpr int kMaxShift = 20;

    // The map picture of stage 1 ... 8; empty for any other stage.
    static std::string pictureForStage(int stage);

    // Builds the two copies on `parent` for a window `winWidth` wide. False (and nothing
    // built) when the stage has no picture or it cannot be made.
    bool build(s2d::Node* parent, int stage, float winWidth);
    // One scrolling step; `planeX` is the plane's x when `hasPlane`.
    void step(bool hasPlane, float planeX);
    // The finger lifted: the shift returns to 0 (the pictures follow on the next step).
    void resetShift() { bgShiftX = 0; }

    // The shift for a plane at `planeX` in a window `winWidth` wide, starting from `shift`:
    // outside the central band the distance beyond it, clamped to -20 ... 20; inside the band
    // `shift` unchanged.
    static int shiftFor(float planeX, float winWidth, int shift);

    // Transient pointers: null before build.
    s2d::Sprite* getLower() const { return bgLower; }
    s2d::Sprite* getUpper() const { return bgUpper; }
    float getHeight() const { return bgHeight; }
    float getScrollY() const { return bgScrollY; }
    int getX() const { return bgX; }
    int getShiftX() const { return bgShiftX; }

private:
    s2d::Sprite* bgLower = nullptr;
    s2d::Sprite* bgUpper = nullptr;
    float bgHeight = 0;
    float bgScrollY = 0;
    int bgX = 0;
    int bgShiftX = 0;
    float winWidth = 0;
};
