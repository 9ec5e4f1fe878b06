#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "BmpImage.h"
#include "BmpTestFiles.h"
#include "ImageAssertions.h"

// What a run of the real torvelle-cli gave back.
struct CliResult {
    int ExitCode = -1;
    std::string Out;
    std::string Err;
};

// Runs the built torvelle-cli with `args`, its standard output and error captured, and waits.
CliResult RunCli(const std::vector<std::string>& args);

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

// A test picture from tests/data/cli.
std::string TestPicture(const std::string& name);

using bmp::testing::DecodeFile;

// The stored values of `image` after `count` steps as the window's run moves them: a pixel grid
// built from the values and one run of RunToralMap painting into a copy.
std::vector<std::uint32_t> MovedByWindowRun(const bmp::Image& image, std::int32_t count);
