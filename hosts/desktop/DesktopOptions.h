#pragma once
// The desktop host's command line.
#include <cstdint>
#include <string>
#include <vector>

#include "hosts/CommandLine.h"

struct DesktopOptions {
    std::string resources;  // empty: the content folder the program finds (ContentFolder.h)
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
    // Non-empty: the frame times (work and presented intervals) written there at exit.
    std::string frameStats;
    // Non-empty: the language the player chooses (stored, as the options dialog does).
    std::string language;
    bool verbose = false;  // --verbose: the diagnostic traces on standard error too
    bool help = false;     // --help: print the usage and exit
    bool version = false;  // --version: print the version and exit

    // The options, one entry each, writing into this object.
    std::vector<cli::Option> table();
    // Reads argv. False with `error` set (one line) for an unknown option, a word that is no
    // option, or a value that is missing or malformed.
    bool parse(int argc, char** argv, std::string& error);
    // The --help text (also shown after a bad command line).
    std::string usage();
};
