/*
 * Runs torvelle-cli as a separate process and gathers its exit code and output for the tests. The
 * constructor of CliProcess builds the command line and environment, redirects the streams and
 * spawns the program; Wait then polls for its end, and Ended turns the wait status and the
 * captured files into a CliResult. RunCli joins these steps for the common case. The captured
 * files live in a TempFolder owned by the process object, so results must be read before it is
 * destroyed. The rest gives tests a pseudo-terminal, temporary folders, test pictures and a
 * reference for moved pixels.
 */
#include "tests/cli/CliRunner.h"

#include <algorithm>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <stdexcept>
#include <thread>

#include "engine/grid/PixelGrid.h"
#include "engine/grid/ToralMap.h"
#include "files/FileIo.h"
#include "tests/support/FileBytes.h"

// POSIX leaves this declaration to the program.
extern char** environ;

namespace {

std::string ReadText(const std::filesystem::path& path) {
    const std::vector<std::uint8_t> bytes = ReadBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// The command line that runs torvelle-cli as `options` ask: under `ulimit -f` through a shell,
// as another user through setpriv.
std::vector<std::string> CommandLine(const std::vector<std::string>& args,
                                     const CliOptions& options) {
    // Wrappers go from the outside in: setpriv, then the shell, then the program. Each one
    // replaces itself by exec, so the spawned pid ends up being torvelle-cli's own and signals
    // sent to it reach the program.
    std::vector<std::string> command;
    if (options.RunAsUser) {
        const std::string id = std::to_string(*options.RunAsUser);
        // The paths are absolute because posix_spawn does not search PATH.
        command = {"/usr/bin/setpriv", "--reuid=" + id, "--regid=" + id, "--clear-groups", "--"};
    }
    if (options.FileSizeLimitBlocks) {
        const std::string limit = std::to_string(*options.FileSizeLimitBlocks);
        // The last "sh" fills $0, so "$@" starts at the program's path and passes its arguments on
        // without splitting or quoting them again.
        command.insert(command.end(),
                       {"/bin/sh", "-c", "ulimit -f " + limit + " && exec \"$@\"", "sh"});
    }
    command.push_back(TORVELLE_CLI);
    command.insert(command.end(), args.begin(), args.end());
    return command;
}

// Signals a process gets from its own faults, not from a test stopping it.
bool IsCrash(int signal) {
    return signal == SIGABRT || signal == SIGSEGV || signal == SIGBUS || signal == SIGILL ||
           signal == SIGFPE;
}

// The environment torvelle-cli runs in: the tests' own, less the leak check at its exit in a
// sanitizer build. That check costs a sanitized run some 40 ms, and these tests start the program
// some two thousand times; the same code is checked for leaks inside the test programs of the
// jobs and of each format, which call it in process.
std::vector<char*> ChildEnvironment() {
    // Static because the returned pointers refer to these strings, which must outlive the call.
    // The list is built on first use, so later changes to the tests' environment do not reach the
    // program.
    static std::vector<std::string> variables = [] {
        std::vector<std::string> kept;
        for (char** variable = environ; *variable != nullptr; ++variable) {
            kept.emplace_back(*variable);
            if (kept.back().starts_with("ASAN_OPTIONS=")) {
                // For example, "ASAN_OPTIONS=abort_on_error=1" becomes
                // "ASAN_OPTIONS=abort_on_error=1:detect_leaks=0".
                kept.back() += ":detect_leaks=0";  // a later setting overrides an earlier one
            }
        }
        return kept;
    }();
    std::vector<char*> pointers;
    for (std::string& variable : variables) {
        pointers.push_back(variable.data());
    }
    // posix_spawn finds the end of the list by this null pointer.
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

int ExitCodeOf(int waitStatus) {
    // Follows the shell's convention: exit(1) gives 1, and death by SIGKILL (9) gives 137. The
    // status must be that of a process that has ended.
    return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128 + WTERMSIG(waitStatus);
}

CliProcess::CliProcess(const std::vector<std::string>& args, const CliOptions& options)
    : timeoutSeconds_(options.TimeoutSeconds) {
    const std::string outPath = capture_ / "stdout";
    const std::string errPath = capture_ / "stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (options.StandardInput) {
        // O_NOCTTY keeps a terminal opened here from becoming the controlling terminal.
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, options.StandardInput->c_str(),
                                         O_RDONLY | O_NOCTTY, 0);
    }
    // Both ends close on exec: the program keeps only the copy on its standard output, so the
    // pipe breaks once the reader here closes its end.
    int pipeEnds[2] = {-1, -1};
    // ReaderTakes wins over StandardOutput when both are set.
    if (options.ReaderTakes) {
        if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
            throw std::runtime_error("cannot make a pipe");
        }
        // The duplicate made by dup2 does not inherit close-on-exec, so it survives into the
        // program while both original ends close.
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    } else if (options.StandardOutput) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, options.StandardOutput->c_str(),
                                         O_WRONLY | O_NOCTTY, 0);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
    }
    outCaptured_ = !options.ReaderTakes && !options.StandardOutput;
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (options.WorkingFolder) {
        // The actions run in the order added, so relative names for the streams above are still
        // resolved from the test's own folder and only the program sees the new one.
        posix_spawn_file_actions_addchdir_np(&actions, options.WorkingFolder->c_str());
    }
    std::vector<std::string> argvStrings = CommandLine(args, options);
    std::vector<char*> argv;
    // argv points into argvStrings, which must stay alive and unchanged until the spawn.
    for (std::string& arg : argvStrings) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    std::vector<char*> environment = ChildEnvironment();
    const int spawned =
        posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environment.data());
    posix_spawn_file_actions_destroy(&actions);
    // The test must give up its own writing end, or the reader would never see end of file after
    // the program stops writing.
    if (options.ReaderTakes) {
        ::close(pipeEnds[1]);
    }
    // posix_spawn returns the error number itself; zero means success.
    if (spawned != 0) {
        throw std::runtime_error(std::string("cannot start ") + argv[0]);
    }
    // The reading happens inside the constructor, so a test with ReaderTakes gets the object only
    // after the pipe's reader has gone. Wait starts a fresh timeout afterwards.
    if (options.ReaderTakes) {
        TakeFromPipe(pipeEnds[0], *options.ReaderTakes);
    }
}

