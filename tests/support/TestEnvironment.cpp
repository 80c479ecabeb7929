// Every test program runs without a display or a sound card: SDL gets its offscreen video
// driver and its dummy audio driver unless the caller chose others. Set before main().
//
// Several test runs share this machine at once (ctest -j, and more than one checkout), so each
// test program also gets a temporary folder of its own: TMPDIR points into it (TempDir, gtest's
// TempDir() and every program a test starts write there) and so does XDG_DATA_HOME (a settings
// store opened without a path never reaches the user's real one). The folder goes at exit.
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "support/TempDir.h"

namespace {

std::string& processFolder() {
    static std::string folder;
    return folder;
}
pid_t& folderOwner() {
    static pid_t owner = 0;
    return owner;
}

// Only the process that made the folder removes it: a forked child (a death test) that exits
// must not take the folder from under its parent.
void removeProcessFolder() {
    if (!processFolder().empty() && getpid() == folderOwner())
        testsupport::removeTree(processFolder());
}

const bool kEnvironmentSet = [] {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const char* base = getenv("TMPDIR");
    std::string pattern = std::string(base && base[0] ? base : "/tmp") + "/velk-tests-XXXXXX";
    if (mkdtemp(&pattern[0])) {
        processFolder() = pattern;
        folderOwner() = getpid();
        setenv("TMPDIR", pattern.c_str(), 1);
        setenv("XDG_DATA_HOME", (pattern + "/data").c_str(), 1);
        atexit(removeProcessFolder);
    }
    return true;
}();

}  // namespace
