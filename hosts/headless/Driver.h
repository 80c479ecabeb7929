#pragma once
// The headless driver's command interpreter: one script line in, zero or one JSON answer line
// out. It steps the director, feeds touches and keys, plays the host's side of the host bridge
// and inspects the running scene and the settings store. Main thread only.
//
// The process entry (runHeadless) feeds it standard input or a script file; tests feed it lines
// directly and read the answers back.
#include <chrono>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "hosts/headless/Autopilot.h"

namespace s2d {
class Node;
}

namespace headless {

// What the host side of the bridge has seen and will answer (tests and the `host` query read it).
struct HostState {
    bool quitOffered = true;    // false: the host cannot be quit (no quit button, no question)
    bool musicOffered = false;  // false: the host has no getMusicEnable method
    int musicValue = 1;         // what getMusicEnable answers when offered
    int vibrations = 0;
    int64_t lastVibrationMs = -1;  // -1 before the first vibration
    int fullScreen = -1;           // the last full-screen request: 1 on, 0 off, -1 none yet
};

class Driver {
public:
    // Receives each answer line (no newline), as soon as it is made.
    using AnswerSink = std::function<void(const std::string& line)>;

    // Registers the host methods (vibration, full screen, the sound preference) in the host bridge
    // registry.
    Driver();
    // Unregisters every host method the driver registered.
    ~Driver();
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    // On: every step waits for its 1/60 s of wall time, as on a device, so that sound played
    // through a real (or SDL's disk) audio driver keeps time with the game. Off (the
    // default): steps run as fast as the machine allows.
    void setRealTime(bool on) { realTime_ = on; }

    // Answers go here; without a sink they are only collected in answers().
    void setAnswerSink(AnswerSink sink) { sink_ = std::move(sink); }

    // Runs one script line (comments, blank lines and surrounding blanks are ignored).
    // Returns false once the driver has finished (quit, or the director ended): later lines
    // are ignored.
    bool feed(const std::string& line);
    // Feeds every line of `in` until it ends or the driver finishes; the end of input counts
    // as quit. Returns the exit status.
    int run(std::istream& in);

    bool finished() const { return finished_; }
    // True when the program ended because the director ended (the player confirmed the quit
    // question).
    bool directorEnded() const { return directorEnded_; }
    // 2 once an unknown or malformed command was seen, else 3 once a `hash EXPECTED` found
    // another state, else 0.
    int exitStatus() const { return badCommands_ > 0 ? 2 : hashMismatches_ > 0 ? 3 : 0; }
    // Every answer line so far, in order.
    const std::vector<std::string>& answers() const { return answers_; }
    const HostState& host() const { return host_; }
    // The bot `autopilot on` starts.
    const Autopilot& autopilot() const { return autopilot_; }
    Autopilot& autopilot() { return autopilot_; }

    // The state hash `hash` answers: 16 lower-case hex digits.
    static std::string stateHash();
    // The node tree `dump` answers for `node` (recursively).
    static nlohmann::ordered_json dumpNode(const s2d::Node* node);

    // The commands, by first word. Each entry is one command; handlers get the words after it.
    struct Command {
        const char* name;
        const char* usage;  // shown in errors and the help text
        void (Driver::*handler)(const std::vector<std::string>& args);
    };
    static const std::vector<Command>& commands();

private:
    void answer(const nlohmann::ordered_json& object);
    void error(const std::string& message);
    // A command the script got wrong: an error line, and the exit status becomes 2.
    void badCommand(const std::string& message);
    // Runs `steps` logic steps; stops early when the director ends.
    void advance(uint64_t steps);
    // Sleeps until the wall time of the next step (real-time pacing).
    void keepPace();
    void registerQuit();
    void registerMusic();

    void cmdFrames(const std::vector<std::string>& args);
    void cmdSeconds(const std::vector<std::string>& args);
    void cmdTouch(const std::vector<std::string>& args);
    void cmdKey(const std::vector<std::string>& args);
    void cmdHost(const std::vector<std::string>& args);
    void cmdBackground(const std::vector<std::string>& args);
    void cmdForeground(const std::vector<std::string>& args);
    // `unfocus`: the window lost the keyboard focus (still shown).
    void cmdUnfocus(const std::vector<std::string>& args);
    // `focus`: where the keyboard focus is.
    void cmdFocus(const std::vector<std::string>& args);
    void cmdDump(const std::vector<std::string>& args);
    void cmdScene(const std::vector<std::string>& args);
    void cmdGet(const std::vector<std::string>& args);
    void cmdSet(const std::vector<std::string>& args);
    void cmdLanguage(const std::vector<std::string>& args);
    void cmdHash(const std::vector<std::string>& args);
    void cmdSeed(const std::vector<std::string>& args);
    void cmdBattle(const std::vector<std::string>& args);
    void cmdAutopilot(const std::vector<std::string>& args);
    // `wait result S`: steps until the battle shows its result (success or failure form) or
    // its scene has gone, at most S seconds; answers the frames waited, the result layer's
    // class (null when none came) and the scene. Answers at once when no battle is running
    // or loading.
    void cmdWait(const std::vector<std::string>& args);
    void cmdQuit(const std::vector<std::string>& args);

    AnswerSink sink_;
    std::vector<std::string> answers_;
    HostState host_;
    Autopilot autopilot_;
    bool finished_ = false;
    bool directorEnded_ = false;
    int badCommands_ = 0;
    int hashMismatches_ = 0;
    const Command* current_ = nullptr;  // the command being run (for its usage text)
    bool realTime_ = false;
    std::chrono::steady_clock::time_point nextStep_;  // when the next paced step is due
};

}  // namespace headless
