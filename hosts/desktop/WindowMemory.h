#pragma once
// The window size the player left the game with, kept in a small text file beside the
// settings file ("window.txt" in the same folder: "WIDTH HEIGHT", window coordinates), so the
// next start opens the window as it was. Main thread only.
#include <string>

class WindowMemory {
public:
    explicit WindowMemory(std::string path) : path_(std::move(path)) {}
    // "window.txt" in the folder of `settingsPath`.
    static std::string besideSettings(const std::string& settingsPath);

    const std::string& path() const { return path_; }
    // False, leaving `w` and `h` alone, when the file is missing or does not hold two whole
    // numbers within 1 ... 16384.
    bool load(int& w, int& h) const;
    // False (and logged) when the file cannot be written; the folder is made if needed.
    bool save(int w, int h) const;

private:
    std::string path_;
};
