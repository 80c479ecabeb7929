#pragma once
// Runs the built program through the shell and collects its standard output lines and exit
// status (the replay, real-window and end-to-end tests).
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

namespace testsupport {

struct ProgramOutcome {
    int status = -1;  // the exit status; -1 when it did not exit normally
    std::vector<std::string> lines;
};

// `command` is run by /bin/sh; standard error goes where the command sends it.
inline ProgramOutcome runCommand(const std::string& command) {
    ProgramOutcome out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    std::string line;
    for (int c; (c = std::fgetc(pipe)) != EOF;) {
        if (c == '\n') {
            out.lines.push_back(line);
            line.clear();
        } else {
            line += static_cast<char>(c);
        }
    }
    if (!line.empty()) out.lines.push_back(line);
    int raw = pclose(pipe);
    out.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return out;
}

// The headless driver over `script` with a fresh settings file in `folder`.
inline ProgramOutcome replay(const std::string& script, const std::string& folder) {
    return runCommand(std::string("SDL_AUDIODRIVER=dummy '") + VELK_BINARY_DIR +
                      "/velkarion' --headless --resources '" + VELK_RESOURCES_DIR +
                      "' --settings '" + folder + "/settings.xml' --script '" + script +
                      "' 2>/dev/null");
}

}  // namespace testsupport
