#pragma once
// Animations by name ("Explosion"), shared by the whole game; retained until removed. Main
// thread only. Lives for the whole process.
#include <map>
#include <string>

#include "scene2d/actions/Animation.h"

namespace s2d {

class AnimationCache {
public:
    static AnimationCache& instance();
    static AnimationCache* getInstance() { return &instance(); }

    // Adds or replaces; a null animation is a mistake (assertion log) and ignored.
    void addAnimation(Animation* animation, const std::string& name);
    // Null when no animation has that name (not retained for the caller).
    Animation* getAnimation(const std::string& name) const;
    void removeAnimation(const std::string& name);
    void removeAllAnimations();
    std::size_t size() const { return animations_.size(); }

private:
    AnimationCache() = default;
    std::map<std::string, RefPtr<Animation>> animations_;
};

}  // namespace s2d