void CliProcess::TakeFromPipe(int readEnd, std::size_t bytes) {
    std::string taken;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds_);
    while (taken.size() < bytes && std::chrono::steady_clock::now() < deadline) {
        pollfd ready{readEnd, POLLIN, 0};
        // Waits at most 100 ms at a time, so the deadline is checked again even if the program
        // writes nothing.
        if (::poll(&ready, 1, 100) <= 0) {
            continue;
        }
        char buffer[4096];
        // Never asks for more than is still wanted: for 5000 bytes, a full first read of 4096
        // leaves at most 904 for the next.
        const ssize_t got = ::read(readEnd, buffer, std::min(sizeof buffer, bytes - taken.size()));
        // Zero means that the program closed its output early; what was taken so far is kept.
        if (got <= 0) {
            break;
        }
        taken.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(readEnd);
    // Set even when nothing was read, because Ended uses its presence, not its length, to tell
    // that a pipe was used.
    takenByReader_ = std::move(taken);
}

CliResult CliProcess::Wait() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds_);
    int status = 0;
    // WNOHANG makes waitpid return at once, with 0 while the program still runs, so the loop can
    // watch the deadline. Success also reaps the process, so Wait can be called only once.
    while (waitpid(pid_, &status, WNOHANG) != pid_) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid_, SIGKILL);
            // Blocks until the killed process is reaped, which leaves no zombie and makes its
            // captured output final before it is read.
            waitpid(pid_, &status, 0);
            CliResult result = Ended(status);
            // Replaces the 137 that SIGKILL would give, so a timeout can be told from a kill by
            // other means.
            result.ExitCode = -1;
            result.Err += "[killed after " + std::to_string(timeoutSeconds_) + " s]";
            return result;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return Ended(status);
}

