/*
 * Runs a fade between two scenes as a scene of its own. The director first offers the outgoing
 * scene through adoptOutgoingScene; onEnter then blocks touches and starts the incoming scene, and
 * update counts steps until it asks the director to replace the transition. onExit restores
 * touches, ends the outgoing scene and either completes or undoes the incoming one, depending on
 * finished_.
 */
#include "scene2d/nodes/TransitionFade.h"

#include <algorithm>

#include "scene2d/core/Log.h"
#include "scene2d/runtime/Director.h"
#include "scene2d/runtime/RenderUtil.h"
#include "scene2d/runtime/Scheduler.h"
#include "scene2d/runtime/TouchDispatcher.h"

namespace s2d {

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color) {
    if (!scene) {
        assertLog(false, "TransitionFade::create without an incoming scene");
        return nullptr;
    }
    auto* t = new (std::nothrow) TransitionFade();
    if (t && t->initWithDuration(duration, scene, color)) {
        t->autorelease();
        return t;
    }
    delete t;
    return nullptr;
}

TransitionFade::~TransitionFade() = default;

bool TransitionFade::initWithDuration(float duration, Scene* scene, const Color3B& color) {
    if (!Scene::init()) return false;
    inScene_ = scene;
    fadeColor_ = color;
    // At least one step, so a zero duration still ends and getCoverOpacity never divides by zero.
    totalSteps_ = std::max(1, Scheduler::secondsToSteps(duration));
    return true;
}

bool TransitionFade::adoptOutgoingScene(Scene* outgoing) {
    // When both scenes are the same, none is kept as outgoing, or onExit would shut down the scene
    // being shown.
    outScene_ = outgoing == inScene_.get() ? nullptr : outgoing;
    return true;
}

void TransitionFade::onEnter() {
    Scene::onEnter();
    Director::getInstance()->getTouchDispatcher()->setDispatchEvents(false);
    elapsedSteps_ = 0;
    finished_ = false;
    if (outScene_) outScene_->onExitTransitionDidStart();
    if (!inScene_->isRunning()) inScene_->onEnter();
    scheduleUpdate();
}

void TransitionFade::update(float) {
    if (finished_) return;
    if (++elapsedSteps_ < totalSteps_) return;
    // Set before replaceScene, because onExit reads it to tell a completed fade from an
    // interrupted one.
    finished_ = true;
    unscheduleUpdate();
    Director::getInstance()->replaceScene(inScene_.get());
}

void TransitionFade::onExit() {
    Scene::onExit();
    Director::getInstance()->getTouchDispatcher()->setDispatchEvents(true);
    if (outScene_) {
        outScene_->onExit();
        outScene_->cleanup();
        outScene_.reset();
    }
    if (finished_) {
        inScene_->onEnterTransitionDidFinish();
    } else if (inScene_->isRunning()) {
        // Replaced before the end: the incoming scene never became the running one.
        inScene_->onExit();
        inScene_->cleanup();
    }
}

// With 18 steps the opacity is 85 at step 3, 255 at step 9, 170 at step 12 and 0 at step 18. With
// a single step, half is 0 and the cover starts at 255.
uint8_t TransitionFade::getCoverOpacity() const {
    int half = totalSteps_ / 2;
    int n = std::min(elapsedSteps_, totalSteps_);
    if (n <= half) return half > 0 ? static_cast<uint8_t>(255 * n / half) : 255;
    return static_cast<uint8_t>(255 * (totalSteps_ - n) / (totalSteps_ - half));
}

void TransitionFade::visit(RenderContext& ctx, const AffineTransform& parentToWorld,
                           uint8_t parentOpacity) {
    if (!visible_) return;
    // The outgoing scene until the colour covers everything, then the incoming one.
    Scene* shown = elapsedSteps_ >= totalSteps_ / 2 ? inScene_.get() : outScene_.get();
    // Without an outgoing scene the first half draws only the cover.
    if (shown) shown->visit(ctx, parentToWorld, parentOpacity);
    Color4B cover(fadeColor_.r, fadeColor_.g, fadeColor_.b, getCoverOpacity());
    drawQuad(ctx, 0, parentToWorld, Rect(Vec2(), contentSize_), fullQuadUV(), cover);
}

}  // namespace s2d
