#include "hosts/desktop/HostRun.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <system_error>

#include <nlohmann/json.hpp>

#include "Classes/game/gameplay/GamePlayerLayer.h"
#include "hosts/ContentFolder.h"
#include "hosts/desktop/DesktopBridge.h"
#include "hosts/desktop/InputRecorder.h"
#include "hosts/desktop/SystemLanguage.h"
#include "hosts/desktop/WindowMemory.h"
#include "hosts/headless/Autopilot.h"
#include "hosts/headless/Driver.h"
#include "scene2d/assets/FileUtils.h"
#include "scene2d/assets/TextureCache.h"
#include "scene2d/backend/null/NullBackend.h"
#include "scene2d/backend/sdl/SdlBackend.h"
#include "scene2d/backend/sdl/SdlRenderer.h"
#include "scene2d/backend/sdl/SdlWindow.h"
#include "scene2d/core/Log.h"
#include "scene2d/core/Random.h"
#include "scene2d/nodes/Node.h"
#include "scene2d/nodes/Scene.h"
#include "scene2d/runtime/Application.h"
#include "scene2d/runtime/Director.h"
#include "scene2d/runtime/KeypadDispatcher.h"
#include "scene2d/runtime/TouchDispatcher.h"
#include "scene2d/services/AudioEngine.h"
#include "scene2d/services/Settings.h"

#include "Classes/engine/GameManager.h"
#include "Classes/game/constants/Language.h"
#include "Classes/platform/HostBridge.h"

namespace {

constexpr int kDesignWidth = 480;
constexpr int kDesignHeight = 800;
constexpr double kStepSeconds = 1.0 / 60.0;
// The status file is rewritten this often (logic steps), and whenever the scene changes.
constexpr uint64_t kStatusEverySteps = 10;
// A recording checks the state this often (logic steps), so a replay that goes astray says
// so within a second of game time.
constexpr uint64_t kCheckEverySteps = 60;
// The name of the installed menu entry (dist/org.velkarion.velkarion.desktop).
constexpr const char* kDesktopId = "org.velkarion.velkarion";
// The window's icon, in the content folder.
constexpr const char* kWindowIcon = "icons/velkarion-64.png";

// A start-up failure the player must see: one line on standard error.
void startFailure(const std::string& message) {
    std::fprintf(stderr, "velkarion: %s\n", message.c_str());
}

// SDL falls back to a driver without a screen when there is no display: the window would
// run where nobody sees it. Only a driver asked for by name (SDL_VIDEODRIVER, as tests and
// screenshots do) may be one of those.
bool windowCanBeSeen(std::string& why) {
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool invisible = driver && (SDL_strcasecmp(driver, "offscreen") == 0 ||
                                      SDL_strcasecmp(driver, "dummy") == 0);
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (!invisible || (asked && SDL_strcasecmp(asked, driver) == 0)) return true;
    why = kNoDisplayMessage;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* v = SDL_getenv(name);
        if (v && *v) why = std::string("cannot reach the display ") + name + "=" + v;
    }
    return false;
}

// --window, else the size the window was left at, else 480 x 800; the last two shrunk
// (keeping the shape) when the display is smaller.
void initialWindowSize(const DesktopOptions& o, const WindowMemory& memory, int& w, int& h) {
    if (o.windowWidth > 0 && o.windowHeight > 0) {
        w = o.windowWidth;
        h = o.windowHeight;
        return;
    }
    w = kDesignWidth;
    h = kDesignHeight;
    memory.load(w, h);
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0 &&
        (usable.w < w || usable.h < h)) {
        double s = std::min(static_cast<double>(usable.w) / w, static_cast<double>(usable.h) / h);
        w = std::max(1, static_cast<int>(w * s));
        h = std::max(1, static_cast<int>(h * s));
    }
}

void collectTags(const s2d::Node* node, std::set<int>& tags) {
    tags.insert(node->getTag());
    for (const s2d::Node* child : node->getChildren()) collectTags(child, tags);
}

}  // namespace

bool battleIsPlayed() {
    if (GameManager::sharedGameManager()->getCurrentScene() != SCENE_GAME) return false;
    // Asked for every event and step: the battle's own few children, not a walk of its field.
    const GamePlayerLayer* battle = headless::Autopilot::findBattle();
    return battle && !battle->isHeldByMenu() && !battle->getChildByTag(GamePlayerLayer::kTagResult);
}

