/*
 * Maps an action's progress to a frame index and shows that frame on the sprite. The running time
 * is taken from the animation once, in init(), while frames, loops and delay are read again at
 * each update. startWithTarget() saves the displayed frame so that stop() can put it back.
 */
#include "scene2d/actions/Animate.h"

#include <cmath>

#include "scene2d/core/Log.h"
#include "scene2d/nodes/Sprite.h"

namespace s2d {

Animate* Animate::create(Animation* animation) {
    return createAutoreleased<Animate>(animation);
}

bool Animate::init(Animation* animation) {
    assertLog(animation != nullptr, "Animate::create needs an animation (missing from the cache?)");
    if (!animation) return false;
    animation_.reset(animation);
    return initWithDuration(animation->getDuration());
}

Animate* Animate::clone() const {
    // The animation is copied too, so changing the delay or loops of one does not affect the
    // other.
    return Animate::create(animation_->clone());
}

Animate* Animate::reverse() const {
    std::vector<SpriteFrame*> frames;
    const auto& own = animation_->getFrames();
    for (auto it = own.rbegin(); it != own.rend(); ++it) frames.push_back(it->get());
    Animation* reversed =
        Animation::create(frames, animation_->getDelayPerUnit(), animation_->getLoops());
    reversed->setRestoreOriginalFrame(animation_->getRestoreOriginalFrame());
    return Animate::create(reversed);
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    sprite_ = dynamic_cast<Sprite*>(target);
    assertLog(sprite_ != nullptr, "Animate runs on a Sprite; this target is not one");
    original_.reset(sprite_ ? sprite_->getDisplayFrame() : nullptr);
    // No index equals -1, so the first update() sets a frame even when the index is 0.
    shown_ = -1;
}

void Animate::stop() {
    // This must come before the base stop(), which clears target_; a second stop() therefore
    // restores nothing.
    if (target_ && sprite_ && animation_->getRestoreOriginalFrame() && original_) {
        sprite_->setDisplayFrame(original_.get());
    }
    sprite_ = nullptr;
    original_.reset();
    ActionInterval::stop();
}

void Animate::update(float t) {
    if (!target_ || !sprite_) return;
    const auto& frames = animation_->getFrames();
    if (frames.empty()) return;
    const long total = static_cast<long>(frames.size() * animation_->getLoops());
    long index = total - 1;
    const double delay = animation_->getDelayPerUnit();
    // At the end, or with a zero delay, the index stays at the last frame of the last loop.
    if (t < 1.0f && delay > 0) {
        // In seconds, with the same tolerance as the end of an action, so a frame change due
        // on a step happens on that step.
        const double seconds = t * static_cast<double>(duration_);
        // With 3 frames, 2 loops and a delay of 0.1, 0.35 s gives index 3 of 0 to 5, which the
        // modulo below turns into frame 0.
        index = static_cast<long>(std::floor((seconds + kTimeTolerance) / delay));
        index = index < 0 ? 0 : (index > total - 1 ? total - 1 : index);
    }
    if (index == shown_) return;
    shown_ = index;
    sprite_->setDisplayFrame(frames[static_cast<std::size_t>(index) % frames.size()].get());
}

}  // namespace s2d
