// Starts the real program on the X display it is given (a virtual one under CTest), finds its
// window, checks the window and its controls and closes it as a window manager would.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

extern char** environ;

namespace {

struct Rect {
    int Left;
    int Top;
    int Width;
    int Height;
    bool operator<(const Rect& other) const {
        return std::tie(Left, Top, Width, Height) <
               std::tie(other.Left, other.Top, other.Width, other.Height);
    }
};

// Waits for something that a separate process does; generous, as the machine may be busy. This
// bounds a hang, it measures nothing.
template <class Condition>
bool WaitFor(Condition condition) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < giveUp) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

std::string WindowName(Display* display, Window window) {
    char* name = nullptr;
    if (XFetchName(display, window, &name) == 0 || name == nullptr) {
        return "";
    }
    std::string result(name);
    XFree(name);
    return result;
}

std::vector<Window> ChildrenOf(Display* display, Window window) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    std::vector<Window> result;
    if (XQueryTree(display, window, &root, &parent, &children, &count) != 0) {
        result.assign(children, children + count);
        XFree(children);
    }
    return result;
}

Window FindViewableWindowNamed(Display* display, const std::string& name) {
    for (Window window : ChildrenOf(display, DefaultRootWindow(display))) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, window, &attributes) != 0 &&
            attributes.map_state == IsViewable && WindowName(display, window) == name) {
            return window;
        }
    }
    return 0;
}

// Every mapped window inside `top`, placed in `top`'s coordinates.
void CollectInside(Display* display, Window top, Window window, std::set<Rect>& rects) {
    for (Window child : ChildrenOf(display, window)) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, child, &attributes) == 0 ||
            attributes.map_state != IsViewable) {
            continue;
        }
        int left = 0;
        int top_ = 0;
        Window unused = 0;
        XTranslateCoordinates(display, child, top, 0, 0, &left, &top_, &unused);
        rects.insert(Rect{left, top_, attributes.width, attributes.height});
        CollectInside(display, top, child, rects);
    }
}

bool HasRectAt(const std::set<Rect>& rects, int left, int top, int height) {
    return std::any_of(rects.begin(), rects.end(), [&](const Rect& rect) {
        return rect.Left == left && rect.Top == top && rect.Height == height;
    });
}

int DistinctColoursIn(Display* display, Window window, const Rect& area) {
    XImage* image = XGetImage(display, window, area.Left, area.Top, area.Width, area.Height,
                              AllPlanes, ZPixmap);
    if (image == nullptr) {
        return 0;
    }
    std::set<unsigned long> colours;
    for (int y = 0; y < area.Height; ++y) {
        for (int x = 0; x < area.Width; ++x) {
            colours.insert(XGetPixel(image, x, y));
        }
    }
    XDestroyImage(image);
    return static_cast<int>(colours.size());
}

void AskToClose(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

class RealWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* displayName = std::getenv("DISPLAY");
        if (displayName == nullptr || *displayName == '\0') {
            GTEST_SKIP() << "no X display; CTest runs this under xvfb-run";
        }
        display = XOpenDisplay(displayName);
        ASSERT_NE(display, nullptr) << "cannot open display " << displayName;
    }

    void TearDown() override {
        if (program > 0) {
            kill(program, SIGKILL);
            waitpid(program, nullptr, 0);
        }
        if (display != nullptr) {
            XCloseDisplay(display);
        }
    }

    // Starts the program with no arguments. Every control gets an X window of its own, so that
    // the X server can tell where each one sits.
    void StartProgram() {
        // Under the leak checker, what system libraries keep until the end is not ours to free.
        std::vector<std::string> settings = {
            "QT_USE_NATIVE_WINDOWS=1",
            "LSAN_OPTIONS=print_suppressions=0:suppressions=" TORVELLE_LSAN_SUPPRESSIONS};
        for (char** entry = environ; *entry != nullptr; ++entry) {
            const std::string setting(*entry);
            if (setting.rfind("QT_QPA_PLATFORM=", 0) != 0 &&
                setting.rfind("LSAN_OPTIONS=", 0) != 0) {
                settings.push_back(setting);
            }
        }
        std::vector<char*> environment;
        for (std::string& setting : settings) {
            environment.push_back(setting.data());
        }
        environment.push_back(nullptr);
        char programPath[] = TORVELLE_PROGRAM;
        char* arguments[] = {programPath, nullptr};
        ASSERT_EQ(
            posix_spawn(&program, programPath, nullptr, nullptr, arguments, environment.data()), 0);
    }

    // The program's exit code once it has ended by itself, or -1.
    int WaitForExit() {
        int status = 0;
        const bool ended = WaitFor([&] { return waitpid(program, &status, WNOHANG) == program; });
        if (!ended) {
            return -1;
        }
        program = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    Display* display = nullptr;
    pid_t program = 0;
};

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

// Output and exit code of the program started with `settings` as its whole environment.
std::pair<std::string, int> RunProgramWith(std::vector<std::string> settings) {
    std::vector<char*> environment;
    for (std::string& setting : settings) {
        environment.push_back(setting.data());
    }
    environment.push_back(nullptr);
    int output[2];
    if (pipe(output) != 0) {
        return {"", -1};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    char programPath[] = TORVELLE_PROGRAM;
    char* arguments[] = {programPath, nullptr};
    pid_t program = 0;
    const int spawned =
        posix_spawn(&program, programPath, &actions, nullptr, arguments, environment.data());
    posix_spawn_file_actions_destroy(&actions);
    close(output[1]);
    std::string text;
    char buffer[512];
    for (ssize_t got; (got = read(output[0], buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<std::size_t>(got));
    }
    close(output[0]);
    int status = 0;
    if (spawned != 0 || waitpid(program, &status, 0) != program || !WIFEXITED(status)) {
        return {text, -1};
    }
    return {text, WEXITSTATUS(status)};
}

TEST(ProgramWithoutDisplay, SaysHowToStartOneAndFails) {
    const auto [output, exitCode] = RunProgramWith({"PATH=/usr/bin:/bin", "HOME=/tmp"});
    EXPECT_EQ(exitCode, 1);
    EXPECT_NE(output.find("needs a graphical display"), std::string::npos) << output;
    EXPECT_NE(output.find("xvfb-run -a"), std::string::npos) << output;
}

}  // namespace
