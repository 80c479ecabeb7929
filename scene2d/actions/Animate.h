#pragma once
// Plays an Animation on a Sprite target: frame i of the n x loops in turn is shown from
// i x delay seconds on; the last one stays when the action ends, unless the animation asks
// for the original frame back, which is then shown again when the action stops.
#include "scene2d/actions/ActionInterval.h"
#include "scene2d/actions/Animation.h"

namespace s2d {

class Sprite;

class Animate : public ActionInterval {
public:
    // Null animation (e.g. missing from the cache): null, with an assertion log.
    static Animate* create(Animation* animation);
    bool init(Animation* animation);

    Animate* clone() const override;
    // The frames in reverse order.
    Animate* reverse() const override;
    // A target that is not a Sprite is a mistake (assertion log): nothing is shown.
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    Animation* getAnimation() const { return animation_.get(); }

private:
    RefPtr<Animation> animation_;
    Sprite* sprite_ = nullptr;      // the target as a sprite, or null
    RefPtr<SpriteFrame> original_;  // the frame shown before the start
    long shown_ = -1;               // index (of n x loops) shown last
};

}  // namespace s2d
