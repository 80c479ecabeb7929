#pragma once
// Logging and the non-fatal assertion log.
//
// log(): a diagnostic trace (to stderr by default, or to the installed sink). On stderr traces
// show only while verbose is on; warnings, errors and assertions always show.
// assertLog(): a programming mistake or impossible state; recorded, logged, and execution
// goes on. Tests read assertionMessages() and silence expected lines with LogCapture.
// logOnce(): a line written the first time a key is seen (missing content, missing backend
// features).
#include <functional>
#include <string>
#include <vector>

namespace s2d {

enum class LogLevel { Info, Warning, Error, Assert };

using LogSink = std::function<void(LogLevel, const std::string&)>;

void log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void logLevel(LogLevel level, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
// Logs `message` once per distinct `key` for the life of the process.
void logOnce(const std::string& key, const std::string& message);
// Records and logs a failed condition (what assertLog does when its condition is false).
void assertFailed(const std::string& message);
// Reports a failed condition without stopping. `message` may be empty. Inline, and taking a
// literal as it is, so that a check that holds costs a branch: hot loops call it (the
// battle's node lists, the renderer's every draw), and a string made for every call would
// allocate each time.
inline void assertLog(bool condition, const char* message) {
    if (__builtin_expect(!condition, 0)) assertFailed(message);
}
inline void assertLog(bool condition, const std::string& message) {
    if (__builtin_expect(!condition, 0)) assertFailed(message);
}

// Every message reported through assertLog so far (the condition was false).
const std::vector<std::string>& assertionMessages();
void clearAssertionMessages();

// Whether traces (log(), LogLevel::Info) reach stderr; off by default. An installed sink
// receives every line whatever this says.
void setVerbose(bool on);
bool isVerbose();

// Replaces the sink; an empty sink restores stderr. Returns the previous sink.
LogSink setLogSink(LogSink sink);

// Lines said by work done ahead of need on another thread, kept until the work is used.
class HeldLog {
public:
    enum class Kind { Line, Once, Assertion };
    struct Entry {
        Kind kind;
        LogLevel level;
        std::string key;  // logOnce only
        std::string text;
    };

    bool empty() const { return lines_.empty(); }
    const std::vector<Entry>& lines() const { return lines_; }
    // Says every kept line on the calling thread, in the order they came, as if logged now:
    // to the sink or stderr, logOnce lines once per key, assertions recorded.
    void replay() const;

private:
    friend struct LogHoldAccess;
    std::vector<Entry> lines_;
};

// While alive, every line logged on the thread that made it (log, logLevel, logOnce,
// assertLog) goes into `into` instead of out; other threads log as usual. Holds nest: the
// innermost one takes the lines. Destroy it on the thread that made it.
class LogHold {
public:
    explicit LogHold(HeldLog* into);
    ~LogHold();
    LogHold(const LogHold&) = delete;
    LogHold& operator=(const LogHold&) = delete;

private:
    HeldLog* previous_;
};

// While alive, every log line is collected here instead of printed (tests).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(const std::string& fragment) const;

private:
    std::vector<std::string> lines_;
    LogSink previous_;
};

}  // namespace s2d
