#include "hosts/desktop/InputRecorder.h"

#include <cinttypes>

#include "scene2d/core/Log.h"

InputRecorder::InputRecorder(InputSink& next, const std::string& path, uint64_t seed)
    : next_(next) {
    if (path.empty()) return;
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        s2d::logLevel(s2d::LogLevel::Error, "cannot write the input record %s", path.c_str());
        return;
    }
    std::fprintf(file_, "# recorded by the desktop host; replay with --seed %" PRIu64 "\n", seed);
}

InputRecorder::~InputRecorder() {
    if (!file_) return;
    writeSteps();
    std::fclose(file_);
}

void InputRecorder::writeSteps() {
    if (!file_ || pendingSteps_ == 0) return;
    std::fprintf(file_, "frames %" PRIu64 "\n", pendingSteps_);
    pendingSteps_ = 0;
}

void InputRecorder::writeTouch(int id, const char* phase, const s2d::Vec2& p) {
    if (!file_ || id != 0) return;
    writeSteps();
    std::fprintf(file_, "touch %s %.2f %.2f\n", phase, static_cast<double>(p.x),
                 static_cast<double>(p.y));
}

void InputRecorder::touchBegan(int id, const s2d::Vec2& p) {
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

// The driver has no cancel: the finger is lifted where it was.
void InputRecorder::touchCancelled(int id, const s2d::Vec2& p) {
    writeTouch(id, "up", p);
    next_.touchCancelled(id, p);
}

void InputRecorder::keyBack() {
    if (file_) {
        writeSteps();
        std::fputs("key back\n", file_);
    }
    next_.keyBack();
}

void InputRecorder::keyMenu() {
    if (file_) {
        writeSteps();
        std::fputs("key menu\n", file_);
    }
    next_.keyMenu();
}
