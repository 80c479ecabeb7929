/*
 * Runs a text script against the game, one command per line, and answers queries and errors with
 * one-line JSON objects. run hands lines to feed, which splits a line into words, looks up the
 * command in a table and calls its handler with the remaining words. Game time passes in advance,
 * shared by the frames, seconds, battle and wait commands, where the autopilot acts before the
 * director steps. Touches and keys go straight to the dispatchers without a step of their own.
 * Calls the game makes to its host are served from host_, which the host command shows and
 * changes. Once finished_ is set, feed refuses further lines.
 */
#include "hosts/headless/Driver.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <istream>
#include <sstream>
#include <thread>

#include "Classes/engine/GameManager.h"
#include "Classes/game/constants/Config.h"
#include "Classes/game/constants/Language.h"
#include "Classes/game/gameplay/GamePlayerLayer.h"
#include "Classes/platform/HostBridge.h"
#include "hosts/headless/ParseInt.h"
#include "hosts/headless/SettingValue.h"
#include "scene2d/core/Geometry.h"
#include "scene2d/core/Random.h"
#include "scene2d/nodes/MenuItem.h"
#include "scene2d/nodes/Node.h"
#include "scene2d/nodes/Scene.h"
#include "scene2d/runtime/Application.h"
#include "scene2d/runtime/Director.h"
#include "scene2d/runtime/KeypadDispatcher.h"
#include "scene2d/runtime/TouchDispatcher.h"
#include "scene2d/services/Settings.h"

