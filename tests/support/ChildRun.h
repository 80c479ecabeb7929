#pragma once
// Runs a piece of a test in a child process, for code that may hang or end the process: a
// hang costs the wait, not the whole suite, and an exit shows as a status.
#include <functional>
#include <string>

namespace testsupport {

struct ChildResult {
    bool finished = false;  // ended by itself within the wait (not killed by it)
    int exitCode = -1;      // its exit status when it exited; -1 when a signal ended it
    std::string output;     // what the body returned as text (empty when it did not return)

    // For failure messages: "exit 0: <output>", "ended by a signal", "still running...".
    std::string describe() const;
};

// Forks; the child runs `body` and exits with 0, handing what it returned (a few lines at
// most) to the parent. The parent waits at most `seconds`, then kills the child.
ChildResult runInChild(const std::function<std::string()>& body, double seconds);

}  // namespace testsupport
