#pragma once

#include <signal.h>

#include <string>

namespace files {

// How a save deals with the signals that may arrive while it writes.

// While any save runs, SIGXFSZ is ignored: a write past the file-size limit (ulimit -f) then fails
// with EFBIG and is reported like any other failed write, instead of killing the process.
class FileSizeSignalIgnored {
  public:
    FileSizeSignalIgnored();
    ~FileSizeSignalIgnored();
    FileSizeSignalIgnored(const FileSizeSignalIgnored&) = delete;
    FileSizeSignalIgnored& operator=(const FileSizeSignalIgnored&) = delete;
};

// While any write to a stream runs, SIGPIPE is ignored: a write to a pipe whose reader has gone
// then fails with EPIPE and is reported like any other failed write, instead of ending the
// process without a word.
class PipeSignalIgnored {
  public:
    PipeSignalIgnored();
    ~PipeSignalIgnored();
    PipeSignalIgnored(const PipeSignalIgnored&) = delete;
    PipeSignalIgnored& operator=(const PipeSignalIgnored&) = delete;
};

// Holds SIGINT, SIGTERM and SIGHUP back in this thread for a few system calls that must not be
// parted (giving a finished file its name, or overwriting a file in place); a signal that came
// meanwhile arrives when the scope ends.
class InterruptsHeld {
  public:
    InterruptsHeld();
    ~InterruptsHeld();
    InterruptsHeld(const InterruptsHeld&) = delete;
    InterruptsHeld& operator=(const InterruptsHeld&) = delete;

  private:
    sigset_t previous_;
};

// While it lives, a SIGINT, SIGTERM or SIGHUP that ends the process first removes the file `name`
// in the folder `folderFd`, then takes its usual course. For a temporary file that has a name
// while it is written. Throws SaveFailure when too many saves run at once to keep track of.
class RemovedOnInterrupt {
  public:
    RemovedOnInterrupt(int folderFd, const std::string& name);
    ~RemovedOnInterrupt();
    RemovedOnInterrupt(const RemovedOnInterrupt&) = delete;
    RemovedOnInterrupt& operator=(const RemovedOnInterrupt&) = delete;

  private:
    int slot_;
};

}  // namespace files
