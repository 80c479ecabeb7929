/*
 * Forks a child for the body and brings the returned text back through a pipe, while the parent
 * polls for the child's end until a deadline. The parent reads the pipe only after the child has
 * ended, so the text has to fit in the pipe's buffer: a child blocked on a full pipe counts as one
 * that hangs.
 */
#include "support/ChildRun.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace testsupport {

std::string ChildResult::describe() const {
    if (!finished) return "still running after the wait (killed)";
    if (exitCode == -1) return "ended by a signal";
    return "exit " + std::to_string(exitCode) + ": " + output;
}

ChildResult runInChild(const std::function<std::string()>& body, double seconds) {
    ChildResult result;
    int fds[2];
    if (::pipe(fds) != 0) return result;
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return result;
    }
    if (pid == 0) {
        ::close(fds[0]);
        const std::string text = body();
        std::size_t done = 0;
        // write may take less than it was offered, so the rest goes out again from where it
        // stopped.
        while (done < text.size()) {
            const ssize_t n = ::write(fds[1], text.data() + done, text.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(seconds));
    int status = 0;
    pid_t done = 0;
    while ((done = ::waitpid(pid, &status, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Still 0 here means the deadline passed first. The blocking wait after the kill reaps the
    // child, so no zombie stays behind.
    if (done == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        ::close(fds[0]);
        return result;
    }
    char buf[4096];
    ssize_t n = 0;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0)
        result.output.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    result.finished = true;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

}  // namespace testsupport
