#pragma once
// One finger. Locations are in design points (origin bottom-left).
#include "scene2d/core/Geometry.h"
#include "scene2d/core/Ref.h"

namespace s2d {

class Touch : public Ref {
public:
    static Touch* create(int id, const Vec2& location);
    int getID() const { return id_; }
    const Vec2& getLocation() const { return location_; }
    const Vec2& getPreviousLocation() const { return previous_; }
    const Vec2& getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }
    // Moves the finger; the old location becomes the previous one.
    void moveTo(const Vec2& location);

private:
    Touch() = default;
    int id_ = 0;
    Vec2 location_, previous_, start_;
};

// Receives one finger from began to ended / cancelled. A handler that returns false from
// onTouchBegan does not get that finger's later events.
class TouchDelegate {
public:
    virtual ~TouchDelegate() = default;
    virtual bool onTouchBegan(Touch* touch) = 0;
    virtual void onTouchMoved(Touch* /*touch*/) {}
    virtual void onTouchEnded(Touch* /*touch*/) {}
    virtual void onTouchCancelled(Touch* touch) { onTouchEnded(touch); }
};

// The four ways the focus moves (arrow keys, a d-pad, a stick).
enum class KeyDirection { Left, Right, Up, Down };

class KeypadDelegate {
public:
    virtual ~KeypadDelegate() = default;
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}
    // A direction key, before the focus moves: true keeps the focus where it is (the screen
    // used the key itself, as a selection screen turns its strip). Only delegates inside the
    // screen that has the focus are asked.
    virtual bool keyDirectionClicked(KeyDirection /*direction*/) { return false; }
    // The confirm key when there is no button to press (a banner that any key skips).
    virtual void keyConfirmClicked() {}
};

}  // namespace s2d
