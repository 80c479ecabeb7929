/*
 * Holds the state of the frame loop in one Impl and applies requests at fixed points of step().
 * Input and scene changes are only recorded when asked for: queueInput() fills a queue that the
 * next step dispatches first, and replaceScene() keeps a retained scene that takes over after the
 * scheduler and the actions have run. The end, animation, stats and interval setters just store
 * values for the host to read. render() draws the running scene without advancing anything, and
 * reset() tears the state down to its defaults.
 */
#include "scene2d/runtime/Director.h"

#include <algorithm>

#include "scene2d/assets/ArmatureData.h"
#include "scene2d/assets/TextureCache.h"
#include "scene2d/backend/Backend.h"
#include "scene2d/core/Log.h"
#include "scene2d/core/Ref.h"
#include "scene2d/nodes/Scene.h"
#include "scene2d/runtime/ActionManager.h"
#include "scene2d/runtime/KeypadDispatcher.h"
#include "scene2d/runtime/Scheduler.h"
#include "scene2d/runtime/TouchDispatcher.h"
#include "scene2d/services/Settings.h"

namespace s2d {

namespace {
// Used by the initial state and by reset(), so both start from the same sizes.
constexpr float kDefaultWidth = 480, kDefaultHeight = 800;
}

struct Director::Impl {
    Scheduler scheduler;
    ActionManager actions;
    TouchDispatcher touches;
    KeypadDispatcher keypad;
    Scene* running = nullptr;  // retained
    Scene* pending = nullptr;  // retained
    bool paused = false;
    bool ended = false;
    bool animating = true;
    bool displayStats = false;
    double interval = 1.0 / 60.0;
    Size frameSize{kDefaultWidth, kDefaultHeight};
    Size designSize{kDefaultWidth, kDefaultHeight};
    uint64_t frames = 0;
    struct Input {
        InputKind kind;
        int id;
        Vec2 point;
    };
    std::vector<Input> queue;
    std::vector<Input> dispatching;  // swapped with queue each step (keeps both capacities)
};

Director* Director::getInstance() {
    // Never destroyed: nodes released during static destruction still find it.
    static Director* director = new Director();
    return director;
}

Director::Director() : impl_(new Impl) {}
Director::~Director() = default;

// Enters the scene at once, unlike replaceScene(), and tells it straight away that its transition
// has finished. With a scene already running it logs and falls back to a queued replacement.
void Director::runWithScene(Scene* scene) {
    if (!scene) {
        assertLog(false, "runWithScene(null)");
        return;
    }
    if (impl_->running) {
        assertLog(false, "runWithScene while a scene runs: use replaceScene");
        replaceScene(scene);
        return;
    }
    scene->retain();
    impl_->running = scene;
    scene->adoptOutgoingScene(nullptr);
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        assertLog(false, "replaceScene(null)");
        return;
    }
    // Retained before the earlier pending scene is released, so queueing the same scene twice
    // cannot free it in between. A replaced pending scene was not entered by the director and gets
    // no exit calls.
    scene->retain();
    if (impl_->pending) impl_->pending->release();
    impl_->pending = scene;
}

Scene* Director::getRunningScene() const {
    return impl_->running;
}
bool Director::hasPendingScene() const {
    return impl_->pending != nullptr;
}

void Director::pause() {
    impl_->paused = true;
}
void Director::resume() {
    impl_->paused = false;
}
bool Director::isPaused() const {
    return impl_->paused;
}
void Director::end() {
    impl_->ended = true;
}
bool Director::isEnded() const {
    return impl_->ended;
}

// Does not change the logic rate: step() advances by kStepSeconds whatever is set here.
void Director::setAnimationInterval(double seconds) {
    // Written as a negated comparison so that NaN is refused as well as zero and negative values.
    if (!(seconds > 0)) {
        assertLog(false, "the animation interval must be positive");
        return;
    }
    impl_->interval = seconds;
}
double Director::getAnimationInterval() const {
    return impl_->interval;
}
void Director::stopAnimation() {
    impl_->animating = false;
}
void Director::startAnimation() {
    impl_->animating = true;
}
bool Director::isAnimating() const {
    return impl_->animating;
}
void Director::setDisplayStats(bool on) {
    impl_->displayStats = on;
}
bool Director::isDisplayStats() const {
    return impl_->displayStats;
}