namespace headless {
namespace {

using Json = nlohmann::ordered_json;

// The finger a touch line drives when it names none, and the highest it may name.
constexpr int kFinger = 0;
constexpr int kLastFinger = 9;
// Longest the `battle` command lets the start-up loading run before it switches (frames).
constexpr int kStartUpLoadingFrames = 60 * 30;

// A '#' starts a comment wherever it stands, even inside a word; without one, find gives npos and
// substr keeps the whole line. "touch down 10 20 # start" gives four words, and a blank or
// comment-only line gives none.
std::vector<std::string> splitWords(const std::string& line) {
    std::string text = line.substr(0, line.find('#'));
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// A whole non-negative decimal count ("12"; no sign, no blanks).
bool parseCount(const std::string& s, uint64_t& out) {
    // 18 digits at most, so the sum below cannot overflow: the largest, 10^18 - 1, fits a signed
    // 64-bit integer as well.
    if (s.empty() || s.size() > 18) return false;
    uint64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<uint64_t>(c - '0');
    }
    // out is written on success alone, so a caller's default survives a bad word.
    out = v;
    return true;
}

// A finite decimal number ("12", "-3.5").
bool parseNumber(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    // end must have reached the terminator: "3x" stops at the x, and a word with no number in it
    // leaves end at its first character. The finite check turns away "inf", "nan" and a value too
    // large for a double, which strtod returns as infinity.
    if (*end != '\0' || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// Dumped and hashed coordinates are rounded to 1/1000 so float noise does not show.
double rounded(float v) {
    // Adding 0.0 turns a negative zero into a plain one: -0.0004 rounds to -0.0, which would
    // otherwise be dumped as "-0.0". As an example of the rounding, 0.1f is 0.10000000149 as a
    // double and comes out as 0.1.
    return std::round(static_cast<double>(v) * 1000.0) / 1000.0 + 0.0;
}

// FNV-1a, 64 bits.
class Fnv1a {
public:
    // The order matters: xor first, then multiply, is what makes this the 1a variant. A change
    // here changes the result for the same state, so the hashes already written in scripts would
    // stop matching.
    void bytes(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) {
            h_ ^= p[i];
            h_ *= 0x100000001b3ULL;
        }
    }
    // Little-endian whatever the machine, so hashes compare across machines.
    void integer(int64_t v) {
        // The cast to unsigned makes the shifts well defined for negative values too: -1 becomes
        // eight 0xff bytes. 258 (0x0102) is fed as 02 01 and then six zero bytes.
        auto u = static_cast<uint64_t>(v);
        unsigned char b[8];
        for (int i = 0; i < 8; ++i) b[i] = static_cast<unsigned char>(u >> (8 * i));
        bytes(b, sizeof b);
    }
    // Length first, so "ab"+"c" and "a"+"bc" differ.
    void text(const std::string& s) {
        integer(static_cast<int64_t>(s.size()));
        bytes(s.data(), s.size());
    }
    uint64_t value() const { return h_; }

private:
    uint64_t h_ = 0xcbf29ce484222325ULL;
};

// Feeds a node and then its children, depth first and in child order, so the same nodes in another
// order hash differently. Only class, tag, position, visibility and tree shape count; a change of
// scale, rotation or opacity leaves the hash as it was.
void hashTree(Fnv1a& h, const s2d::Node* node) {
    h.text(node->className());
    h.integer(node->getTag());
    // Whole thousandths as an integer: 1.2344 and 1.2341 both give 1234, and there is no negative
    // zero to tell apart.
    h.integer(std::llround(static_cast<double>(node->getPositionX()) * 1000.0));
    h.integer(std::llround(static_cast<double>(node->getPositionY()) * 1000.0));
    h.integer(node->isVisible() ? 1 : 0);
    // Copy: the walk must not see the tree change under it.
    std::vector<s2d::Node*> children = node->getChildren();
    // The count marks where a node's children end. Without it, a child holding a grandchild would
    // feed the same bytes as two siblings.
    h.integer(static_cast<int64_t>(children.size()));
    for (const s2d::Node* child : children) hashTree(h, child);
}

// Puts the words of a line back together for an error message, with a single blank between them
// whatever the script had.
std::string joinUsage(const char* prefix, const std::vector<std::string>& args) {
    std::string s = prefix;
    for (const auto& a : args) s += " " + a;
    return s;
}

}  // namespace

// The single list of commands: name, usage text and handler. A new command needs a row here and a
// handler that takes the words after the name. The table is built on the first call and lives
// until the program ends, so feed can keep a pointer to a row in current_.
const std::vector<Driver::Command>& Driver::commands() {
    static const std::vector<Command> table = {
        {"frames", "frames N", &Driver::cmdFrames},
        {"seconds", "seconds S", &Driver::cmdSeconds},
        {"touch", "touch down|move|up|cancel X Y [FINGER(0-9)]", &Driver::cmdTouch},
        {"key", "key back|menu|up|down|left|right|confirm", &Driver::cmdKey},
        {"focus", "focus", &Driver::cmdFocus},
        {"host", "host [quit yes|none | music 0|1|none | language TAG]", &Driver::cmdHost},
        {"background", "background", &Driver::cmdBackground},
        {"foreground", "foreground", &Driver::cmdForeground},
        {"unfocus", "unfocus", &Driver::cmdUnfocus},
        {"dump", "dump [TAG/TAG/...]", &Driver::cmdDump},
        {"scene", "scene", &Driver::cmdScene},
        {"get", "get KEY", &Driver::cmdGet},
        {"set", "set KEY true|false|INTEGER", &Driver::cmdSet},
        {"language", "language [CODE]", &Driver::cmdLanguage},
        {"hash", "hash [EXPECTED]", &Driver::cmdHash},
        {"seed", "seed N", &Driver::cmdSeed},
        {"battle", "battle STAGE(1-8) PLANE(0-3) MODE(0 stage|1 boss)", &Driver::cmdBattle},
        {"autopilot", "autopilot on|off|dodge", &Driver::cmdAutopilot},
        {"wait", "wait result S", &Driver::cmdWait},
        {"quit", "quit", &Driver::cmdQuit},
    };
    return table;
}

// Registers the host functions the game may call. The callbacks hold this, so the driver must stay
// at its address while they are registered; the destructor takes them out again.
Driver::Driver() {
    auto& registry = host::HostRegistry::instance();
    registerQuit();
    registry.registerStatic(host::kActivityClass, "vibrate", host::kSigVibrate,
                            [this](const std::vector<host::HostValue>& args) -> host::HostValue {
                                // Nothing vibrates here: the call is counted and its length kept
                                // for the host command to show. A call without an integer first
                                // argument records a length of 0.
                                ++host_.vibrations;
                                host_.lastVibrationMs = 0;
                                if (!args.empty() && std::holds_alternative<int64_t>(args[0]))
                                    host_.lastVibrationMs = std::get<int64_t>(args[0]);
                                return {};
                            });
    // Offered as the desktop offers it, so that a recorded options dialog replays the same.
    registry.registerStatic(host::kActivityClass, host::kMethodSetFullScreen,
                            host::kSigSetFullScreen,
                            [this](const std::vector<host::HostValue>& args) -> host::HostValue {
                                // Any non-zero integer is stored as 1; zero, a missing argument or
                                // one of another type is stored as 0.
                                host_.fullScreen = 0;
                                if (!args.empty() && std::holds_alternative<int64_t>(args[0]))
                                    host_.fullScreen = std::get<int64_t>(args[0]) != 0 ? 1 : 0;
                                return {};
                            });
    registerMusic();
}

// The registry is shared and outlives the driver, so callbacks left in it would run on a destroyed
// object. Quit is offered again whatever the script had chosen.
Driver::~Driver() {
    auto& registry = host::HostRegistry::instance();
    registry.setOffersQuit(true);
    registry.unregister(host::kActivityClass, "vibrate", host::kSigVibrate);
    registry.unregister(host::kActivityClass, host::kMethodSetFullScreen, host::kSigSetFullScreen);
    registry.unregister(host::kActivityClass, "getMusicEnable", host::kSigGetMusicEnable);
}

void Driver::registerQuit() {
    host::HostRegistry::instance().setOffersQuit(host_.quitOffered);
}

// Makes the registry agree with host_.musicOffered, so it must be called after each change of that
// flag. Not offered means that the function is absent, which differs from a function that answers
// 0.
void Driver::registerMusic() {
    auto& registry = host::HostRegistry::instance();
    if (!host_.musicOffered) {
        registry.unregister(host::kActivityClass, "getMusicEnable", host::kSigGetMusicEnable);
        return;
    }
    registry.registerStatic(host::kActivityClass, "getMusicEnable", host::kSigGetMusicEnable,
                            [this](const std::vector<host::HostValue>&) -> host::HostValue {
                                // Read at the time of the call, so the game gets the current value
                                // and not the one held at registration.
                                return static_cast<int64_t>(host_.musicValue);
                            });
}

// Runs one script line and returns whether more lines are wanted. A blank line or an unknown
// command still returns true, so a bad line does not stop the script; the line that ends the run
// returns false itself.
bool Driver::feed(const std::string& line) {
    if (finished_) return false;
    std::vector<std::string> words = splitWords(line);
    if (words.empty()) return true;
    const Command* command = nullptr;
    for (const Command& c : commands())
        if (words[0] == c.name) command = &c;
    if (!command) {
        badCommand("unknown command: " +
                   joinUsage(words[0].c_str(), {words.begin() + 1, words.end()}));
        return true;
    }
    // Set for the length of the handler, which reads its usage text through current_. A handler
    // must therefore be called from here and not directly, or the pointer would be null.
    current_ = command;
    words.erase(words.begin());
    (this->*command->handler)(words);
    current_ = nullptr;
    // The game may have ended itself during the command. directorEnded_ keeps that case apart from
    // a quit command or the end of the input.
    if (!finished_ && s2d::Director::getInstance()->isEnded()) {
        finished_ = true;
        directorEnded_ = true;
    }
    return !finished_;
}

// The value of feed is not needed here, since the loop tests finished_ itself, before it reads
// another line.
int Driver::run(std::istream& in) {
    for (std::string line; !finished_ && std::getline(in, line);) feed(line);
    finished_ = true;  // the end of the input is a quit
    return exitStatus();
}

void Driver::answer(const Json& object) {
    // Indent -1 keeps the object on one line. Non-ASCII text stays as UTF-8, and invalid bytes are
    // replaced, where the default handler would throw.
    std::string line = object.dump(-1, ' ', false, Json::error_handler_t::replace);
    answers_.push_back(line);
    if (sink_) sink_(line);
}

// Reports a failure without counting it: for a well-formed command that the game's present state
// cannot serve, such as a dump with no scene. A mistake in the script goes through badCommand,
// which counts it too.
void Driver::error(const std::string& message) {
    answer(Json{{"error", message}});
}

void Driver::badCommand(const std::string& message) {
    ++badCommands_;
    error(message);
}

// Lets up to the given number of frames pass and stops early once the director has ended. A frame
// that passes while the director is not animating still counts, so a script's timing holds in the
// background.
void Driver::advance(uint64_t steps) {
    s2d::Director* director = s2d::Director::getInstance();
    for (uint64_t i = 0; i < steps; ++i) {
        if (director->isEnded()) break;
        // A stopped frame loop (the game in the background) lets the frame pass unstepped.
        if (director->isAnimating()) {
            // Before the step, so that the touch it makes is already delivered when the game logic
            // runs.
            autopilot_.step();
            director->step();
        }
        // Asked again because the step may have ended the game; there is no point in sleeping
        // after the last frame.
        if (director->isEnded()) break;
        if (realTime_) keepPace();
    }
}

// Sleeps until the next frame is due, at 60 a second. Due times are added up from the previous one
// and not from now, so small delays do not pile up: after a 50 ms hitch the next due times are
// already past and the sleeps return at once until the game has caught up. Beyond five frames,
// about 83 ms, the schedule restarts.
void Driver::keepPace() {
    using Clock = std::chrono::steady_clock;
    const auto step =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 60.0));
    const auto now = Clock::now();
    // The first step, or one so late that catching up would rush the game: start afresh.
    if (nextStep_ == Clock::time_point() || now - nextStep_ > 5 * step) nextStep_ = now;
    nextStep_ += step;
    std::this_thread::sleep_until(nextStep_);
}