void DirectorSink::touchBegan(int id, const s2d::Vec2& p) {
    s2d::Director::getInstance()->getTouchDispatcher()->touchBegan(id, p);
}
void DirectorSink::touchMoved(int id, const s2d::Vec2& p) {
    s2d::Director::getInstance()->getTouchDispatcher()->touchMoved(id, p);
}
void DirectorSink::touchEnded(int id, const s2d::Vec2& p) {
    s2d::Director::getInstance()->getTouchDispatcher()->touchEnded(id, p);
}
void DirectorSink::touchCancelled(int id, const s2d::Vec2& p) {
    s2d::Director::getInstance()->getTouchDispatcher()->touchCancelled(id, p);
}
void DirectorSink::keyBack() {
    s2d::Director::getInstance()->getKeypadDispatcher()->keyBack();
}
void DirectorSink::keyMenu() {
    s2d::Director::getInstance()->getKeypadDispatcher()->keyMenu();
}
void DirectorSink::keyDirection(s2d::KeyDirection direction) {
    s2d::Director::getInstance()->getKeypadDispatcher()->keyDirection(direction);
}
void DirectorSink::keyConfirm() {
    s2d::Director::getInstance()->getKeypadDispatcher()->keyConfirm();
}

HostRun::HostRun(const DesktopOptions& options, HostKind kind)
    : options_(options), kind_(kind), clock_(kStepSeconds, kMaxStepsPerFrame) {}

HostRun::~HostRun() {
    // The scene tree (and its textures) goes while the renderer is still there; the
    // renderer goes before the window it draws into.
    input_.reset();
    recorder_.reset();
    bridge_.reset();
    if (backendUp_) s2d::Director::getInstance()->reset();
    app_.reset();
    if (backendUp_) s2d::installBackend(s2d::makeNullBackend());
    renderer_ = nullptr;
    window_.reset();
    if (sdlUp_) SDL_Quit();
}

bool HostRun::bringUp() {
    const ContentFolder content = ContentFolder::find(options_.resources);
    if (!content.found()) {
        startFailure(content.error());
        return false;
    }
    // One running copy per settings file: a second one says so and ends.
    const std::string settings =
        options_.settings.empty() ? s2d::Settings::defaultPath() : options_.settings;
    if (s2d::Settings::instance().open(settings) == s2d::Settings::OpenResult::InUse) {
        startFailure("the game is already running (its settings file " + settings +
                     " is in use); this copy ends");
        return false;
    }
    // The window manager matches the window to the menu entry (and its icon) by this name,
    // the desktop file's; the environment may still say otherwise.
    setenv("SDL_VIDEO_X11_WMCLASS", kDesktopId, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", kDesktopId, 0);
    SDL_SetHintWithPriority(SDL_HINT_APP_NAME, "Velkarion", SDL_HINT_DEFAULT);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        startFailure(std::string("no display to open the window on (") + SDL_GetError() + ")");
        return false;
    }
    sdlUp_ = true;
    std::string why;
    if (!windowCanBeSeen(why)) {
        startFailure(why);
        return false;
    }
    // Without controllers there is just no vibration.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        s2d::log("no game controllers: %s", SDL_GetError());

    s2d::FileUtils::instance().setSearchPaths({content.path});
    // The game speaks the system's language unless the player chose one (--language too).
    nativeSetSystemLanguage(nullptr, nullptr, systemLanguage());
    if (!options_.language.empty() && !Language::instance().choose(options_.language)) {
        std::string have;
        for (const std::string& code : Language::instance().available())
            have += (have.empty() ? "" : " ") + code;
        startFailure("--language " + options_.language + ": the content has no such language (" +
                     have + ")");
        return false;
    }
    seed_ =
        options_.hasSeed
            ? options_.seed
            : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    s2d::setRandomSeed(seed_);

    int w = kDesignWidth, h = kDesignHeight;
    // A page's canvas takes the size its style gives it.
    if (kind_ == HostKind::Desktop) {
        windowMemory_ = std::make_unique<WindowMemory>(
            WindowMemory::forSettings(s2d::Settings::instance().path()));
        initialWindowSize(options_, *windowMemory_, w, h);
    }
    window_ = s2d::sdl::SdlWindow::open("Velkarion", w, h, true);
    if (!window_) return false;
    // A page's icons are the page's (its manifest), not the canvas's.
    if (kind_ == HostKind::Desktop) window_->setIcon(content.path + "/" + kWindowIcon);
    s2d::Size opened = window_->windowSize();
    startWidth_ = windowedWidth_ = static_cast<int>(opened.width);
    startHeight_ = windowedHeight_ = static_cast<int>(opened.height);
    s2d::Backend backend = s2d::sdl::makeDesktopBackend(*window_);
    renderer_ = static_cast<s2d::sdl::SdlRenderer*>(backend.renderer.get());
    s2d::installBackend(std::move(backend));
    backendUp_ = true;
    syncFrameSize();

    bridge_ = std::make_unique<DesktopBridge>(options_.sound, kind_ == HostKind::Desktop);
    if (kind_ == HostKind::Desktop)
        bridge_->setFullScreenHandler([this](bool on) { setFullscreen(on); });
    InputSink* sink = &directorSink_;
    if (!options_.record.empty()) {
        recorder_ = std::make_unique<InputRecorder>(directorSink_, options_.record);
        sink = recorder_.get();
    }
    s2d::sdl::SdlWindow* win = window_.get();
    input_ = std::make_unique<DesktopInput>(
        *sink,
        [win](const s2d::Vec2& p) {
            return s2d::Director::getInstance()->convertToDesign(win->toPixels(p));
        },
        [win]() { return win->windowSize(); });
    input_->setBattleCheck(battleIsPlayed);
    return true;
}

