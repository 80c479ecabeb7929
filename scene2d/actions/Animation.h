#pragma once
// A frame-by-frame animation: sprite frames shown in turn, each for the same delay (seconds),
// played `loops` times. Data only; Animate plays it on a sprite. Frames are retained.
#include <vector>

#include "scene2d/core/Ref.h"
#include "scene2d/nodes/SpriteFrame.h"

namespace s2d {

class Animation : public Ref {
public:
    // An empty animation (frames are added later).
    static Animation* create();
    // Null frames are skipped (assertion log). `loops` >= 1 (0 becomes 1, logged).
    static Animation* create(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                             unsigned loops = 1);
    bool init() { return true; }
    bool init(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops);

    // A copy sharing the frames.
    Animation* clone() const;

    void addSpriteFrame(SpriteFrame* frame);
    const std::vector<RefPtr<SpriteFrame>>& getFrames() const { return frames_; }
    std::size_t getFrameCount() const { return frames_.size(); }

    // Seconds each frame is shown (a negative delay is a mistake and becomes 0).
    float getDelayPerUnit() const { return delay_; }
    void setDelayPerUnit(float seconds);
    unsigned getLoops() const { return loops_; }
    void setLoops(unsigned loops);
    // When set, the sprite shows the frame it had before once the animation stops.
    bool getRestoreOriginalFrame() const { return restoreOriginal_; }
    void setRestoreOriginalFrame(bool restore) { restoreOriginal_ = restore; }

    // Seconds for all loops: frames x delay x loops.
    float getDuration() const;

private:
    std::vector<RefPtr<SpriteFrame>> frames_;
    float delay_ = 0;
    unsigned loops_ = 1;
    bool restoreOriginal_ = false;
};

}  // namespace s2d
