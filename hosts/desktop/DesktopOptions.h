#pragma once
// The desktop host's command line.
#include <cstdint>
#include <string>

struct DesktopOptions {
    std::string resources;  // empty: "Resources" beside the program, else ./build/Resources
    std::string settings;   // empty: the settings store's default path
    bool sound = true;      // the host's sound preference (--sound on|off)
    bool hasSeed = false;
    uint64_t seed = 0;
    std::string screenshot;  // non-empty: run `frames` steps, save the window, exit
    int frames = 60;
    int windowWidth = 0, windowHeight = 0;  // 0: 480 x 800, shrunk to fit the display
    std::string record;  // non-empty: the input written as a headless-driver script
    // non-empty: the running state for tests, one JSON line rewritten as steps pass:
    // {"steps":N,"scene":ID,"background":B,"tags":[every node tag in the scene, sorted]}
    std::string status;
    bool help = false;  // --help: print the usage and exit

    // Reads argv (unknown options and --headless are ignored by this host). False with
    // `error` set when a value is missing or malformed.
    bool parse(int argc, char** argv, std::string& error);
};
