/*
 * Answers the game's host calls on the desktop by putting lambdas into the shared HostRegistry.
 * Vibration and the music preference are registered on construction, full screen only once a
 * handler is set. The lambdas capture `this`, so the destructor has to take them out again before
 * the object goes.
 */
#include "hosts/desktop/DesktopBridge.h"

#include <string>
#include <variant>

#include "Classes/platform/HostBridge.h"
#include "scene2d/core/Log.h"

namespace {
const char* const kVibrate = "vibrate";
const char* const kGetMusicEnable = "getMusicEnable";
const char* const kSetFullScreen = "setFullScreen";
}  // namespace

DesktopBridge::DesktopBridge(bool soundOn, bool offersQuit)
    : soundOn_(soundOn), offersQuit_(offersQuit) {
    auto& registry = host::HostRegistry::instance();
    registry.setOffersQuit(offersQuit_);
    registry.registerStatic(host::kActivityClass, kVibrate, host::kSigVibrate,
                            [this](const std::vector<host::HostValue>& args) {
                                // A missing argument, or one that is not an int64_t, leaves 0,
                                // which vibrate() notes but does not act on.
                                long long ms = 0;
                                if (!args.empty())
                                    if (const auto* v = std::get_if<int64_t>(&args[0])) ms = *v;
                                vibrate(ms);
                                return host::HostValue();
                            });
    registry.registerStatic(host::kActivityClass, kGetMusicEnable, host::kSigGetMusicEnable,
                            [this](const std::vector<host::HostValue>&) {
                                return host::HostValue(static_cast<int64_t>(soundOn_ ? 1 : 0));
                            });
}

void DesktopBridge::setFullScreenHandler(std::function<void(bool on)> handler) {
    fullScreen_ = std::move(handler);
    host::HostRegistry::instance().registerStatic(
        host::kActivityClass, kSetFullScreen, host::kSigSetFullScreen,
        [this](const std::vector<host::HostValue>& args) {
            bool on = false;
            if (!args.empty())
                if (const auto* v = std::get_if<int64_t>(&args[0])) on = *v != 0;
            // An empty handler is tolerated: the call then does nothing.
            if (fullScreen_) fullScreen_(on);
            return host::HostValue();
        });
}

DesktopBridge::~DesktopBridge() {
    auto& registry = host::HostRegistry::instance();
    registry.setOffersQuit(true);
    registry.unregister(host::kActivityClass, kVibrate, host::kSigVibrate);
    registry.unregister(host::kActivityClass, kGetMusicEnable, host::kSigGetMusicEnable);
    registry.unregister(host::kActivityClass, kSetFullScreen, host::kSigSetFullScreen);
    if (controller_) SDL_GameControllerClose(controller_);
}

void DesktopBridge::vibrate(long long ms) {
    // Noted before the early returns, so a request that nothing can carry out still shows.
    lastVibrationMs_ = ms;
    if (ms <= 0) return;
    if (vibrate_) return vibrate_(ms);
    // A controller unplugged since the last rumble is let go, so that the search below can pick
    // another.
    if (controller_ && !SDL_GameControllerGetAttached(controller_)) {
        SDL_GameControllerClose(controller_);
        controller_ = nullptr;
    }
    if (!controller_) {
        if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
        for (int i = 0; i < SDL_NumJoysticks() && !controller_; ++i)
            if (SDL_IsGameController(i)) controller_ = SDL_GameControllerOpen(i);
        if (!controller_) return;
    }
    // SDL takes 32 bits: 5000000000 is held at 4294967295, where a plain cast would wrap to
    // 705032704.
    Uint32 duration = ms > 0xFFFFFFFFLL ? 0xFFFFFFFFu : static_cast<Uint32>(ms);
    SDL_GameControllerRumble(controller_, 0xFFFF, 0xFFFF, duration);
}