void Director::setFrameSize(const Size& pixels) {
    if (!(pixels.width > 0 && pixels.height > 0)) {
        assertLog(false, "the frame size must be positive");
        return;
    }
    impl_->frameSize = pixels;
}
Size Director::getFrameSize() const {
    return impl_->frameSize;
}

// The policy argument is not read, since ShowAll is the only value.
void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy) {
    if (!(width > 0 && height > 0)) {
        assertLog(false, "the design resolution must be positive");
        return;
    }
    impl_->designSize = Size(width, height);
}

Size Director::getWinSize() const {
    return impl_->designSize;
}

Rect Director::getViewportRect() const {
    const Size& f = impl_->frameSize;
    const Size& d = impl_->designSize;
    // The smaller ratio makes the whole design area fit. A 1080 x 1920 frame with a 480 x 800
    // design gives min(2.25, 2.4) = 2.25, so the area is 1080 x 1800 and starts at (0, 60), with
    // borders of 60 pixels above and below.
    float scale = std::min(f.width / d.width, f.height / d.height);
    float w = d.width * scale, h = d.height * scale;
    return Rect((f.width - w) * 0.5f, (f.height - h) * 0.5f, w, h);
}

// Removes the border offset, divides by the scale and flips y. With a 1080 x 1920 frame and a 480
// x 800 design, pixel (540, 960) becomes x = 540 / 2.25 = 240 and y = 800 - 900 / 2.25 = 400.
// Pixels in the borders give points outside the design area; nothing is clamped.
Vec2 Director::convertToDesign(const Vec2& windowPixel) const {
    Rect vp = getViewportRect();
    float scale = vp.size.width / impl_->designSize.width;
    return {(windowPixel.x - vp.origin.x) / scale,
            impl_->designSize.height - (windowPixel.y - vp.origin.y) / scale};
}

void Director::queueInput(InputKind kind, int id, const Vec2& designPoint) {
    impl_->queue.push_back({kind, id, designPoint});
}

void Director::step() {
    Impl& m = *impl_;
    // Input queued by a handler lands in the other vector, so it waits for the next step and
    // cannot invalidate this loop.
    m.dispatching.swap(m.queue);
    for (const Impl::Input& in : m.dispatching) {
        switch (in.kind) {
            case InputKind::TouchBegan:
                m.touches.touchBegan(in.id, in.point);
                break;
            case InputKind::TouchMoved:
                m.touches.touchMoved(in.id, in.point);
                break;
            case InputKind::TouchEnded:
                m.touches.touchEnded(in.id, in.point);
                break;
            case InputKind::TouchCancelled:
                m.touches.touchCancelled(in.id, in.point);
                break;
            case InputKind::KeyBack:
                m.keypad.keyBack();
                break;
            case InputKind::KeyMenu:
                m.keypad.keyMenu();
                break;
            case InputKind::KeyLeft:
                m.keypad.keyDirection(KeyDirection::Left);
                break;
            case InputKind::KeyRight:
                m.keypad.keyDirection(KeyDirection::Right);
                break;
            case InputKind::KeyUp:
                m.keypad.keyDirection(KeyDirection::Up);
                break;
            case InputKind::KeyDown:
                m.keypad.keyDirection(KeyDirection::Down);
                break;
            case InputKind::KeyConfirm:
                m.keypad.keyConfirm();
                break;
        }
    }
    m.dispatching.clear();

    // Completions are delivered while paused too; only the scheduler and the actions stop.
    TextureCache::instance().processAsyncCompletions();
    ArmatureDataManager::instance().processPendingCompletions();

    if (!m.paused) {
        m.scheduler.update(kStepSeconds);
        m.actions.update(kStepSeconds);
    }

    if (m.pending) {
        Scene* next = m.pending;
        // Cleared before any scene call-back runs, so a replaceScene() made from one of them is
        // kept for the next step.
        m.pending = nullptr;
        Scene* old = m.running;
        m.running = next;  // `next` keeps the reference pending held
        // A scene that returns true has taken charge of the old one, so the exit calls are skipped
        // here. The director's own reference to the old scene is dropped either way.
        bool adopted = next->adoptOutgoingScene(old);
        if (old && old != next) {
            if (!adopted) {
                old->onExitTransitionDidStart();
                old->onExit();
                old->cleanup();
            }
            old->release();
        } else if (old == next) {
            old->release();  // replaced by itself: nothing to do but drop the extra reference
        }
        // A transition's incoming scene is already running when it takes over.
        if (!next->isRunning()) {
            next->onEnter();
            next->onEnterTransitionDidFinish();
        }
    }

    // Comes after the scene change, so objects autoreleased by the exit and enter call-backs go in
    // the same step.
    AutoreleasePool::instance().drain();
    // The frame's settings changes go to the writer in one piece.
    Settings::instance().endOfFrame();
    // Refreshed last, against the scene that now runs.
    m.keypad.focus().update();
    ++m.frames;
}

