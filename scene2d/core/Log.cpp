#include "scene2d/core/Log.h"

#include <cstdarg>
#include <cstdio>
#include <set>

namespace s2d {
namespace {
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

void emit(LogLevel level, const std::string& text) {
    if (sink()) {
        sink()(level, text);
        return;
    }
    if (level == LogLevel::Info && !verbose()) return;
    static const char* const kPrefix[] = {"", "warning: ", "error: ", "assertion: "};
    std::fprintf(stderr, "%s%s\n", kPrefix[static_cast<int>(level)], text.c_str());
}

std::string vformat(const char* fmt, va_list ap) {
    char buf[1024];
    va_list copy;
    va_copy(copy, ap);
    int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
    std::string out;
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
    if (onceKeys().insert(key).second) emit(LogLevel::Warning, message);
}

void assertFailed(const std::string& message) {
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

LogCapture::LogCapture() {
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
