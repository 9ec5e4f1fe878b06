/*
 * Polls the child's open descriptors through /proc, so it needs Linux and a pid that is the
 * caller's own child. The first look is taken while the child runs and can be out of date at once;
 * stopping the child makes the second look hold until the signal is sent. The child is reaped
 * here, so the caller must not wait for it again.
 */
#include "tests/support/SignalMidWrite.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The open flags of one descriptor of the process, from the "flags:" line of its fdinfo entry.
int OpenFlags(pid_t pid, const std::string& fd) {
    std::ifstream info("/proc/" + std::to_string(pid) + "/fdinfo/" + fd);
    std::string key;
    while (info >> key) {
        if (key == "flags:") {
            std::string octal;
            info >> octal;
            // The flags are printed in octal: 0100001 masked with O_ACCMODE leaves 1, which is
            // O_WRONLY.
            return static_cast<int>(std::stol(octal, nullptr, 8));
        }
    }
    return O_RDONLY;
}

// A descriptor open for writing on a file in the folder, an unnamed one ("#123 (deleted)")
// included.
bool IsWritingIn(pid_t pid, const std::string& folder) {
    std::error_code error;
    fs::directory_iterator entries("/proc/" + std::to_string(pid) + "/fd", error);
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        const fs::path target = fs::read_symlink(entries->path(), error);
        if (error || target.string().rfind(folder + "/", 0) != 0) {
            // The loop ends on an error, so one descriptor closed since it was listed would hide
            // the rest.
            error.clear();
            continue;
        }
        const std::string fd = entries->path().filename().string();
        if ((OpenFlags(pid, fd) & O_ACCMODE) != O_RDONLY) {
            return true;
        }
    }
    return false;
}

bool HasEnded(pid_t pid, int& status) {
    return ::waitpid(pid, &status, WNOHANG) == pid;
}

}  // namespace

MidWriteSignal SignalWhileWriting(pid_t pid, const fs::path& folder, int signal) {
    // The links in /proc hold resolved paths; a folder given through a symlink would not match
    // them.
    const std::string watched = fs::canonical(folder).string();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    MidWriteSignal outcome;
    while (!HasEnded(pid, outcome.WaitStatus)) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &outcome.WaitStatus, 0);
            return outcome;
        }
        if (!IsWritingIn(pid, watched)) {
            continue;
        }
        ::kill(pid, SIGSTOP);
        int status = 0;
        // kill returns before the stop has taken effect; with WUNTRACED this wait returns once it
        // has.
        if (::waitpid(pid, &status, WUNTRACED) == pid && !WIFSTOPPED(status)) {
            outcome.WaitStatus = status;  // it ended before it could be stopped
            return outcome;
        }
        outcome.CaughtWriting = IsWritingIn(pid, watched);
        // A stopped process keeps the signal pending until SIGCONT, except SIGKILL, which ends it
        // at once.
        if (outcome.CaughtWriting) {
            ::kill(pid, signal);
        }
        ::kill(pid, SIGCONT);
        ::waitpid(pid, &outcome.WaitStatus, 0);
        return outcome;
    }
    return outcome;
}
