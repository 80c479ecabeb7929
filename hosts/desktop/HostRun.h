#pragma once
// One run of the game in an SDL window: SDL, the window and its renderer, the backend, the
// host bridge, the input, the recorder and the status file, brought up in start() and torn
// down in the right order. frame() is the one pass of the loop both hosts share: the
// desktop calls it in its blocking loop, the browser once per animation frame. Main thread
// only.
#include <cstdint>
#include <functional>
#include <memory>

#include "hosts/desktop/DesktopInput.h"
#include "hosts/desktop/DesktopOptions.h"
#include "hosts/desktop/FixedStepClock.h"
#include "hosts/desktop/FrameStats.h"

namespace s2d {
class Application;
namespace sdl {
class SdlRenderer;
class SdlWindow;
}  // namespace sdl
}  // namespace s2d
class DesktopBridge;
class InputRecorder;
class WindowMemory;

// Where the run happens: a desktop window, or a page's canvas (no quit, no window memory,
// no F11: the browser has its own fullscreen).
enum class HostKind { Desktop, Browser };

// The start-up failure when nothing names a display to show the window on.
constexpr const char* kNoDisplayMessage =
    "no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)";

// What a pass of the loop did, so that the caller knows how long it may sleep.
enum class FrameOutcome {
    Ended,    // the director ended or the window was closed: leave the loop
    Stopped,  // the director is not animating (in the background): nothing ran
    Idle,     // no step was due yet: nothing drawn (untilNextStep() says how long)
    Drawn,    // one or more steps ran and the frame was drawn
};

// A battle is being played: its scene runs with no overlay that takes the keys (pause menu,
// count-down, banner, result form). The keys and controllers steer and tap the battle's
// buttons then, and move the focus otherwise; the cursor hides then.
bool battleIsPlayed();

// Input straight to the director's dispatchers.
class DirectorSink : public InputSink {
public:
    void touchBegan(int id, const s2d::Vec2& p) override;
    void touchMoved(int id, const s2d::Vec2& p) override;
    void touchEnded(int id, const s2d::Vec2& p) override;
    void touchCancelled(int id, const s2d::Vec2& p) override;
    void keyBack() override;
    void keyMenu() override;
    void keyDirection(s2d::KeyDirection direction) override;
    void keyConfirm() override;
};

class HostRun {
public:
    // Logic steps are 1/60 s; at most this many run in one pass (a longer stall is dropped).
    static constexpr int kMaxStepsPerFrame = 5;

    explicit HostRun(const DesktopOptions& options, HostKind kind = HostKind::Desktop);
    ~HostRun();
    HostRun(const HostRun&) = delete;
    HostRun& operator=(const HostRun&) = delete;

    // SDL, the window, the backend and the application made by `makeApp` (called once the
    // backend and the director's frame size are set). False (and logged) when any fails.
    bool start(const std::function<std::unique_ptr<s2d::Application>()>& makeApp);
    // One pass: the events waiting, the logic steps due for the real time since the last
    // pass, and a drawing when a step ran.
    FrameOutcome frame();
    // Seconds until the next step is due (after an Idle pass).
    double untilNextStep() const;
    bool inBackground() const { return background_; }
    // The application going to the background (input cancelled, the game told) and back;
    // each does nothing when already there.
    void enterBackground();
    void enterForeground();
    // The window lost the keyboard focus but still shows: a battle pauses (its menu shows).
    void loseFocus();
    // The mouse cursor hides while a battle is played and shows everywhere else.
    void showCursorAsNeeded();
    // The renderer lost every texture: the SDL_Renderer made again when `remake` (a lost
    // WebGL context that came back), else kept (SDL_RENDER_DEVICE_RESET); then every texture
    // is reloaded and the game goes on. Returns the number of textures uploaded again.
    std::size_t renderReset(bool remake);
    DesktopBridge& bridge() { return *bridge_; }
    // Called before each logic step, after the held keys have moved their finger (the
    // browser page's autopilot).
    void setBeforeStep(std::function<void()> hook) { beforeStep_ = std::move(hook); }
    // --screenshot: `frames` steps, one drawing saved as a PNG. The exit status.
    int takeScreenshot();
    // The end of the run: the recording's last hash, the status file, the window size kept.
    void finish();

private:
    bool bringUp();
    // False when the window was closed.
    bool pollEvents();
    void handleWindowEvent(const SDL_WindowEvent& e);
    // One logic step.
    void stepOnce();
    // The frame drawn, and shown unless `present` is false.
    void draw(bool present = true);
    // Now on the performance counter, in seconds.
    static double seconds();
    void syncFrameSize();
    // F11: the other of full screen and window; the game stores the choice.
    void toggleFullscreen();
    void setFullscreen(bool on);
    void rememberWindowSize();
    void writeStatus();

    const DesktopOptions& options_;
    const HostKind kind_;
    bool sdlUp_ = false;
    bool backendUp_ = false;
    std::unique_ptr<s2d::sdl::SdlWindow> window_;
    s2d::sdl::SdlRenderer* renderer_ = nullptr;  // owned by the installed backend
    std::unique_ptr<DesktopBridge> bridge_;
    std::unique_ptr<s2d::Application> app_;
    DirectorSink directorSink_;
    std::unique_ptr<InputRecorder> recorder_;
    std::unique_ptr<FrameStats> frameStats_;  // with --frame-stats
    std::unique_ptr<DesktopInput> input_;
    bool background_ = false;
    int cursorShown_ = -1;  // SDL's last setting, -1 before the first
    uint64_t seed_ = 0;
    std::unique_ptr<WindowMemory> windowMemory_;
    int startWidth_ = 0, startHeight_ = 0;  // the windowed size at start and now
    int windowedWidth_ = 0, windowedHeight_ = 0;
    uint64_t steps_ = 0;
    int statusScene_ = -1;
    FixedStepClock clock_;
    uint64_t lastTick_ = 0;  // SDL's performance counter at the last pass
    bool ended_ = false;
    std::function<void()> beforeStep_;
};
