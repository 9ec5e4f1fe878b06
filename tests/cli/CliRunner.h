#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "formats/bmp/BmpImage.h"
#include "tests/bmp/BmpTestFiles.h"
#include "tests/bmp/ImageAssertions.h"

// What a run of the real torvelle-cli gave back.
struct CliResult {
    int ExitCode = -1;  // 128 + the signal for a killed process; -1 when it timed out
    std::string Out;    // every byte, a picture too; "" when standard output went elsewhere
    std::string Err;
};

// How to run it, beyond the arguments.
struct CliOptions {
    // A run still going after this long is killed and reported with ExitCode -1, so a command
    // that would wait forever fails its test instead of hanging it.
    int TimeoutSeconds = 120;
    std::optional<unsigned> FileSizeLimitBlocks;  // `ulimit -f`, in blocks of 512 bytes
    std::optional<unsigned> RunAsUser;            // user and group id, switched to by setpriv
    std::optional<std::string> WorkingFolder;     // where relative names start
    // A file (a picture, /dev/null, a terminal) opened as standard input; else the test's own.
    std::optional<std::string> StandardInput;
    // A file (/dev/full, a terminal) opened as standard output instead of capturing it in Out.
    std::optional<std::string> StandardOutput;
    // Standard output is a pipe whose reader takes this many bytes, into Out, and goes away.
    std::optional<std::size_t> ReaderTakes;
};

// A pseudo-terminal, for a run that must see a terminal (isatty) as its standard input or output.
class PseudoTerminal {
  public:
    // Opens one; where the system has none, Path() is empty and Failure() says why.
    PseudoTerminal();
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    // The terminal's own end, for a run to open.
    const std::string& Path() const { return path_; }
    const std::string& Failure() const { return failure_; }
    // What a run has written to the terminal so far, without waiting for more.
    std::string Written() const;

  private:
    int controller_ = -1;
    std::string path_;
    std::string failure_;
};

// A fresh folder under the test's temporary folder, removed with everything in it at the end.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};

// The names of the files in `folder`, sorted.
std::vector<std::string> FileNames(const std::filesystem::path& folder);

// A torvelle-cli started with its standard output and error captured, for a test that acts on
// the running process before it ends.
class CliProcess {
  public:
    explicit CliProcess(const std::vector<std::string>& args, const CliOptions& options = {});
    CliProcess(const CliProcess&) = delete;
    CliProcess& operator=(const CliProcess&) = delete;

    pid_t Pid() const { return pid_; }
    // Waits for the end, killing the process once the timeout has passed.
    CliResult Wait();
    // What it gave back, once it has ended with `waitStatus` (the test waited for it).
    CliResult Ended(int waitStatus) const;

  private:
    // Gives the pipe's reader its bytes, then closes it.
    void TakeFromPipe(int readEnd, std::size_t bytes);

    TempFolder capture_;
    pid_t pid_ = -1;
    int timeoutSeconds_;
    bool outCaptured_ = true;
    std::optional<std::string> takenByReader_;
};

// Runs the built torvelle-cli with `args` and waits for it.
CliResult RunCli(const std::vector<std::string>& args, const CliOptions& options = {});

// A test picture from tests/data/cli.
std::string TestPicture(const std::string& name);

using bmp::testing::DecodeFile;

// The stored values of `image` after `count` steps as the window's run moves them: a pixel grid
// built from the values and one run of engine::RunToralMap painting into a copy.
std::vector<std::uint32_t> MovedByWindowRun(const bmp::Image& image, std::int32_t count);
