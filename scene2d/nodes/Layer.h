#pragma once
// A full-screen node that can take touches, the back / menu keys and the accelerometer.
//
// Touches: setTouchEnabled(true) registers the layer with the director's touch dispatcher
// (through registerWithTouchDispatcher) while it is running: on enter, and at once when
// enabled while running; it is unregistered on exit and when disabled. The same holds for
// the key pad. Content size is the design size; the origin sits at the position.
#include "scene2d/nodes/Node.h"
#include "scene2d/runtime/Touch.h"

namespace s2d {

class Layer : public Node, public TouchDelegate, public KeypadDelegate {
public:
    S2D_CREATE_FUNC(Layer)
    ~Layer() override;
    bool init() override;
    const char* className() const override { return "Layer"; }

    void onEnter() override;
    void onExit() override;

    void setTouchEnabled(bool on);
    bool isTouchEnabled() const { return touchEnabled_; }
    // Priority (lower first) and swallowing used by the default registration; changing them
    // while registered re-registers the layer.
    void setTouchPriority(int priority);
    int getTouchPriority() const { return touchPriority_; }
    void setSwallowsTouches(bool swallows);
    bool isSwallowsTouches() const { return swallowsTouches_; }
    // Default: a targeted handler with getTouchPriority() and isSwallowsTouches().
    virtual void registerWithTouchDispatcher();

    // TouchDelegate: by default a layer claims nothing.
    bool onTouchBegan(Touch* touch) override;

    void setKeypadEnabled(bool on);
    bool isKeypadEnabled() const { return keypadEnabled_; }

    // A focus scope: while it runs and is shown, the keyboard focus stays inside it (only
    // its menu items can be focused and pressed, only key pad delegates inside it see the
    // direction and confirm keys). Overlays that block what is under them are scopes.
    void setFocusScope(bool on) { focusScope_ = on; }
    bool isFocusScope() const { return focusScope_; }

    // The accelerometer: no host delivers readings yet; didAccelerate is the hook for one.
    void setAccelerometerEnabled(bool on) { accelerometerEnabled_ = on; }
    bool isAccelerometerEnabled() const { return accelerometerEnabled_; }
    // Acceleration in g along the device axes.
    virtual void didAccelerate(float x, float y, float z);

protected:
    void unregisterTouches();

    bool touchEnabled_ = false;
    bool touchRegistered_ = false;
    bool swallowsTouches_ = false;
    int touchPriority_ = 0;
    bool keypadEnabled_ = false;
    bool keypadRegistered_ = false;
    bool accelerometerEnabled_ = false;
    bool focusScope_ = false;
};

}  // namespace s2d
