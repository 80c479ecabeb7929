#pragma once
// Passes input on to another sink and writes it as a headless-driver script: "frames N"
// for the logic steps between events, then "touch down|move|up X Y" (finger 0 only: the
// driver has one finger) or "key back|menu". Main thread only.
#include <cstdint>
#include <cstdio>
#include <string>

#include "hosts/desktop/DesktopInput.h"

class InputRecorder : public InputSink {
public:
    // Writes to `path`; when it cannot be opened it logs and only passes input on.
    InputRecorder(InputSink& next, const std::string& path, uint64_t seed);
    ~InputRecorder() override;
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    bool isRecording() const { return file_ != nullptr; }
    // One logic step went by.
    void stepped() { ++pendingSteps_; }

    void touchBegan(int id, const s2d::Vec2& p) override;
    void touchMoved(int id, const s2d::Vec2& p) override;
    void touchEnded(int id, const s2d::Vec2& p) override;
    void touchCancelled(int id, const s2d::Vec2& p) override;
    void keyBack() override;
    void keyMenu() override;

private:
    void writeSteps();
    void writeTouch(int id, const char* phase, const s2d::Vec2& p);

    InputSink& next_;
    std::FILE* file_ = nullptr;
    uint64_t pendingSteps_ = 0;
};
