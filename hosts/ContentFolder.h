#pragma once
// Where the game's content is (pictures, sounds, data scripts). Given a folder (--resources),
// that folder, which must exist. Otherwise the first of these that holds the game's data
// ("scripts/attribute_conf.d"):
//   PREFIX/share/velkarion  for a program installed as PREFIX/bin/velkarion (make install)
//   Resources               beside the program (the build tree)
// Shared by both hosts; main thread only.
#include <string>
#include <vector>

struct ContentFolder {
    std::string path;                // empty when none was found
    std::vector<std::string> tried;  // every folder looked at, in order
    bool given = false;              // the folder came from --resources

    bool found() const { return !path.empty(); }
    // One line saying what was looked for and where, for when found() is false.
    std::string error() const;

    // The folder for `given` (empty: look in the usual places next to `program`, the path of
    // the running executable; empty: /proc/self/exe).
    static ContentFolder find(const std::string& given, const std::string& program = {});
    // The running executable, symbolic links resolved; empty when the system does not say.
    static std::string runningProgram();
};
