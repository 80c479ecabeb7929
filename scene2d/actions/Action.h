#pragma once
// Base classes of actions and the action manager. Every concrete action (moves, Bézier,
// scale, rotate, fade, tint, delay, sequence, spawn, repeat, call-backs, show/hide,
// remove-self, easings) lives beside this header.
//
// Time advances by exactly 1/60 s per logic step. Actions are Refs; runAction retains.
#include <cstdint>

#include "scene2d/core/Ref.h"

namespace s2d {

class Node;

class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;
    // Called when the action starts on `target`.
    virtual void startWithTarget(Node* target);
    // Called when the action is removed (finished or stopped).
    virtual void stop();
    // One step of `dt` seconds.
    virtual void step(float dt) = 0;
    virtual bool isDone() const = 0;
    // A fresh copy with the same parameters, not started (sequences and repeats reuse it).
    virtual Action* clone() const = 0;
    Node* getTarget() const { return target_; }
    Node* getOriginalTarget() const { return originalTarget_; }
    int getTag() const { return tag_; }
    void setTag(int t) { tag_ = t; }

protected:
    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = kInvalidTag;
};

// Actions with a duration, driven by update(t) with t in [0, 1].
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void setDuration(float d) { duration_ = d; }
    // The same motion played backwards, where the action has one (else null).
    virtual FiniteTimeAction* reverse() const { return nullptr; }
    FiniteTimeAction* clone() const override = 0;
    // The eased progress t in [0, 1].
    virtual void update(float t) = 0;

protected:
    float duration_ = 0;
};

}  // namespace s2d
