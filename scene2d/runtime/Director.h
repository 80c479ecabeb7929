#pragma once
// The director: runs one scene at a time and drives the fixed-step frame loop.
//
// Each logic step (1/60 s): queued input is dispatched, async texture completions and the
// animation-data completions of unreadable files are delivered, the scheduler runs (unless the
// director is paused), the action manager advances every running action by exactly the interval
// (unless paused), a pending scene change takes effect, and the autorelease pool is drained.
// Rendering is separate (render()).
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "scene2d/core/Geometry.h"

namespace s2d {

class ActionManager;
class KeypadDispatcher;
class Node;
class Renderer;
class Scene;
class Scheduler;
class TouchDispatcher;

enum class ResolutionPolicy { ShowAll };

// Input a host queues for the next step.
enum class InputKind {
    TouchBegan,
    TouchMoved,
    TouchEnded,
    TouchCancelled,
    KeyBack,
    KeyMenu,
    KeyLeft,
    KeyRight,
    KeyUp,
    KeyDown,
    KeyConfirm
};

// What the renderer needs while the tree is visited.
struct RenderContext {
    Renderer* renderer = nullptr;
};

class Director {
public:
    static Director* getInstance();

    // The first scene; later changes go through replaceScene.
    void runWithScene(Scene* scene);
    // Replaces the running scene at the end of the current step (the old one exits and is
    // released). A transition scene (TransitionFade) may be passed.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const;
    // True while a scene change is waiting for the end of the step.
    bool hasPendingScene() const;

    // Pausing stops the scheduler and actions; input is still dispatched.
    void pause();
    void resume();
    bool isPaused() const;
    // Ends the program: the host's loop stops after the current step.
    void end();
    bool isEnded() const;

    void setAnimationInterval(double seconds);
    double getAnimationInterval() const;
    // The frame loop (the host stops stepping while stopped).
    void stopAnimation();
    void startAnimation();
    bool isAnimating() const;
    void setDisplayStats(bool on);
    bool isDisplayStats() const;

    // The window's drawable size in pixels.
    void setFrameSize(const Size& pixels);
    Size getFrameSize() const;
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    // The design size (480 x 800 for the game).
    Size getWinSize() const;
    Size getVisibleSize() const { return getWinSize(); }
    // Where the design area lies in the window, in pixels (origin top-left), uniformly scaled
    // and centred with borders (show-all).
    Rect getViewportRect() const;
    // Window pixel (origin top-left) to design point (origin bottom-left).
    Vec2 convertToDesign(const Vec2& windowPixel) const;

    // Queues input for the start of the next step (main thread). Touch points in design
    // points (origin bottom-left); `id` is the finger; both are ignored for keys.
    void queueInput(InputKind kind, int id = 0, const Vec2& designPoint = Vec2());

    // The length of one logic step in seconds (always 1/60: logic is fixed-step; the
    // animation interval only paces the host's rendering).
    static constexpr float kStepSeconds = 1.0f / 60.0f;
    // One fixed logic step; it ends with the settings store's coalesce point.
    void step();
    // Draws the running scene (and a transition) with the renderer, then the keyboard focus.
    void render(Renderer& renderer);
    // Logic steps since the process began.
    uint64_t getTotalFrames() const;

    Scheduler* getScheduler() const;
    ActionManager* getActionManager() const;
    TouchDispatcher* getTouchDispatcher() const;
    KeypadDispatcher* getKeypadDispatcher() const;

    // Drops the running scene and every piece of state (tests; the next run starts clean).
    void reset();

private:
    Director();
    ~Director();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace s2d