// beginFrame() and endFrame() are paired even when no scene runs, so the renderer still gets a
// complete frame.
void Director::render(Renderer& renderer) {
    renderer.beginFrame(getViewportRect(), impl_->designSize);
    if (impl_->running) {
        RenderContext ctx;
        ctx.renderer = &renderer;
        impl_->running->visit(ctx, AffineTransform::identity(), 255);
        impl_->keypad.focus().draw(ctx);
    }
    renderer.endFrame();
}

uint64_t Director::getTotalFrames() const {
    return impl_->frames;
}

Scheduler* Director::getScheduler() const {
    return &impl_->scheduler;
}
ActionManager* Director::getActionManager() const {
    return &impl_->actions;
}
TouchDispatcher* Director::getTouchDispatcher() const {
    return &impl_->touches;
}
KeypadDispatcher* Director::getKeypadDispatcher() const {
    return &impl_->keypad;
}

void Director::reset() {
    Impl& m = *impl_;
    if (m.pending) {
        Scene* p = m.pending;
        m.pending = nullptr;
        p->release();
    }
    if (Scene* old = m.running) {
        // Cleared before the exit calls, so getRunningScene() already returns null inside them.
        m.running = nullptr;
        old->onExitTransitionDidStart();
        old->onExit();
        old->cleanup();
        old->release();
    }
    // Emptied after the scene has exited, which also discards input queued by its exit call-backs.
    m.queue.clear();
    m.scheduler.unscheduleAll();
    m.actions.removeAllActions();
    m.touches.removeAllDelegates();
    m.keypad.removeAllDelegates();
    m.keypad.focus().reset();
    // Fingers still down end without handlers.
    for (int guard = 0; m.touches.activeTouchCount() > 0 && guard < 64; ++guard)
        m.touches.touchCancelled(m.touches.firstActiveTouchId(), Vec2());
    m.touches.setDispatchEvents(true);
    // Objects released by the drain may autorelease others: drain until empty.
    for (int guard = 0; AutoreleasePool::instance().size() > 0 && guard < 16; ++guard)
        AutoreleasePool::instance().drain();
    // Repeated because destructors run by the drain may have scheduled call-backs or started
    // actions again.
    m.scheduler.unscheduleAll();
    m.actions.removeAllActions();
    m.paused = false;
    m.ended = false;
    m.animating = true;
    m.displayStats = false;
    m.interval = 1.0 / 60.0;
    m.frameSize = Size(kDefaultWidth, kDefaultHeight);
    m.designSize = Size(kDefaultWidth, kDefaultHeight);
    m.frames = 0;
}

}  // namespace s2d
