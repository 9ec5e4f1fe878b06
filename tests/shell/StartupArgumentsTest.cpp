// What the program makes of its command line before any window exists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/StartupArguments.h"

namespace {

using Kind = StartupRequest::Kind;
using Arguments = std::vector<std::string>;

// One accepted command line and the request it must yield. `Name` becomes part of the test's name
// through the generator at the end of the suite, so it must be unique in the list and hold only
// letters, digits and underscores.
struct ArgumentsCase {
    const char* Name;
    Arguments Given;
    Kind What;
    Arguments Files;
};

// GoogleTest finds this overload through the argument's namespace and prints the case by name in
// place of its raw bytes.
void PrintTo(const ArgumentsCase& value, std::ostream* out) {
    *out << value.Name;
}

class StartupArgumentsRead : public ::testing::TestWithParam<ArgumentsCase> {};

TEST_P(StartupArgumentsRead, AsTheRequestTheyMake) {
    const StartupRequest request = ParseStartupArguments(GetParam().Given);
    EXPECT_EQ(request.What, GetParam().What);
    EXPECT_EQ(request.Files, GetParam().Files);
}

// The dash cases fix where options end: the first `--` is dropped and whatever follows is a file
// name, so `-- -x.bmp --help` opens a window with two files. Help and version leave `Files` empty
// even when a file is named before or after them.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, StartupArgumentsRead,
    ::testing::Values(
        ArgumentsCase{"Nothing", {}, Kind::OpenWindow, {}},
        ArgumentsCase{"OneFile", {"picture.bmp"}, Kind::OpenWindow, {"picture.bmp"}},
        // The window says there are too many, where a user of a file manager sees it.
        ArgumentsCase{
            "TwoFilesReachTheWindow", {"a.bmp", "b.bmp"}, Kind::OpenWindow, {"a.bmp", "b.bmp"}},
        ArgumentsCase{"LoneDashIsAName", {"-"}, Kind::OpenWindow, {"-"}},
        ArgumentsCase{"EmptyArgumentIsAName", {""}, Kind::OpenWindow, {""}},
        ArgumentsCase{"DoubleDashEndsTheOptions",
                      {"--", "-x.bmp", "--help"},
                      Kind::OpenWindow,
                      {"-x.bmp", "--help"}},
        ArgumentsCase{"Help", {"--help"}, Kind::PrintHelp, {}},
        ArgumentsCase{"ShortHelp", {"-h"}, Kind::PrintHelp, {}},
        ArgumentsCase{"HelpAfterAFile", {"picture.bmp", "--help"}, Kind::PrintHelp, {}},
        ArgumentsCase{"Version", {"--version"}, Kind::PrintVersion, {}},
        ArgumentsCase{"VersionBeforeAFile", {"--version", "picture.bmp"}, Kind::PrintVersion, {}}),
    [](const auto& info) { return std::string(info.param.Name); });

struct UnknownOptionCase {
    const char* Name;
    Arguments Given;
    const char* Message;
};

void PrintTo(const UnknownOptionCase& value, std::ostream* out) {
    *out << value.Name;
}

class StartupArgumentsRefused : public ::testing::TestWithParam<UnknownOptionCase> {};

// `FAIL()` is reached only when parsing returns normally; it records the failure and leaves the
// test. An exception of another type passes this handler and is reported by GoogleTest as a
// failure.
TEST_P(StartupArgumentsRefused, NamingTheUnknownOption) {
    try {
        ParseStartupArguments(GetParam().Given);
        FAIL() << "accepted";
    } catch (const EStartupArguments& e) {
        EXPECT_EQ(e.Message(), GetParam().Message);
    }
}

// The message quotes the argument exactly as typed: `--help=all` is refused whole, not read as
// `--help`, and for `-display :1` the option is named, not its value.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, StartupArgumentsRefused,
    ::testing::Values(
        UnknownOptionCase{"ShortOption", {"-x"}, "unknown option '-x'"},
        UnknownOptionCase{"LongOption", {"--verbose"}, "unknown option '--verbose'"},
        UnknownOptionCase{"WindowSystemOption", {"-display", ":1"}, "unknown option '-display'"},
        UnknownOptionCase{
            "OptionAfterAFile", {"picture.bmp", "--fullscreen"}, "unknown option '--fullscreen'"},
        UnknownOptionCase{"HelpWithAValue", {"--help=all"}, "unknown option '--help=all'"}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