void Driver::cmdFrames(const std::vector<std::string>& args) {
    uint64_t n = 0;
    if (args.size() != 1 || !parseCount(args[0], n)) return badCommand("usage: frames N");
    advance(n);
}

void Driver::cmdSeconds(const std::vector<std::string>& args) {
    double s = 0;
    // Up to about three years of game time: enough for any script, far from overflow.
    if (args.size() != 1 || !parseNumber(args[0], s) || s < 0 || s > 1e8)
        return badCommand("usage: seconds S (S >= 0)");
    // 1.1 * 60 is 66.00000000000001 in doubles: that is 66 steps, not 67. A product within
    // rounding noise of a whole number is that number; anything else rounds up.
    double x = s * 60.0;
    // Rounding up means that a short positive time still runs a frame: 0.01 s is 0.6 of a frame
    // and gives one step, while 0 gives none.
    double whole = std::round(x);
    double steps = std::fabs(x - whole) <= 1e-9 * std::max(1.0, x) ? whole : std::ceil(x);
    advance(static_cast<uint64_t>(steps));
}

// Delivers one touch event at once, without a step. The numbers are checked before the kind, and
// an unknown kind reaches the dispatcher with nothing.
void Driver::cmdTouch(const std::vector<std::string>& args) {
    double x = 0, y = 0;
    int finger = kFinger;
    if ((args.size() != 3 && args.size() != 4) || !parseNumber(args[1], x) ||
        !parseNumber(args[2], y) ||
        (args.size() == 4 && (!parseInt(args[3], finger) || finger < 0 || finger > kLastFinger)))
        return badCommand(std::string("usage: ") + current_->usage);
    s2d::TouchDispatcher* touches = s2d::Director::getInstance()->getTouchDispatcher();
    s2d::Vec2 at(static_cast<float>(x), static_cast<float>(y));
    if (args[0] == "down")
        touches->touchBegan(finger, at);
    else if (args[0] == "move")
        touches->touchMoved(finger, at);
    else if (args[0] == "up")
        touches->touchEnded(finger, at);
    else if (args[0] == "cancel")
        touches->touchCancelled(finger, at);
    else
        badCommand(std::string("usage: ") + current_->usage);
}

