/*
 * Carries calls both ways between the game and its host. Outward, functions such as vibrate() go
 * through callHost(), which looks up a registered method by class, name and signature and returns
 * an empty value when there is none, so the game also runs on a host that registers nothing.
 * Inward, the native... functions are the host's entry points and pass its events on to the
 * director, the options and the language, or just log them.
 */
#include "platform/HostBridge.h"

#include <utility>

#include "game/constants/GameOptions.h"
#include "game/constants/Language.h"
#include "scene2d/core/Log.h"
#include "scene2d/runtime/Director.h"

namespace host {

HostRegistry& HostRegistry::instance() {
    static HostRegistry registry;
    return registry;
}

void HostRegistry::registerStatic(const std::string& cls, const std::string& name,
                                  const std::string& signature, HostMethod method) {
    // The key is all three strings, so methods that differ only in signature coexist; registering
    // the same key again replaces the earlier method.
    methods_[std::make_tuple(cls, name, signature)] = std::move(method);
}

void HostRegistry::unregister(const std::string& cls, const std::string& name,
                              const std::string& signature) {
    methods_.erase(std::make_tuple(cls, name, signature));
}

void HostRegistry::clear() {
    methods_.clear();
    // The quit flag is kept apart from the methods, so it has to be reset to its offering state
    // separately.
    offersQuit_ = true;
}

// The pointer leads into the registry's own entry and holds only until that entry is removed. An
// entry with an empty method counts as absent, so callers need just the null test.
const HostMethod* HostRegistry::find(const std::string& cls, const std::string& name,
                                     const std::string& signature) const {
    auto it = methods_.find(std::make_tuple(cls, name, signature));
    if (it == methods_.end() || !it->second) return nullptr;
    return &it->second;
}

}  // namespace host

namespace {

// Looks the method up and calls it; monostate when the host has no such method. The
// arguments live only for the call (the host must copy what it keeps).
host::HostValue callHost(const char* cls, const char* name, const char* signature,
                         const std::vector<host::HostValue>& args) {
    const host::HostMethod* method = host::HostRegistry::instance().find(cls, name, signature);
    if (!method) return {};
    // Copy first: the method may unregister itself while it runs.
    host::HostMethod call = *method;
    return call(args);
}

}  // namespace

// A null or empty text reaches the host as an empty string and is not passed to tr().
void showExitLayer(const char* title, const char* message) {
    // The host shows the texts as they come: in the game's language.
    const std::string t = title && *title ? tr(title) : std::string();
    const std::string m = message && *message ? tr(message) : std::string();
    callHost(host::kHelperClass, host::kMethodShowExitLayer, host::kSigShowExitLayer, {t, m});
}

void vibrate(int64_t milliseconds) {
    callHost(host::kActivityClass, host::kMethodVibrate, host::kSigVibrate,
             {host::HostValue(milliseconds)});
}

int getMusicEnable() {
    host::HostValue result =
        callHost(host::kActivityClass, host::kMethodGetMusicEnable, host::kSigGetMusicEnable, {});
    // A missing method and a result of another type both fall through to kMusicEnableMissing.
    if (const int64_t* v = std::get_if<int64_t>(&result)) return static_cast<int>(*v);
    return host::kMusicEnableMissing;
}

bool hostOffersFullScreen() {
    return host::HostRegistry::instance().find(host::kActivityClass, host::kMethodSetFullScreen,
                                               host::kSigSetFullScreen) != nullptr;
}

void setHostFullScreen(bool on) {
    callHost(host::kActivityClass, host::kMethodSetFullScreen, host::kSigSetFullScreen,
             {host::HostValue(static_cast<int64_t>(on ? 1 : 0))});
}

bool hostOffersQuit() {
    return host::HostRegistry::instance().offersQuit();
}

void nativeSetPackageName(host::HostEnv*, host::HostClass*, const std::string& name) {
    s2d::log("packageName: %s", name.c_str());
}

void nativeExitApp(host::HostEnv*, host::HostClass*) {
    s2d::Director::getInstance()->end();
    s2d::log("exitApp: director ended");
}

void nativeCancelExit(host::HostEnv*, host::HostClass*) {
    s2d::log("cancelExit: resuming the director");
    s2d::Director::getInstance()->resume();
}

void nativeGameOver(host::HostEnv*, host::HostClass*, int a, int b) {
    s2d::log("gameOver: %d", a + b);
}

void nativeFullScreenChanged(host::HostEnv*, host::HostClass*, bool on) {
    // The host is reporting a state it already has, so this only records it and makes no
    // setHostFullScreen() call.
    options::rememberFullScreen(on);
}

void nativeSetSystemLanguage(host::HostEnv*, host::HostClass*, const std::string& tag) {
    s2d::log("system language: %s", tag.c_str());
    Language::instance().setSystemLanguage(tag);
}