void HostRun::toggleFullscreen() {
    const bool full = (SDL_GetWindowFlags(window_->window()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    setFullscreen(!full);
    if (recorder_) recorder_->fullScreenChanged(!full);
    nativeFullScreenChanged(nullptr, nullptr, !full);
}

void HostRun::setFullscreen(bool on) {
    SDL_Window* w = window_->window();
    if (SDL_SetWindowFullscreen(w, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        s2d::logLevel(s2d::LogLevel::Warning, "cannot switch full screen: %s", SDL_GetError());
    syncFrameSize();
}

// The windowed size, as the player leaves it (fullscreen and maximised sizes are not kept).
void HostRun::rememberWindowSize() {
    Uint32 flags = SDL_GetWindowFlags(window_->window());
    if (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) return;
    s2d::Size size = window_->windowSize();
    windowedWidth_ = static_cast<int>(size.width);
    windowedHeight_ = static_cast<int>(size.height);
}

void HostRun::writeStatus() {
    const s2d::Scene* scene = s2d::Director::getInstance()->getRunningScene();
    std::set<int> tags;
    if (scene) collectTags(scene, tags);
    nlohmann::json status = {{"steps", steps_},
                             {"scene", GameManager::sharedGameManager()->getCurrentScene()},
                             {"background", background_},
                             {"cursor", SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE},
                             {"music", s2d::AudioEngine::instance().isBackgroundMusicPlaying()},
                             {"tags", tags}};
    // Written aside and renamed, so a reader never sees half a file.
    std::string part = options_.status + ".part";
    {
        std::ofstream out(part, std::ios::trunc);
        out << status.dump() << "\n";
    }
    std::error_code ec;
    std::filesystem::rename(part, options_.status, ec);
}

void HostRun::syncFrameSize() {
    s2d::Director::getInstance()->setFrameSize(window_->drawableSize());
}

void HostRun::enterBackground() {
    if (background_) return;
    background_ = true;
    input_->cancelAll();
    if (recorder_) recorder_->background();
    if (app_) app_->applicationDidEnterBackground();
    // No steps run meanwhile: the state says so now.
    if (!options_.status.empty()) writeStatus();
}

void HostRun::loseFocus() {
    // The releases of what is held may never come.
    input_->cancelAll();
    if (recorder_) recorder_->focusLost();
    if (app_) app_->applicationDidLoseFocus();
}

void HostRun::showCursorAsNeeded() {
    const int shown = battleIsPlayed() ? 0 : 1;
    if (shown == cursorShown_) return;
    cursorShown_ = shown;
    SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}

void HostRun::enterForeground() {
    if (!background_) return;
    background_ = false;
    if (recorder_) recorder_->foreground();
    if (app_) app_->applicationWillEnterForeground();
    if (!options_.status.empty()) writeStatus();
}

std::size_t HostRun::renderReset(bool remake) {
    s2d::log("the renderer lost its textures: reloading them");
    if (remake)
        window_->recreateRenderer(*renderer_);
    else
        renderer_->deviceReset();
    std::size_t reloaded = s2d::TextureCache::instance().reloadAll();
    s2d::log("%zu textures reloaded", reloaded);
    syncFrameSize();
    return reloaded;
}

void HostRun::handleWindowEvent(const SDL_WindowEvent& e) {
    switch (e.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            syncFrameSize();
            rememberWindowSize();
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            enterBackground();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // Still shown: the loop runs on and draws the pause menu a battle opens.
            if (!background_) loseFocus();
            break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            enterForeground();
            break;
        default:
            break;
    }
}

bool HostRun::pollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // Closing the window ends the program at once, without the quit question.
        if (e.type == SDL_QUIT) return false;
        if (e.type == SDL_WINDOWEVENT) {
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) return false;
            handleWindowEvent(e.window);
            continue;
        }
        if (e.type == SDL_RENDER_DEVICE_RESET) {
            renderReset(false);
            continue;
        }
        if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && kind_ == HostKind::Desktop) {
            if (!e.key.repeat) toggleFullscreen();
            continue;
        }
        input_->handle(e);
    }
    return true;
}