void Driver::cmdKey(const std::vector<std::string>& args) {
    s2d::KeypadDispatcher* keys = s2d::Director::getInstance()->getKeypadDispatcher();
    // A wrong number of words becomes an empty name, which matches no key and so ends in the usage
    // message.
    const std::string which = args.size() == 1 ? args[0] : std::string();
    if (which == "back")
        keys->keyBack();
    else if (which == "menu")
        keys->keyMenu();
    else if (which == "up")
        keys->keyDirection(s2d::KeyDirection::Up);
    else if (which == "down")
        keys->keyDirection(s2d::KeyDirection::Down);
    else if (which == "left")
        keys->keyDirection(s2d::KeyDirection::Left);
    else if (which == "right")
        keys->keyDirection(s2d::KeyDirection::Right);
    else if (which == "confirm")
        keys->keyConfirm();
    else
        badCommand(std::string("usage: ") + current_->usage);
}

// Without words it shows the host's state; otherwise it changes one part of it. quit and music
// must go through their register functions after the change, because the game sees the registry
// and not host_.
void Driver::cmdHost(const std::vector<std::string>& args) {
    if (args.empty()) {
        Json state = {{"quit", host_.quitOffered ? "yes" : "none"},
                      {"music", host_.musicOffered ? Json(host_.musicValue) : Json("none")},
                      {"vibrations", host_.vibrations},
                      {"last_vibration", host_.lastVibrationMs},
                      {"full_screen", host_.fullScreen},
                      {"language", Language::instance().systemLanguage()}};
        return answer(Json{{"host", state}});
    }
    if (args.size() == 2 && args[0] == "quit" && (args[1] == "yes" || args[1] == "none")) {
        host_.quitOffered = args[1] == "yes";
        registerQuit();
        return;
    }
    if (args.size() == 2 && args[0] == "music" &&
        (args[1] == "0" || args[1] == "1" || args[1] == "none")) {
        host_.musicOffered = args[1] != "none";
        // "none" leaves 1 here, but the value is not shown or served until music is offered again,
        // and that command sets it anew.
        host_.musicValue = args[1] == "0" ? 0 : 1;
        registerMusic();
        return;
    }
    if (args.size() == 2 && args[0] == "language") {
        nativeSetSystemLanguage(nullptr, nullptr, args[1]);
        return;
    }
    badCommand(std::string("usage: ") + current_->usage);
}

