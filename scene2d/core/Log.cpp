/*
 * Sends each message to the first place that takes it: the calling thread's hold, the installed
 * sink, or stderr. The public functions format or tag the text and end in emit, which tries those
 * places in order. Held entries keep their kind, so replay can pass them back through emit,
 * logOnce or assertFailed. Only the hold pointer is per thread; the sink, the seen keys, the
 * assertion list and the verbose flag are shared by the whole process.
 */
#include "scene2d/core/Log.h"

#include <cstdarg>
#include <cstdio>
#include <set>

namespace s2d {
namespace {
// A function-local static is built on first use, so logging from another file's static initializer
// finds it ready.
LogSink& sink() {
    static LogSink s;
    return s;
}
std::vector<std::string>& assertions() {
    static std::vector<std::string> a;
    return a;
}
bool& verbose() {
    static bool v = false;
    return v;
}
std::set<std::string>& onceKeys() {
    static std::set<std::string> k;
    return k;
}

}  // namespace

// The hold of this thread, if any (LogHold).
struct LogHoldAccess {
    static thread_local HeldLog* current;
    static bool keep(HeldLog::Kind kind, LogLevel level, const std::string& key,
                     const std::string& text) {
        if (!current) return false;
        current->lines_.push_back({kind, level, key, text});
        return true;
    }
};
thread_local HeldLog* LogHoldAccess::current = nullptr;

namespace {

void emit(LogLevel level, const std::string& text) {
    // The hold comes before the verbose test, so an Info line is kept even with verbose off and
    // filtered only at replay.
    if (LogHoldAccess::keep(HeldLog::Kind::Line, level, std::string(), text)) return;
    if (sink()) {
        sink()(level, text);
        return;
    }
    if (level == LogLevel::Info && !verbose()) return;
    // Indexed by the LogLevel value, so the order must match the enum.
    static const char* const kPrefix[] = {"", "warning: ", "error: ", "assertion: "};
    std::fprintf(stderr, "%s%s\n", kPrefix[static_cast<int>(level)], text.c_str());
}

std::string vformat(const char* fmt, va_list ap) {
    char buf[1024];
    va_list copy;
    // The first vsnprintf uses up `ap`; the second pass needs its own copy.
    va_copy(copy, ap);
    int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
    std::string out;
    // `n` leaves out the terminator: 1023 characters still fit buf, 1024 take the second pass. A
    // negative `n` (format error) gives an empty string.
    if (n >= 0 && static_cast<size_t>(n) < sizeof buf) {
        out.assign(buf, static_cast<size_t>(n));
    } else if (n >= 0) {
        out.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(&out[0], out.size(), fmt, copy);
        out.resize(static_cast<size_t>(n));
    }
    va_end(copy);
    return out;
}
}  // namespace

void log(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string s = vformat(fmt, ap);
    va_end(ap);
    emit(LogLevel::Info, s);
}

void logLevel(LogLevel level, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string s = vformat(fmt, ap);
    va_end(ap);
    emit(level, s);
}

void logOnce(const std::string& key, const std::string& message) {
    // Held before the key is marked as seen, so lines that are never replayed do not use up their
    // key.
    if (LogHoldAccess::keep(HeldLog::Kind::Once, LogLevel::Warning, key, message)) return;
    if (onceKeys().insert(key).second) emit(LogLevel::Warning, message);
}

void assertFailed(const std::string& message) {
    if (LogHoldAccess::keep(HeldLog::Kind::Assertion, LogLevel::Assert, std::string(), message))
        return;
    assertions().push_back(message);
    emit(LogLevel::Assert, message);
}

const std::vector<std::string>& assertionMessages() {
    return assertions();
}
void clearAssertionMessages() {
    assertions().clear();
}

void setVerbose(bool on) {
    verbose() = on;
}
bool isVerbose() {
    return verbose();
}

LogSink setLogSink(LogSink s) {
    LogSink old = std::move(sink());
    sink() = std::move(s);
    return old;
}

void HeldLog::replay() const {
    for (const Entry& e : lines_) {
        switch (e.kind) {
            case Kind::Line:
                emit(e.level, e.text);
                break;
            case Kind::Once:
                logOnce(e.key, e.text);
                break;
            case Kind::Assertion:
                assertFailed(e.text);
                break;
        }
    }
}

LogHold::LogHold(HeldLog* into) : previous_(LogHoldAccess::current) {
    // A null `into` makes keep() return false, so an inner LogHold(nullptr) lets lines out again.
    LogHoldAccess::current = into;
}

LogHold::~LogHold() {
    LogHoldAccess::current = previous_;
}

LogCapture::LogCapture() {
    // Lines arrive without "warning: " and the like, as emit adds those for stderr only.
    previous_ = setLogSink([this](LogLevel, const std::string& line) { lines_.push_back(line); });
}

LogCapture::~LogCapture() {
    setLogSink(std::move(previous_));
}

bool LogCapture::contains(const std::string& fragment) const {
    for (const std::string& l : lines_)
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace s2d
