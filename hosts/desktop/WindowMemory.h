#pragma once
// The window size the player left the game with, kept in a small text file beside the
// settings file and named after it ("settings.xml" keeps it in "settings.window.txt":
// "WIDTH HEIGHT", window coordinates), so the next start with that settings file opens the
// window as it was, and other settings files in the same folder keep sizes of their own.
// Main thread only.
#include <string>

class WindowMemory {
public:
    // `fallback`: a file read when `path` does not exist yet (never written).
    explicit WindowMemory(std::string path, std::string fallback = {})
        : path_(std::move(path)), fallback_(std::move(fallback)) {}
    // The memory of the settings file `settingsPath`. For a file named "settings.xml" the
    // "window.txt" that earlier versions shared in its folder is the fallback.
    static WindowMemory forSettings(const std::string& settingsPath);

    const std::string& path() const { return path_; }
    // False, leaving `w` and `h` alone, when the file (and the fallback) is missing or does not
    // hold two whole numbers within 1 ... 16384.
    bool load(int& w, int& h) const;
    // False (and logged) when the file cannot be written; the folder is made if needed.
    bool save(int w, int h) const;

private:
    static bool read(const std::string& path, int& w, int& h);
    std::string path_;
    std::string fallback_;
};