void Driver::cmdLanguage(const std::vector<std::string>& args) {
    Language& language = Language::instance();
    if (args.empty()) {
        return answer(Json{{"language", language.active()},
                           {"chosen", language.chosen()},
                           {"available", language.available()},
                           {"untranslated", language.untranslated()}});
    }
    if (args.size() != 1) return badCommand(std::string("usage: ") + current_->usage);
    if (!language.choose(args[0])) badCommand("the content has no language " + args[0]);
}

void Driver::cmdBackground(const std::vector<std::string>& args) {
    if (!args.empty()) return badCommand("usage: background");
    // The application is told directly, as a platform would do it. Having no application is a
    // matter of state and not of the script, so it is an error that is not counted as a bad
    // command.
    if (s2d::Application* app = s2d::Application::getInstance())
        app->applicationDidEnterBackground();
    else
        error("no application is running");
}

void Driver::cmdForeground(const std::vector<std::string>& args) {
    if (!args.empty()) return badCommand("usage: foreground");
    if (s2d::Application* app = s2d::Application::getInstance())
        app->applicationWillEnterForeground();
    else
        error("no application is running");
}

void Driver::cmdUnfocus(const std::vector<std::string>& args) {
    if (!args.empty()) return badCommand("usage: unfocus");
    if (s2d::Application* app = s2d::Application::getInstance())
        app->applicationDidLoseFocus();
    else
        error("no application is running");
}

