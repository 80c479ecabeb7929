/*
 * Sits in front of another input sink: touches and keys are written as script lines and then
 * passed on, while focus, background and full-screen changes are only written. Logic steps are
 * merely counted as they pass, and the count becomes one "frames N" line just before the next
 * event, which keeps every event at its own step in the replay. A null file_, after an empty path,
 * a failed open or finish(), stops the writing but not the passing on. begin() must come first,
 * since its lines set the state that the steps start from.
 */
#include "hosts/desktop/InputRecorder.h"

#include <cinttypes>
#include <cstdlib>

#include "Classes/game/constants/Language.h"
#include "hosts/headless/SettingValue.h"
#include "scene2d/core/Log.h"
#include "scene2d/services/Settings.h"

namespace {

// The driver's fingers are 0 ... 9.
constexpr int kLastFinger = 9;

// The round trip through to_string admits only the plain spelling of a number: "42" passes, while
// "007", "+5" and "-0" do not. Eleven characters is the length of "-2147483648", so the text is
// always short enough for strtoll not to overflow.
bool isInteger(const std::string& s) {
    if (s.empty() || s.size() > 11) return false;
    char* end = nullptr;
    long long v = std::strtoll(s.c_str(), &end, 10);
    return *end == '\0' && v >= INT32_MIN && v <= INT32_MAX && std::to_string(v) == s;
}

// The value has to stay one word of a space-separated script line, so blanks, control characters
// and '#', which opens a comment, rule it out. The unsigned cast lets UTF-8 bytes above 127
// through.
bool isWord(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c == '#' || static_cast<unsigned char>(c) <= ' ') return false;
    return true;
}

// A float as the shortest text that reads back as the same float.
std::string exact(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
    return text;
}

}  // namespace

InputRecorder::InputRecorder(InputSink& next, const std::string& path) : next_(next) {
    if (path.empty()) return;
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        s2d::logLevel(s2d::LogLevel::Error, "cannot write the input record %s", path.c_str());
        return;
    }
    line(
        "# recorded by the desktop host; replay: velkarion --headless --settings NEW --script "
        "THIS");
}

// The file is still open here only when finish() was not called; the trailing steps are then kept,
// but no closing hash follows them.
InputRecorder::~InputRecorder() {
    if (!file_) return;
    writeSteps();
    std::fclose(file_);
}

void InputRecorder::line(const std::string& text) {
    if (!file_) return;
    std::fputs(text.c_str(), file_);
    std::fputc('\n', file_);
    // Kept on disk as it goes: a crash still leaves the way there.
    std::fflush(file_);
}

void InputRecorder::begin(uint64_t seed, bool soundOn) {
    if (!file_) return;
    char text[64];
    std::snprintf(text, sizeof text, "seed %" PRIu64, seed);
    line(text);
    line(soundOn ? "host music 1" : "host music 0");
    const std::string& system = Language::instance().systemLanguage();
    if (isWord(system)) line("host language " + system);
    for (const auto& [key, value] : s2d::Settings::instance().values()) {
        // The language gets a command of its own, and other settings are replayed only as booleans
        // or integers. A value such as "1.5" leaves just a comment naming its key, so the reader
        // of the script can tell what the replay lacks.
        if (key == Language::kSettingsKey && isWord(value))
            line("language " + value);
        else if (headless::isScriptKey(key) &&
                 (value == "true" || value == "false" || isInteger(value)))
            line("set " + key + " " + value);
        else
            line("# not replayable, left out: the setting " + key);
    }
}

void InputRecorder::writeSteps() {
    // With no steps pending nothing is written, so two events within the same step stand on
    // adjacent lines.
    if (!file_ || pendingSteps_ == 0) return;
    char text[48];
    std::snprintf(text, sizeof text, "frames %" PRIu64, pendingSteps_);
    pendingSteps_ = 0;
    line(text);
}

void InputRecorder::writeTouch(int id, const char* phase, const s2d::Vec2& p) {
    // A finger outside 0 to 9 is left out of the script, yet the callers still pass its touch on
    // to the game.
    if (!file_ || id < 0 || id > kLastFinger) return;
    writeSteps();
    std::string text = std::string("touch ") + phase + " " + exact(p.x) + " " + exact(p.y);
    // Finger 0 is implied: finger 2 going down at (240, 400.5) gives "touch down 240 400.5 2",
    // finger 0 the same line without the last number.
    if (id != 0) text += " " + std::to_string(id);
    line(text);
}

void InputRecorder::touchBegan(int id, const s2d::Vec2& p) {
    // Written and flushed before the game sees it, so a touch that crashes the game is already in
    // the script.
    writeTouch(id, "down", p);
    next_.touchBegan(id, p);
}

void InputRecorder::touchMoved(int id, const s2d::Vec2& p) {
    writeTouch(id, "move", p);
    next_.touchMoved(id, p);
}

void InputRecorder::touchEnded(int id, const s2d::Vec2& p) {
    writeTouch(id, "up", p);
    next_.touchEnded(id, p);
}

void InputRecorder::touchCancelled(int id, const s2d::Vec2& p) {
    writeTouch(id, "cancel", p);
    next_.touchCancelled(id, p);
}

void InputRecorder::keyBack() {
    writeSteps();
    line("key back");
    next_.keyBack();
}

void InputRecorder::keyMenu() {
    writeSteps();
    line("key menu");
    next_.keyMenu();
}

void InputRecorder::keyDirection(s2d::KeyDirection direction) {
    writeSteps();
    switch (direction) {
        case s2d::KeyDirection::Left:
            line("key left");
            break;
        case s2d::KeyDirection::Right:
            line("key right");
            break;
        case s2d::KeyDirection::Up:
            line("key up");
            break;
        case s2d::KeyDirection::Down:
            line("key down");
            break;
    }
    next_.keyDirection(direction);
}

void InputRecorder::keyConfirm() {
    writeSteps();
    line("key confirm");
    next_.keyConfirm();
}

void InputRecorder::focusLost() {
    writeSteps();
    line("unfocus");
}

void InputRecorder::background() {
    writeSteps();
    line("background");
}

void InputRecorder::foreground() {
    writeSteps();
    line("foreground");
}

// The setting the game writes then; the replay writes it at the same step.
void InputRecorder::fullScreenChanged(bool on) {
    writeSteps();
    line(on ? "set full_screen true" : "set full_screen false");
}

void InputRecorder::checkpoint(const std::string& hash) {
    writeSteps();
    line("hash " + hash);
}

void InputRecorder::finish(const std::string& hash) {
    if (!file_) return;
    writeSteps();
    line(hash.empty() ? "# the game ended itself here" : "hash " + hash);
    std::fclose(file_);
    // Keeps the destructor from closing the file twice and turns later calls into plain
    // pass-through.
    file_ = nullptr;
}
