#pragma once
// The game's stock animations: the explosion, the menu's lens flare and three scale
// animations (a dialog's pop-in and two pulses). Stateless: the battle layer makes one per
// explosion, dialogs and screens use the shared one. Times in seconds. Main thread only.
#include <functional>

#include "scene2d/core/Geometry.h"
#include "scene2d/nodes/Node.h"

namespace s2d {
class Sprite;
}

class Effect : public s2d::Node {
public:
    // A new, autoreleased instance.
    S2D_CREATE_FUNC(Effect)
    // One process-wide instance, made on first use and never released.
    static Effect* sharedEffect();
    const char* className() const override { return "Effect"; }

    // Name of the explosion animation in the animation cache.
    static constexpr const char* kExplosionAnimation = "Explosion";
    // Z-order of an explosion in the node it is added to.
    static constexpr int kExplosionZ = 899;
    // Z-order of the flare in the node it is added to.
    static constexpr int kFlareZ = 10;
    // Length of the explosion: seven frames of 0.1 s.
    static constexpr float kExplosionSeconds = 0.7f;

    // Loads the explosion sheet and registers the seven-frame animation "Explosion" (0.1 s a
    // frame) in the animation cache. Run it before the first explode (a battle does when its
    // enemies are loaded).
    void sharedExplosion();
    // Adds an explosion to `node` at `point` (z 899, additive, scale 0.9); it plays once and
    // then leaves its parent. Returns the explosion sprite (owned by `node`); null for a null
    // node.
    s2d::Sprite* explode(s2d::Node* node, const s2d::Vec2& point);
    // The menu's lens flare on `node` (z 10): it sweeps in, turns and fades over 2.2 s, leaves
    // its parent and then calls `callback` (may be empty; the caller may start a new flare
    // from it). Returns the flare sprite (owned by `node`); null for a null node.
    s2d::Sprite* flareEffect(s2d::Node* node, std::function<void()> callback);
    // A dialog's pop-in: scale 1.0, the node's actions stopped, then 1.15 / 1.0 / 1.05 / 1.0
    // over 0.15 + 0.1 + 0.1 + 0.1 s.
    void scaleToAction(s2d::Node* node);
    // A pulse: scale 1.0, the node's actions stopped, then forever to 1.0 in 0.35 s and to 0.9
    // in 0.3 s.
    void scaleToActionForever(s2d::Node* node);
    // A pulse between two scales: scale a, the node's actions stopped, then forever to a in
    // 0.35 s and to b in 0.3 s.
    void scaleToActionForeverValue(s2d::Node* node, float a, float b);
    // `node` leaves its parent (its actions stop).
    void killSprite(s2d::Node* node);
};