void Driver::cmdFocus(const std::vector<std::string>& args) {
    if (!args.empty()) return badCommand("usage: focus");
    // Looks without choosing: a query must not change what the game does next.
    const s2d::FocusNavigator& focus = s2d::Director::getInstance()->getKeypadDispatcher()->focus();
    // The focused item is used only if it is found among the present candidates. Until then its
    // pointer is compared and not followed, and without a match "shown" is false and no class, tag
    // or position is given.
    const s2d::MenuItem* on = nullptr;
    for (const s2d::MenuItem* item : focus.candidates())
        if (item == focus.focusedItem()) on = item;
    const s2d::Node* scope = focus.scope();
    Json state = {{"shown", focus.isShown() && on},
                  {"scope", scope ? Json(scope->className()) : Json(nullptr)},
                  {"items", static_cast<int>(focus.candidates().size())}};
    if (on) {
        const s2d::Rect box = s2d::FocusNavigator::worldBox(on);
        state["class"] = on->className();
        state["tag"] = on->getTag();
        state["x"] = rounded(box.getMidX());
        state["y"] = rounded(box.getMidY());
    }
    answer(Json{{"focus", state}});
}

// Dumps the running scene, or the node reached from it by a path of tags: "3/12" is the child with
// tag 12 of the scene's child with tag 3. A malformed path is a bad command; a path that leads
// nowhere is a plain error.
void Driver::cmdDump(const std::vector<std::string>& args) {
    if (args.size() > 1) return badCommand(std::string("usage: ") + current_->usage);
    std::vector<int> tags;
    if (!args.empty()) {
        std::istringstream path(args[0]);
        for (std::string part; std::getline(path, part, '/');) {
            int tag = 0;
            if (!parseInt(part, tag)) return badCommand("bad tag path: " + args[0]);
            tags.push_back(tag);
        }
        // getline gives no empty part after a final slash, so "3/" would pass as "3" without this
        // test.
        if (tags.empty() || args[0].back() == '/') return badCommand("bad tag path: " + args[0]);
    }
    const s2d::Node* node = s2d::Director::getInstance()->getRunningScene();
    if (!node) return error("no running scene");
    for (int tag : tags) {
        node = node->getChildByTag(tag);
        if (!node) return error("no node at tag path " + args[0]);
    }
    answer(Json{{"dump", dumpNode(node)}});
}

// Builds the object for a node and, by recursion, its whole subtree. The JSON type keeps insertion
// order, so the keys come out in the order written here, with the children last.
Json Driver::dumpNode(const s2d::Node* node) {
    Json j;
    j["class"] = node->className();
    j["tag"] = node->getTag();
    j["z"] = node->getZOrder();
    j["x"] = rounded(node->getPositionX());
    j["y"] = rounded(node->getPositionY());
    j["anchor"] = {rounded(node->getAnchorPoint().x), rounded(node->getAnchorPoint().y)};
    j["size"] = {rounded(node->getContentSize().width), rounded(node->getContentSize().height)};
    j["scale"] = {rounded(node->getScaleX()), rounded(node->getScaleY())};
    j["rotation"] = rounded(node->getRotation());
    j["visible"] = node->isVisible();
    j["opacity"] = static_cast<int>(node->getOpacity());
    std::vector<std::pair<std::string, std::string>> fields;
    node->describe(fields);
    // These come after the common keys, so a described field with the same name as one of them
    // replaces its value.
    for (const auto& [name, value] : fields) j[name] = value;
    const s2d::FocusNavigator& focus = s2d::Director::getInstance()->getKeypadDispatcher()->focus();
    // Present on the focused item alone, and only while the focus is shown; other nodes have no
    // such key instead of a false.
    if (focus.isShown() && node == focus.focusedItem()) j["focused"] = true;
    Json children = Json::array();
    std::vector<s2d::Node*> copy = node->getChildren();
    for (const s2d::Node* child : copy) children.push_back(dumpNode(child));
    j["children"] = std::move(children);
    return j;
}

void Driver::cmdScene(const std::vector<std::string>& args) {
    if (!args.empty()) return badCommand("usage: scene");
    answer(Json{{"scene", static_cast<int>(GameManager::sharedGameManager()->getCurrentScene())}});
}

void Driver::cmdGet(const std::vector<std::string>& args) {
    if (args.size() != 1) return badCommand(std::string("usage: ") + current_->usage);
    answer(Json{{"key", args[0]}, {"value", readSetting(args[0])}});
}

