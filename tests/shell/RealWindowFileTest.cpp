// `torvelle FILE`, as a file manager's "Open with Torvelle" runs it: the real program in an X
// server opens the file once its window is on screen, or says why not in a box over the window.
// Before Xlib, whose None macro would replace a name in it.
#include "formats/bmp/BmpImage.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/shell/realwindow/RealProgram.h"
#include "tests/support/FileBytes.h"

namespace {

constexpr unsigned long kRed = 0xFF0000;
constexpr unsigned long kGreen = 0x00FF00;
constexpr unsigned long kBlue = 0x0000FF;
constexpr unsigned long kYellow = 0xFFFF00;

// A `width` x `height` picture in four quarters: red, green above blue, yellow.
bmp::Image Quarters(std::int32_t width, std::int32_t height) {
    bmp::Image picture;
    picture.Width = width;
    picture.Height = height;
    picture.BitsPerPixel = 24;
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            const bool left = x < width / 2;
            const bool top = y < height / 2;
            picture.Values.push_back(static_cast<std::uint32_t>(top ? (left ? kRed : kGreen)
                                                                    : (left ? kBlue : kYellow)));
        }
    }
    return picture;
}

struct StartedWith {
    const char* Name;
    std::vector<std::string> Files;  // in the test's folder
    bool Refused;                    // a box says why, and the picture area stays empty
};

void PrintTo(const StartedWith& value, std::ostream* out) {
    *out << value.Name;
}

class RealWindowStartedWithFiles : public RealWindow,
                                   public ::testing::WithParamInterface<StartedWith> {
  protected:
    void SetUp() override {
        RealWindow::SetUp();
        char pattern[] = "/tmp/torvelle-real-window-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        Write("quarters.bmp", Quarters(64, 64));
        Write("wide.bmp", Quarters(64, 32));
    }

    void TearDown() override {
        RealWindow::TearDown();
        if (!folder.empty()) {
            std::filesystem::remove_all(folder);
        }
    }

    void Write(const std::string& name, const bmp::Image& picture) {
        WriteBytes(folder / name, bmp::Encode(picture));
    }

    // The colour at `x`, `y` of the picture area.
    unsigned long PictureAreaAt(Window window, int x, int y) {
        const std::vector<unsigned long> pixel = PixelsIn(display, window, {16 + x, 16 + y, 1, 1});
        return pixel.empty() ? 0 : pixel.front() & 0xFFFFFF;
    }

    // The 64 x 64 picture sits in the middle of the 337 x 337 area; each quarter is checked at
    // its own middle, clear of the rounding of the picture's place.
    bool ShowsQuarters(Window window) {
        const int first = (337 - 64) / 2 + 16;
        const int second = first + 32;
        return PictureAreaAt(window, first, first) == kRed &&
               PictureAreaAt(window, second, first) == kGreen &&
               PictureAreaAt(window, first, second) == kBlue &&
               PictureAreaAt(window, second, second) == kYellow;
    }

    std::filesystem::path folder;
};

TEST_P(RealWindowStartedWithFiles, OpensTheOneFileOrSaysWhyOverTheWindow) {
    std::vector<std::string> paths;
    for (const std::string& file : GetParam().Files) {
        paths.push_back(folder / file);
    }
    StartProgram(paths);
    const Window window = WaitForMainWindow();
    ASSERT_NE(window, 0u) << "the Torvelle window never appeared";

    if (!GetParam().Refused) {
        EXPECT_TRUE(WaitFor([&] { return ShowsQuarters(window); })) << "the picture never appeared";
        EXPECT_EQ(ViewableWindowsNamed(display, "Torvelle"), std::vector<Window>{window});
    } else {
        std::vector<Window> shown;
        ASSERT_TRUE(WaitFor([&] {
            shown = ViewableWindowsNamed(display, "Torvelle");
            return shown.size() == 2;
        })) << "no box appeared";
        // The box came once the window was up, so it lies on top of it.
        EXPECT_EQ(shown.front(), window);
        const Window box = shown.back();
        const Rect boxBounds = Bounds(display, box);
        EXPECT_LT(boxBounds.Left, 392 + 369);
        EXPECT_GT(boxBounds.Left + boxBounds.Width, 392);
        AskToClose(display, box);
        ASSERT_TRUE(WaitFor([&] { return ViewableWindowsNamed(display, "Torvelle").size() == 1; }))
            << "the box did not close";
        // Uncovered, the picture area shows nothing but its background.
        EXPECT_TRUE(WaitFor([&] {
            return DistinctColoursIn(display, window, {16, 16, 337, 337}) == 1;
        }));
    }
    AskToClose(display, window);
    EXPECT_EQ(WaitForExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, RealWindowStartedWithFiles,
    ::testing::Values(StartedWith{"SquarePicture", {"quarters.bmp"}, false},
                      StartedWith{"PictureNotSquare", {"wide.bmp"}, true},
                      StartedWith{"MissingFile", {"missing.bmp"}, true},
                      StartedWith{"TwoPictures", {"quarters.bmp", "quarters.bmp"}, true}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
