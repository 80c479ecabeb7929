/*
 * Keeps one process-wide map from names to animations, each held by a reference until it is
 * replaced, removed or cleared.
 */
#include "scene2d/actions/AnimationCache.h"

#include "scene2d/core/Log.h"

namespace s2d {

AnimationCache& AnimationCache::instance() {
    // Never destroyed: frames and textures must not be released after the renderer is gone.
    static AnimationCache* cache = new AnimationCache();
    return *cache;
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    assertLog(animation != nullptr, "AnimationCache::addAnimation(\"" + name + "\") got null");
    if (!animation) return;
    // Storing under an existing name drops the cache's reference to the earlier animation.
    animations_[name] = RefPtr<Animation>(animation);
}

// The pointer is borrowed: a caller that needs it beyond a removal must retain it.
Animation* AnimationCache::getAnimation(const std::string& name) const {
    auto it = animations_.find(name);
    return it == animations_.end() ? nullptr : it->second.get();
}

void AnimationCache::removeAnimation(const std::string& name) {
    animations_.erase(name);
}

void AnimationCache::removeAllAnimations() {
    animations_.clear();
}

}  // namespace s2d
