#include "tests/cli/CliRunner.h"

#include <algorithm>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "engine/grid/PixelGrid.h"
#include "engine/grid/ToralMap.h"
#include "files/FileIo.h"
#include "tests/support/FileBytes.h"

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
    std::vector<std::string> command;
    if (options.RunAsUser) {
        const std::string id = std::to_string(*options.RunAsUser);
        command = {"/usr/bin/setpriv", "--reuid=" + id, "--regid=" + id, "--clear-groups", "--"};
    }
    if (options.FileSizeLimitBlocks) {
        const std::string limit = std::to_string(*options.FileSizeLimitBlocks);
        command.insert(command.end(),
                       {"/bin/sh", "-c", "ulimit -f " + limit + " && exec \"$@\"", "sh"});
    }
    command.push_back(TORVELLE_CLI);
    command.insert(command.end(), args.begin(), args.end());
    return command;
}

}  // namespace

int ExitCodeOf(int waitStatus) {
    return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128 + WTERMSIG(waitStatus);
}

CliProcess::CliProcess(const std::vector<std::string>& args, const CliOptions& options)
    : timeoutSeconds_(options.TimeoutSeconds) {
    const std::string outPath = capture_ / "stdout";
    const std::string errPath = capture_ / "stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (options.WorkingFolder) {
        posix_spawn_file_actions_addchdir_np(&actions, options.WorkingFolder->c_str());
    }
    std::vector<std::string> argvStrings = CommandLine(args, options);
    std::vector<char*> argv;
    for (std::string& arg : argvStrings) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        throw std::runtime_error(std::string("cannot start ") + argv[0]);
    }
}

CliResult CliProcess::Wait() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds_);
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) != pid_) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            CliResult result = Ended(status);
            result.ExitCode = -1;
            result.Err += "[killed after " + std::to_string(timeoutSeconds_) + " s]";
            return result;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return Ended(status);
}

CliResult CliProcess::Ended(int waitStatus) const {
    CliResult result;
    result.ExitCode = ExitCodeOf(waitStatus);
    result.Out = ReadText(capture_ / "stdout");
    result.Err = ReadText(capture_ / "stderr");
    return result;
}

CliResult RunCli(const std::vector<std::string>& args, const CliOptions& options) {
    CliProcess process(args, options);
    return process.Wait();
}

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::path(testing::TempDir()) / "torvelle-cli-XXXXXX");
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary folder from " + pattern);
    }
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string TestPicture(const std::string& name) {
    return (std::filesystem::path(TORVELLE_TEST_DATA) / "cli" / name).string();
}

std::vector<std::uint32_t> MovedByWindowRun(const bmp::Image& image, std::int32_t count) {
    const std::int32_t n = image.Width;
    auto grid = engine::BuildPixelGrid(
        n, n, [&](std::int32_t column, std::int32_t row) { return image.At(column, row); });
    std::vector<std::uint32_t> moved(image.Values.size());
    engine::RunToralMap(
        *grid, n, n, count,
        [&](std::int32_t column, std::int32_t row, TColor colour) {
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
    std::sort(names.begin(), names.end());
    return names;
}
