/*
 * Holds the frames, delay and loop count that Animate reads while playing. Values given at
 * creation pass through the same setters as later changes, so a negative delay or zero loops is
 * corrected either way.
 */
#include "scene2d/actions/Animation.h"

#include "scene2d/core/Log.h"

namespace s2d {

Animation* Animation::create() {
    return createAutoreleased<Animation>();
}

Animation* Animation::create(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                             unsigned loops) {
    return createAutoreleased<Animation>(frames, delayPerUnit, loops);
}

bool Animation::init(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops) {
    for (SpriteFrame* f : frames) addSpriteFrame(f);
    setDelayPerUnit(delayPerUnit);
    setLoops(loops);
    return true;
}

Animation* Animation::clone() const {
    // The vector copy holds its own references to the same frames, so adding a frame to either
    // animation leaves the other's list alone.
    Animation* copy = Animation::create();
    copy->frames_ = frames_;
    copy->delay_ = delay_;
    copy->loops_ = loops_;
    copy->restoreOriginal_ = restoreOriginal_;
    return copy;
}

// An Animate already created keeps its old duration, so a frame added now does not lengthen its
// run.
void Animation::addSpriteFrame(SpriteFrame* frame) {
    assertLog(frame != nullptr,
              "Animation: a null sprite frame (missing from the cache?) is skipped");
    if (frame) frames_.emplace_back(frame);
}

void Animation::setDelayPerUnit(float seconds) {
    assertLog(seconds >= 0, "Animation: a frame delay must not be negative; 0 is used");
    delay_ = seconds >= 0 ? seconds : 0;
}

void Animation::setLoops(unsigned loops) {
    assertLog(loops >= 1, "Animation: loops must be at least 1; 1 is used");
    loops_ = loops >= 1 ? loops : 1;
}

float Animation::getDuration() const {
    // For example, 4 frames at 0.5 s with 2 loops last 4 s; no frames give 0.
    return static_cast<float>(static_cast<double>(delay_) * static_cast<double>(frames_.size()) *
                              loops_);
}

}  // namespace s2d