void Driver::cmdSet(const std::vector<std::string>& args) {
    if (args.size() != 2) return badCommand(std::string("usage: ") + current_->usage);
    const std::string& key = args[0];
    if (!isScriptKey(key))
        return badCommand("set: a key is 1 to " + std::to_string(kMaxScriptKeyLength) +
                          " letters, digits, '_', '-' or '.'");
    s2d::Settings& settings = s2d::Settings::instance();
    // Null for a key the game does not list; such a key takes either type, as there is nothing to
    // check it against.
    const SettingKey* known = findSettingKey(key);
    const bool isBool = args[1] == "true" || args[1] == "false";
    int number = 0;
    if (!isBool && !parseInt(args[1], number))
        return badCommand(std::string("usage: ") + current_->usage);
    // The game reads its own keys as one type: a value of the other would read as the default.
    if (known && (known->type == SettingType::Bool) != isBool)
        return badCommand("set: " + key + " holds " +
                          (known->type == SettingType::Bool ? "true or false" : "an integer"));
    if (isBool)
        settings.setBool(key, args[1] == "true");
    else
        settings.setInt(key, number);
    // A script's change is on disk before the next command.
    if (!settings.sync()) error("the settings file could not be written: " + settings.path());
}

void Driver::cmdHash(const std::vector<std::string>& args) {
    if (args.size() > 1) return badCommand(std::string("usage: ") + current_->usage);
    std::string hash = stateHash();
    if (args.empty()) return answer(Json{{"hash", hash}});
    // A recorded replay checks itself: a different state is a failed replay.
    bool match = args[0] == hash;
    if (!match) ++hashMismatches_;
    answer(Json{{"hash", hash}, {"expected", args[0]}, {"match", match}});
}

void Driver::cmdSeed(const std::vector<std::string>& args) {
    uint64_t seed = 0;
    if (args.size() != 1 || !parseCount(args[0], seed))
        return badCommand(std::string("usage: ") + current_->usage);
    s2d::setRandomSeed(seed);
}

// Hashes the scene tree and then the stored settings, so two runs showing the same screen still
// differ if their saved values do. Without a scene a fixed text stands in, and the settings are
// hashed all the same.
std::string Driver::stateHash() {
    Fnv1a h;
    if (const s2d::Node* scene = s2d::Director::getInstance()->getRunningScene())
        hashTree(h, scene);
    else
        h.text("no scene");
    for (const auto& [key, value] : s2d::Settings::instance().values()) {
        h.text(key);
        h.text(value);
    }
    static const char* digits = "0123456789abcdef";
    std::string hex(16, '0');
    uint64_t v = h.value();
    // Fills the digits from the right, four bits at a time: a value of 0x1f puts f in place 15 and
    // 1 in place 14, and the rest become 0.
    for (int i = 15; i >= 0; --i, v >>= 4) hex[static_cast<std::size_t>(i)] = digits[v & 0xF];
    return hex;
}

// Requests a battle and returns with its loading only asked for; the script must let frames pass,
// with frames, seconds or wait, before the battle runs. Bringing the game to a state it can switch
// from may already take frames, during which the autopilot acts if it is on.
void Driver::cmdBattle(const std::vector<std::string>& args) {
    int stage = 0, plane = 0, mode = 0;
    if (args.size() != 3 || !parseInt(args[0], stage) || !parseInt(args[1], plane) ||
        !parseInt(args[2], mode) || stage < 1 || stage > 8 || plane < 0 || plane > 3 ||
        (mode != 0 && mode != 1)) {
        return badCommand(std::string("usage: ") + current_->usage);
    }
    // The start-up loading empties the caches when its scene goes: a switch before it has
    // finished would leave the battle without the animations it loaded. Let it finish first.
    for (int i = 0; i < kStartUpLoadingFrames && !s2d::Director::getInstance()->isEnded() &&
                    GameManager::sharedGameManager()->getCurrentScene() == SCENE_UI_LOADING;
         ++i)
        advance(1);
    // Leaving a battle empties them too: a battle requested straight from a battle would lose
    // the animations its loading brings when the old one goes. Leave through the main menu.
    if (Autopilot::findBattle()) {
        // This only asks for the menu; the old battle stays the running scene until steps have
        // been made. That is why the loop looks for the battle layer and not at the current scene
        // number.
        GameManager::sharedGameManager()->runSceneWithID(SCENE_MAIN_MENU);
        for (int i = 0; i < kStartUpLoadingFrames && !s2d::Director::getInstance()->isEnded() &&
                        Autopilot::findBattle();
             ++i)
            advance(1);
    }
    if (s2d::Director::getInstance()->isEnded()) return;
    // What plane and stage selection leave behind, then the battle loading scene as the
    // stage selection's start button requests it.
    Config* config = Config::sharedConfig();
    config->updateGameStyle(mode);
    s2d::Settings& settings = s2d::Settings::instance();
    settings.setInt("playerid", plane);
    settings.setInt("passid", stage);
    if (!settings.sync()) error("the settings file could not be written: " + settings.path());
    GameManager::sharedGameManager()->runSceneWithID(SCENE_LOADING);
    config->updatePassDiaCount(config->getDiamondCount());
}

