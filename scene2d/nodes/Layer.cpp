/*
 * Keeps a layer's touch and key pad registrations in step with whether it is enabled and running.
 * The enabled flags record what was asked for, the registered flags what the dispatchers currently
 * hold. Setters called before the layer runs only store the wish, and onEnter acts on it; onExit
 * removes the registrations but leaves the wishes, so entering again restores them.
 */
#include "scene2d/nodes/Layer.h"

#include "scene2d/runtime/Director.h"
#include "scene2d/runtime/KeypadDispatcher.h"
#include "scene2d/runtime/TouchDispatcher.h"

namespace s2d {

namespace {
TouchDispatcher* touchDispatcher() {
    return Director::getInstance()->getTouchDispatcher();
}
KeypadDispatcher* keypadDispatcher() {
    return Director::getInstance()->getKeypadDispatcher();
}
}  // namespace

Layer::~Layer() {
    // A layer that dies registered (it was never exited) must not be called any more.
    if (touchRegistered_) touchDispatcher()->removeDelegate(this);
    if (keypadRegistered_) keypadDispatcher()->removeDelegate(this);
}

bool Layer::init() {
    // With the anchor ignored for placement, the centred anchor set next does not shift the layer
    // away from its position.
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

// Priority and swallowing reach the dispatcher only through this call, so a later change needs a
// new registration. Callers set touchRegistered_ themselves; an override does not have to.
void Layer::registerWithTouchDispatcher() {
    touchDispatcher()->addTargetedDelegate(this, touchPriority_, swallowsTouches_);
}

// Does nothing when not registered, so onExit and the setters can call it freely.
void Layer::unregisterTouches() {
    if (!touchRegistered_) return;
    touchRegistered_ = false;
    touchDispatcher()->removeDelegate(this);
}

void Layer::onEnter() {
    if (touchEnabled_ && !touchRegistered_) {
        touchRegistered_ = true;
        registerWithTouchDispatcher();
    }
    if (keypadEnabled_ && !keypadRegistered_) {
        keypadRegistered_ = true;
        keypadDispatcher()->addDelegate(this);
    }
    Node::onEnter();
}

void Layer::onExit() {
    unregisterTouches();
    if (keypadRegistered_) {
        keypadRegistered_ = false;
        keypadDispatcher()->removeDelegate(this);
    }
    Node::onExit();
}

void Layer::setTouchEnabled(bool on) {
    if (touchEnabled_ == on) return;
    touchEnabled_ = on;
    if (!running_) return;
    if (on) {
        touchRegistered_ = true;
        registerWithTouchDispatcher();
    } else {
        unregisterTouches();
    }
}

void Layer::setTouchPriority(int priority) {
    if (touchPriority_ == priority) return;
    touchPriority_ = priority;
    if (touchRegistered_) {
        unregisterTouches();
        // unregisterTouches has just cleared the flag. Without setting it again, onExit and the
        // destructor would leave the layer in the dispatcher.
        touchRegistered_ = true;
        registerWithTouchDispatcher();
    }
}

void Layer::setSwallowsTouches(bool swallows) {
    if (swallowsTouches_ == swallows) return;
    swallowsTouches_ = swallows;
    if (touchRegistered_) {
        unregisterTouches();
        touchRegistered_ = true;
        registerWithTouchDispatcher();
    }
}

bool Layer::onTouchBegan(Touch*) {
    return false;
}

void Layer::setKeypadEnabled(bool on) {
    if (keypadEnabled_ == on) return;
    keypadEnabled_ = on;
    if (!running_) return;
    // The registered flag is tested in both directions, so the layer is neither added twice nor
    // removed when it was not added.
    if (on && !keypadRegistered_) {
        keypadRegistered_ = true;
        keypadDispatcher()->addDelegate(this);
    } else if (!on && keypadRegistered_) {
        keypadRegistered_ = false;
        keypadDispatcher()->removeDelegate(this);
    }
}

void Layer::didAccelerate(float, float, float) {}

}  // namespace s2d
