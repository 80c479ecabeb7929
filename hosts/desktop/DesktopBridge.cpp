#include "hosts/desktop/DesktopBridge.h"

#include <string>
#include <variant>

#include "Classes/game/constants/Language.h"
#include "Classes/platform/HostBridge.h"
#include "scene2d/core/Log.h"

namespace {
const char* const kShowExitLayer = "showExitLayer";
const char* const kVibrate = "vibrate";
const char* const kGetMusicEnable = "getMusicEnable";
const char* const kSetFullScreen = "setFullScreen";

std::string stringArg(const std::vector<host::HostValue>& args, std::size_t i) {
    if (i < args.size())
        if (const auto* s = std::get_if<std::string>(&args[i])) return *s;
    return std::string();
}
}  // namespace

DesktopBridge::DesktopBridge(SDL_Window* window, bool soundOn, bool offersQuit)
    : window_(window), soundOn_(soundOn), offersQuit_(offersQuit) {
    ask_ = [this](const std::string& title, const std::string& message) {
        return askWithMessageBox(title, message);
    };
    auto& registry = host::HostRegistry::instance();
    registry.setOffersQuit(offersQuit_);
    if (offersQuit_)
        registry.registerStatic(host::kHelperClass, kShowExitLayer, host::kSigShowExitLayer,
                                [this](const std::vector<host::HostValue>& args) {
                                    bool yes = ask_(stringArg(args, 0), stringArg(args, 1));
                                    modalReturned_ = true;
                                    if (onAnswer_) onAnswer_(yes);
                                    if (yes)
                                        nativeExitApp(nullptr, nullptr);
                                    else
                                        nativeCancelExit(nullptr, nullptr);
                                    return host::HostValue();
                                });
    registry.registerStatic(host::kActivityClass, kVibrate, host::kSigVibrate,
                            [this](const std::vector<host::HostValue>& args) {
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
            if (fullScreen_) fullScreen_(on);
            return host::HostValue();
        });
}

DesktopBridge::~DesktopBridge() {
    auto& registry = host::HostRegistry::instance();
    if (offersQuit_)
        registry.unregister(host::kHelperClass, kShowExitLayer, host::kSigShowExitLayer);
    registry.setOffersQuit(true);
    registry.unregister(host::kActivityClass, kVibrate, host::kSigVibrate);
    registry.unregister(host::kActivityClass, kGetMusicEnable, host::kSigGetMusicEnable);
    registry.unregister(host::kActivityClass, kSetFullScreen, host::kSigSetFullScreen);
    if (controller_) SDL_GameControllerClose(controller_);
}

bool DesktopBridge::takeModalReturned() {
    bool was = modalReturned_;
    modalReturned_ = false;
    return was;
}

bool DesktopBridge::askWithMessageBox(const std::string& title, const std::string& message) {
    const std::string cancel = tr("取消"), ok = tr("确定");
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, cancel.c_str()},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, ok.c_str()},
    };
    const std::string shownTitle = title.empty() ? std::string("Velkarion") : title;
    SDL_MessageBoxData data{};
    data.flags = SDL_MESSAGEBOX_INFORMATION;
    data.window = window_;
    data.title = shownTitle.c_str();
    data.message = message.c_str();
    data.numbuttons = 2;
    data.buttons = buttons;
    int pressed = -1;
    if (SDL_ShowMessageBox(&data, &pressed) != 0) {
        // No way to ask (no display server for dialogs): keep playing.
        s2d::logOnce("desktop-message-box",
                     std::string("cannot show the quit question: ") + SDL_GetError());
        return false;
    }
    return pressed == 1;
}

void DesktopBridge::vibrate(long long ms) {
    lastVibrationMs_ = ms;
    if (ms <= 0) return;
    if (vibrate_) return vibrate_(ms);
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
    Uint32 duration = ms > 0xFFFFFFFFLL ? 0xFFFFFFFFu : static_cast<Uint32>(ms);
    SDL_GameControllerRumble(controller_, 0xFFFF, 0xFFFF, duration);
}
