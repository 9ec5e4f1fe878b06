#pragma once

#include <sys/types.h>

#include <filesystem>

// Sends a signal to a process in the middle of writing a file, for tests of what an interrupted
// save leaves behind.
struct MidWriteSignal {
    bool CaughtWriting = false;  // the signal was sent while the file was open for writing
    int WaitStatus = 0;          // how the process ended, as waitpid gives it
};

// Watches the child process `pid` until it has a file open for writing in `folder`, stops it,
// and if the file is still open, sends it `signal` before letting it go on; then waits for it to
// end. When the process was never caught writing (it was too quick), nothing is sent, so the
// caller may set up and try again.
MidWriteSignal SignalWhileWriting(pid_t pid, const std::filesystem::path& folder, int signal);