void Driver::cmdAutopilot(const std::vector<std::string>& args) {
    if (args.size() != 1 || (args[0] != "on" && args[0] != "off" && args[0] != "dodge"))
        return badCommand(std::string("usage: ") + current_->usage);
    // "dodge" is enabled without hunting. "off" clears hunting as well, which does no harm since
    // "on" sets both again.
    autopilot_.setHunting(args[0] == "on");
    autopilot_.setEnabled(args[0] != "off");
}

// Runs the game until the battle shows its result, the battle is gone, none is coming or the time
// is up. It answers in each case with the frames used, and a null result tells the script that
// none appeared.
void Driver::cmdWait(const std::vector<std::string>& args) {
    double s = 0;
    if (args.size() != 2 || args[0] != "result" || !parseNumber(args[1], s) || s < 0 || s > 1e6)
        return badCommand(std::string("usage: ") + current_->usage);
    // An upper bound, rounded up: 0.01 s allows one frame. With 0 the loop does not run, and the
    // command only looks at the present state.
    const auto limit = static_cast<uint64_t>(std::ceil(s * 60.0));
    s2d::Director* director = s2d::Director::getInstance();
    // The battle the wait starts in (or the first one that comes up).
    auto resultOf = [](GamePlayerLayer* battle) -> const char* {
        s2d::Node* result = battle ? battle->getChildByTag(GamePlayerLayer::kTagResult) : nullptr;
        return result ? result->className() : nullptr;
    };
    bool seenBattle = false;
    uint64_t frames = 0;
    const char* result = nullptr;
    // While the battle loading has been asked for, the scene still running is the one it
    // replaces: a battle there is the last one (perhaps with its result), not the one to wait for.
    auto currentBattle = [] {
        return GameManager::sharedGameManager()->getCurrentScene() == SCENE_LOADING
                   ? nullptr
                   : Autopilot::findBattle();
    };
    for (; frames < limit && !director->isEnded(); ++frames) {
        GamePlayerLayer* battle = currentBattle();
        // Tells a battle that has gone from one that has not come up yet: no battle ends the wait
        // in the first case, but while loading it keeps waiting.
        if (battle) seenBattle = true;
        if ((result = resultOf(battle)) != nullptr) break;
        if (seenBattle && !battle) break;  // the battle scene has gone
        // No battle running or on its way (its loading): nothing to wait for.
        const int scene = GameManager::sharedGameManager()->getCurrentScene();
        if (!battle && scene != SCENE_LOADING && scene != SCENE_GAME) break;
        advance(1);
    }
    // The loop looks before it steps, so a result that appears in the last allowed frame is found
    // only here.
    if (!result) result = resultOf(currentBattle());
    answer(Json{{"wait", "result"},
                {"frames", frames},
                {"result", result ? Json(result) : Json(nullptr)},
                {"scene", static_cast<int>(GameManager::sharedGameManager()->getCurrentScene())}});
}

void Driver::cmdQuit(const std::vector<std::string>& args) {
    if (!args.empty()) return badCommand("usage: quit");
    // Only sets the flag: feed returns false for this line, and run then leaves its loop.
    finished_ = true;
}

}  // namespace headless
