#pragma once
// The calls between the game and its host application.
//
// Game to host: each call looks up a static method of a host class by class path, name and
// type signature in the registry the host filled at start-up; when the lookup fails the
// call returns at once with its fallback. Host to game: the native entry points at the
// bottom, which a host calls with its call context first.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

namespace host {

// The host classes the game calls.
constexpr const char* kHelperClass = "com/qmvr/velkarion/VelkarionHelper";
constexpr const char* kActivityClass = "com/qmvr/velkarion/Skyhost";

// The static methods the game calls, by name.
constexpr const char* kMethodShowExitLayer = "showExitLayer";
constexpr const char* kMethodVibrate = "vibrate";
constexpr const char* kMethodGetMusicEnable = "getMusicEnable";
constexpr const char* kMethodSetFullScreen = "setFullScreen";

// The sound preference returned when the host has no such method (callers treat it as on).
constexpr int kMusicEnableMissing = -10000;

// Type signatures, in the host's notation.
constexpr const char* kSigShowExitLayer = "(Ljava/lang/String;Ljava/lang/String;)V";
constexpr const char* kSigVibrate = "(J)V";
constexpr const char* kSigGetMusicEnable = "()I";
constexpr const char* kSigSetFullScreen = "(Z)V";

// A value crossing the bridge: nothing, an integer (int or 64-bit) or a host string.
using HostValue = std::variant<std::monostate, int64_t, std::string>;
using HostMethod = std::function<HostValue(const std::vector<HostValue>& args)>;

// The host's static methods, by (class, name, signature). Filled by the host, main thread.
class HostRegistry {
public:
    static HostRegistry& instance();
    void registerStatic(const std::string& cls, const std::string& name,
                        const std::string& signature, HostMethod method);
    void unregister(const std::string& cls, const std::string& name, const std::string& signature);
    // Also restores the capabilities below to their defaults.
    void clear();
    // Null when the class or the method with that signature is missing.
    const HostMethod* find(const std::string& cls, const std::string& name,
                           const std::string& signature) const;

    // Whether the host lets the player quit at all (a browser page has no quit): true unless
    // the host says otherwise.
    void setOffersQuit(bool offers) { offersQuit_ = offers; }
    bool offersQuit() const { return offersQuit_; }

private:
    std::map<std::tuple<std::string, std::string, std::string>, HostMethod> methods_;
    bool offersQuit_ = true;
};

// The context a host passes to the native entry points (environment, class).
struct HostEnv {};
struct HostClass {};

}  // namespace host

// --- game to host ---
// Asks the host for its yes/no quit question (the Chinese texts go in the game's language);
// the answer comes later through exitApp or cancelExit. Nothing happens without a host.
void showExitLayer(const char* title, const char* message);
// Vibrates for `milliseconds` (nothing without a host).
void vibrate(int64_t milliseconds);
// The host's sound preference: non-zero on, 0 off; -10000 when the host has no such method.
int getMusicEnable();
// Whether the host can show the game full screen (a desktop window can; a phone or a page
// shows it so anyway): the options dialog offers the choice only then.
bool hostOffersFullScreen();
// Full screen on or off (nothing without such a host method).
void setHostFullScreen(bool on);
// False when the host offers no way to quit (the main menu then shows no quit button).
bool hostOffersQuit();

// --- host to game (native entry points) ---
void nativeSetPackageName(host::HostEnv* env, host::HostClass* cls, const std::string& name);
void nativeExitApp(host::HostEnv* env, host::HostClass* cls);
void nativeCancelExit(host::HostEnv* env, host::HostClass* cls);
void nativeGameOver(host::HostEnv* env, host::HostClass* cls, int a, int b);
// The player switched full screen with the host's own key: the game stores the choice.
void nativeFullScreenChanged(host::HostEnv* env, host::HostClass* cls, bool on);
// The system's language tag ("en-US", "zh_CN.UTF-8"; the desktop's locale, the browser's
// language), passed before the game starts: the game speaks it unless the player chose
// another language (see game/constants/Language.h).
void nativeSetSystemLanguage(host::HostEnv* env, host::HostClass* cls, const std::string& tag);
