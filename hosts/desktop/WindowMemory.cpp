/*
 * Keeps a window size as two numbers in a text file whose path is derived from the settings
 * file's. Loading may turn to an older shared file, but saving writes only to the own path, so the
 * first successful save ends the use of the shared one.
 */
#include "hosts/desktop/WindowMemory.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "scene2d/core/Log.h"

namespace {
constexpr long kLargest = 16384;
}

WindowMemory WindowMemory::forSettings(const std::string& settingsPath) {
    const std::filesystem::path settings(settingsPath);
    const std::filesystem::path folder = settings.parent_path();
    std::string own = (folder / (settings.stem().string() + ".window.txt")).string();
    std::string shared;
    if (settings.filename() == "settings.xml") shared = (folder / "window.txt").string();
    return WindowMemory(std::move(own), std::move(shared));
}

bool WindowMemory::load(int& w, int& h) const {
    std::error_code ec;
    // The fallback depends on the file's absence, not its content: an own file that exists but is
    // malformed makes load() fail.
    if (std::filesystem::exists(path_, ec) || fallback_.empty()) return read(path_, w, h);
    return read(fallback_, w, h);
}

bool WindowMemory::read(const std::string& path, int& w, int& h) {
    std::ifstream in(path);
    if (!in) return false;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::istringstream words(text);
    long width = 0, height = 0;
    std::string rest;
    // Reading a further word must fail, so "800 600 x" is refused. The outputs are set only after
    // every check has passed.
    if (!(words >> width >> height) || (words >> rest)) return false;
    if (width < 1 || height < 1 || width > kLargest || height > kLargest) return false;
    w = static_cast<int>(width);
    h = static_cast<int>(height);
    return true;
}

bool WindowMemory::save(int w, int h) const {
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::path(path_).parent_path();
    // An error here is not examined, because a missing folder makes the opening below fail and be
    // logged.
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    std::ofstream out(path_, std::ios::trunc);
    if (out) out << w << " " << h << "\n";
    if (!out) {
        s2d::logLevel(s2d::LogLevel::Warning, "cannot keep the window size in %s", path_.c_str());
        return false;
    }
    return true;
}
