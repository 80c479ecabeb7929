#pragma once
// Passes input on to another sink and writes it as a headless-driver script that replays the
// same game: first the seed, the host's sound preference and every setting as the game has
// them after its launch; then "frames N" for the logic steps between events, the touches
// ("touch down|move|up|cancel X Y [FINGER]", points written exactly), the keys, the window's
// losses of focus and the trips to the background; "hash H" now and then and last, the
// state the game was in at that moment, which the replay checks. Main thread only.
#include <cstdint>
#include <cstdio>
#include <string>

#include "hosts/desktop/DesktopInput.h"

class InputRecorder : public InputSink {
public:
    // Writes to `path`; when it cannot be opened it logs and only passes input on.
    InputRecorder(InputSink& next, const std::string& path);
    ~InputRecorder() override;
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    bool isRecording() const { return file_ != nullptr; }
    // The opening lines; once, after the launch and before the first step (the host seeds
    // the random source again at that moment, as the replay does).
    void begin(uint64_t seed, bool soundOn);
    // One logic step went by.
    void stepped() { ++pendingSteps_; }
    // The host's side: the application went to the background or came back.
    void background();
    void foreground();
    // The player switched full screen with the host's key: the game stored the choice.
    void fullScreenChanged(bool on);
    // A "hash H" line for the state after the steps so far.
    void checkpoint(const std::string& hash);
    // The closing line: `hash` of the state now, or nothing but a comment when `hash` is
    // empty (the game ended itself, so a replay has nothing left to check). Closes the file.
    void finish(const std::string& hash);

    void touchBegan(int id, const s2d::Vec2& p) override;
    void touchMoved(int id, const s2d::Vec2& p) override;
    void touchEnded(int id, const s2d::Vec2& p) override;
    void touchCancelled(int id, const s2d::Vec2& p) override;
    void keyBack() override;
    void keyMenu() override;
    void keyDirection(s2d::KeyDirection direction) override;
    void keyConfirm() override;
    // The window lost the keyboard focus (the game may pause itself).
    void focusLost();

private:
    void writeSteps();
    void line(const std::string& text);
    void writeTouch(int id, const char* phase, const s2d::Vec2& p);

    InputSink& next_;
    std::FILE* file_ = nullptr;
    uint64_t pendingSteps_ = 0;
};
