// Starts the real program on the X display it is given (a virtual one under CTest), finds its
// window, checks the window and its controls and closes it as a window manager would; and what
// the program says on its command line before any window exists.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "tests/shell/realwindow/RealProgram.h"

namespace {

bool HasRectAt(const std::set<Rect>& rects, int left, int top, int height) {
    return std::any_of(rects.begin(), rects.end(), [&](const Rect& rect) {
        return rect.Left == left && rect.Top == top && rect.Height == height;
    });
}

TEST_F(RealWindow, ShowsTorvelleWithItsControlsAndExitsWithZeroWhenClosed) {
    StartProgram();
    Window window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = FindViewableWindowNamed(display, "Torvelle")); }))
        << "no window called Torvelle appeared";

    XWindowAttributes attributes;
    ASSERT_NE(XGetWindowAttributes(display, window, &attributes), 0);
    EXPECT_EQ(attributes.width, 369);
    EXPECT_EQ(attributes.height, 503);
    // No window manager moves it: it sits where the form description puts it.
    EXPECT_EQ(attributes.x, 392);
    EXPECT_EQ(attributes.y, 128);

    XSizeHints hints{};
    long supplied = 0;
    ASSERT_NE(XGetWMNormalHints(display, window, &hints, &supplied), 0);
    EXPECT_TRUE((hints.flags & PMinSize) && (hints.flags & PMaxSize));
    EXPECT_EQ(hints.min_width, 369);
    EXPECT_EQ(hints.max_width, 369);
    EXPECT_EQ(hints.min_height, 503);
    EXPECT_EQ(hints.max_height, 503);

    std::set<Rect> controls;
    ASSERT_TRUE(WaitFor([&] {
        controls.clear();
        CollectInside(display, window, window, controls);
        return controls.count(Rect{8, 472, 353, 21}) != 0;
    })) << "the controls never appeared";
    for (const Rect& expected :
         {Rect{8, 8, 353, 353}, Rect{16, 16, 337, 337}, Rect{8, 368, 113, 41},
          Rect{128, 368, 113, 41}, Rect{248, 368, 113, 41}, Rect{128, 416, 113, 21},
          Rect{8, 472, 353, 21}}) {
        EXPECT_EQ(controls.count(expected), 1u)
            << "no control at " << expected.Left << ", " << expected.Top << " sized "
            << expected.Width << " x " << expected.Height;
    }
    for (const auto& [left, top] : {std::pair{8, 424}, std::pair{8, 448}, std::pair{48, 448},
                                    std::pair{200, 448}, std::pair{240, 448}}) {
        EXPECT_TRUE(HasRectAt(controls, left, top, 13)) << "no label at " << left << ", " << top;
    }
    // The buttons show their captions: more than the face colour inside each.
    EXPECT_TRUE(WaitFor([&] { return DistinctColoursIn(display, window, {8, 368, 113, 41}) > 2; }));

    AskToClose(display, window);
    EXPECT_EQ(WaitForExit(), 0);
}

// What the program prints and how it ends with no display at all: the answers to --help and
// --version need none; everything else needs one.
struct NoDisplayCase {
    const char* Name;
    std::vector<std::string> Arguments;
    int ExitCode;
    std::vector<std::string> Printed;  // each somewhere in the output
};

void PrintTo(const NoDisplayCase& value, std::ostream* out) {
    *out << value.Name;
}

class ProgramWithoutDisplay : public ::testing::TestWithParam<NoDisplayCase> {};

TEST_P(ProgramWithoutDisplay, PrintsAndEndsAsExpected) {
    const auto [output, exitCode] =
        RunProgramWith({"PATH=/usr/bin:/bin", "HOME=/tmp"}, GetParam().Arguments);
    EXPECT_EQ(exitCode, GetParam().ExitCode) << output;
    for (const std::string& expected : GetParam().Printed) {
        EXPECT_NE(output.find(expected), std::string::npos) << output;
    }
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, ProgramWithoutDisplay,
    ::testing::Values(
        NoDisplayCase{"NoArguments", {}, 1, {"needs a graphical display", "xvfb-run -a"}},
        NoDisplayCase{"AFile", {"picture.bmp"}, 1, {"needs a graphical display"}},
        NoDisplayCase{
            "Help", {"--help"}, 0, {"Usage: torvelle [FILE]\n", "  -h, --help ", "  --version "}},
        NoDisplayCase{"Version", {"--version"}, 0, {"torvelle " TORVELLE_VERSION "\n"}},
        NoDisplayCase{"UnknownOption",
                      {"--fullscreen"},
                      2,
                      {"torvelle: unknown option '--fullscreen'", "torvelle --help"}}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