// Does not wait itself. The caller must pass the status of a finished process, or the captured
// files may still be growing.
CliResult CliProcess::Ended(int waitStatus) const {
    CliResult result;
    result.ExitCode = ExitCodeOf(waitStatus);
    if (takenByReader_) {
        result.Out = *takenByReader_;
    } else if (outCaptured_) {
        result.Out = ReadText(capture_ / "stdout");
    }
    result.Err = ReadText(capture_ / "stderr");
    if (WIFSIGNALED(waitStatus) && IsCrash(WTERMSIG(waitStatus))) {
        // Most tests look at the exit code alone; a crash's report (a sanitizer's among them)
        // would be lost with the process.
        std::cerr << "torvelle-cli died of signal " << WTERMSIG(waitStatus)
                  << "; what it wrote to standard error:\n"
                  << result.Err << '\n';
    }
    return result;
}

CliResult RunCli(const std::vector<std::string>& args, const CliOptions& options) {
    CliProcess process(args, options);
    // The result holds copies of the output, so it outlives the capture folder, which is removed
    // on return.
    return process.Wait();
}

PseudoTerminal::PseudoTerminal() {
    controller_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (controller_ < 0 || ::grantpt(controller_) != 0 || ::unlockpt(controller_) != 0) {
        // A failure is recorded instead of thrown, leaving the test to decide what to do on a
        // system without pseudo-terminals. path_ stays empty.
        failure_ = std::string("cannot open a pseudo-terminal: ") + std::strerror(errno);
        return;
    }
    const char* name = ::ptsname(controller_);
    if (name == nullptr) {
        failure_ = std::string("a pseudo-terminal has no name: ") + std::strerror(errno);
        return;
    }
    // Copied at once, as ptsname may return a static buffer that the next call overwrites.
    path_ = name;
}

PseudoTerminal::~PseudoTerminal() {
    if (controller_ >= 0) {
        ::close(controller_);
    }
}

std::string PseudoTerminal::Written() const {
    std::string written;
    pollfd ready{controller_, POLLIN, 0};
    // A zero timeout only asks what is ready now. POLLIN is checked too, since poll also reports a
    // hang-up that brings no data.
    while (::poll(&ready, 1, 0) > 0 && (ready.revents & POLLIN) != 0) {
        char buffer[4096];
        const ssize_t got = ::read(controller_, buffer, sizeof buffer);
        if (got <= 0) {
            break;
        }
        // Reading consumes the data: a later call returns only what was written since.
        written.append(buffer, static_cast<std::size_t>(got));
    }
    return written;
}

TempFolder::TempFolder() {
    // mkdtemp replaces the six X characters in place, so the string must be writable and holds the
    // real path afterwards.
    std::string pattern = (std::filesystem::path(testing::TempDir()) / "torvelle-cli-XXXXXX");
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary folder from " + pattern);
    }
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // The error_code overload is used because a destructor must not throw; a folder that cannot be
    // removed does not fail the test.
    std::filesystem::remove_all(path_, ignored);
}

std::string TestPicture(const std::string& name) {
    return (std::filesystem::path(TORVELLE_TEST_DATA) / "cli" / name).string();
}

std::vector<std::uint32_t> MovedByWindowRun(const bmp::Image& image, std::int32_t count) {
    // Used for both sides, so the picture must be square.
    const std::int32_t n = image.Width;
    auto grid = engine::BuildPixelGrid(
        n, n, [&](std::int32_t column, std::int32_t row) { return image.At(column, row); });
    std::vector<std::uint32_t> moved(image.Values.size());
    engine::RunToralMap(
        *grid, n, n, count,
        [&](std::int32_t column, std::int32_t row, TColor colour) {
            // Values are stored row by row: with n = 18, column 3 of row 2 is index 39.
            moved[static_cast<std::size_t>(row) * static_cast<std::size_t>(n) +
                  static_cast<std::size_t>(column)] = colour;
        },
        [] {});
    return moved;
}

std::vector<std::string> FileNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // directory_iterator gives entries in no fixed order, and the tests compare with ordered
    // lists. Subfolders are listed too, but not entered.
    std::sort(names.begin(), names.end());
    return names;
}