void HostRun::stepOnce() {
    input_->step();
    if (beforeStep_) beforeStep_();
    s2d::Director::getInstance()->step();
    ++steps_;
    if (recorder_) {
        recorder_->stepped();
        if (steps_ % kCheckEverySteps == 0) recorder_->checkpoint(headless::Driver::stateHash());
    }
    if (!options_.status.empty()) {
        int scene = GameManager::sharedGameManager()->getCurrentScene();
        if (scene != statusScene_ || steps_ % kStatusEverySteps == 0) {
            statusScene_ = scene;
            writeStatus();
        }
    }
    showCursorAsNeeded();
}

int HostRun::takeScreenshot() {
    s2d::Director* director = s2d::Director::getInstance();
    for (int i = 0; i < options_.frames && !director->isEnded(); ++i) {
        if (!pollEvents()) return 0;
        if (director->isAnimating()) stepOnce();
    }
    director->render(*renderer_);
    renderer_->endFrame();
    s2d::ImageData shot;
    bool ok = renderer_->readPixels(shot) && s2d::sdl::savePng(shot, options_.screenshot);
    renderer_->present();
    if (!ok) {
        s2d::logLevel(s2d::LogLevel::Error, "cannot save the screenshot %s",
                      options_.screenshot.c_str());
        return 1;
    }
    return 0;
}

bool HostRun::start(const std::function<std::unique_ptr<s2d::Application>()>& makeApp) {
    if (!bringUp()) return false;
    app_ = makeApp();
    if (!app_ || !app_->applicationDidFinishLaunching()) {
        s2d::logLevel(s2d::LogLevel::Error, "the application did not start");
        return false;
    }
    // The replay seeds its random source at this point too, whatever the launch drew.
    s2d::setRandomSeed(seed_);
    if (recorder_) recorder_->begin(seed_, options_.sound);
    if (!options_.frameStats.empty()) frameStats_ = std::make_unique<FrameStats>();
    clock_.reset();
    lastTick_ = SDL_GetPerformanceCounter();
    return true;
}

void HostRun::draw(bool present) {
    s2d::Director::getInstance()->render(*renderer_);
    renderer_->endFrame();
    if (present) renderer_->present();
}

double HostRun::seconds() {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

FrameOutcome HostRun::frame() {
    s2d::Director* director = s2d::Director::getInstance();
    const double passStart = frameStats_ ? seconds() : 0;
    if (ended_ || director->isEnded() || !pollEvents()) {
        ended_ = true;
        return FrameOutcome::Ended;
    }
    const uint64_t now = SDL_GetPerformanceCounter();
    const double elapsed =
        static_cast<double>(now - lastTick_) / static_cast<double>(SDL_GetPerformanceFrequency());
    lastTick_ = now;
    if (!director->isAnimating()) {
        // Stopped (in the background): no steps, and no time piles up meanwhile.
        clock_.reset();
        if (frameStats_) frameStats_->interrupted();
        return FrameOutcome::Stopped;
    }
    const int due = clock_.advance(elapsed);
    // Nothing new to show: the same frame is not drawn again (without vsync, as with the
    // software renderer, that would spin a core).
    if (due == 0) return FrameOutcome::Idle;
    for (int i = 0; i < due && !director->isEnded(); ++i) stepOnce();
    if (director->isEnded()) {
        ended_ = true;
        return FrameOutcome::Ended;
    }
    if (!frameStats_) {
        draw();
        return FrameOutcome::Drawn;
    }
    // The work ends where the present (which may wait for the display) begins.
    draw(false);
    const double workEnd = seconds();
    renderer_->present();
    frameStats_->frameDrawn(workEnd - passStart, seconds());
    return FrameOutcome::Drawn;
}

double HostRun::untilNextStep() const {
    return std::max(0.0, clock_.step() - clock_.accumulated());
}

void HostRun::finish() {
    s2d::Director* director = s2d::Director::getInstance();
    if (recorder_)
        recorder_->finish(director->isEnded() ? std::string() : headless::Driver::stateHash());
    if (!options_.status.empty()) writeStatus();
    if (frameStats_) frameStats_->write(options_.frameStats);
    if (windowMemory_ && (windowedWidth_ != startWidth_ || windowedHeight_ != startHeight_))
        windowMemory_->save(windowedWidth_, windowedHeight_);
}
