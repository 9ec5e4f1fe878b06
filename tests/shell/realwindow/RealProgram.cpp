/*
 * Starts the built program as a separate process and observes it from outside through Xlib. The
 * free functions find windows by name, measure them, read their pixels and ask them to close;
 * windows that have vanished give empty results. `RealWindow` opens the display before a test
 * starts the program, then polls for its main window or its exit. Its `program` member holds the
 * child's id until the child is reaped, and teardown relies on that to know whether to kill it.
 * `RunProgramWith` stands apart from the fixture: it runs the program to its end and collects what
 * it printed.
 */
#include "tests/shell/realwindow/RealProgram.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <set>
#include <tuple>

// POSIX leaves it to the program to declare this variable.
extern char** environ;

// Orders by left, top, width, then height, so that rectangles can be kept in a `std::set`. Windows
// with identical bounds therefore count once.
bool Rect::operator<(const Rect& other) const {
    return std::tie(Left, Top, Width, Height) <
           std::tie(other.Left, other.Top, other.Width, other.Height);
}

namespace {

std::string WindowName(Display* display, Window window) {
    char* name = nullptr;
    // A window without a name gives an empty string. Otherwise Xlib allocates the name, so it is
    // copied before being released with `XFree`.
    if (XFetchName(display, window, &name) == 0 || name == nullptr) {
        return "";
    }
    std::string result(name);
    XFree(name);
    return result;
}

// Children in stacking order, lowest first.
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

// `IsViewable` demands that the window and all its ancestors are mapped. A window that has gone
// fails the query and counts as not viewable.
bool Viewable(Display* display, Window window) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) != 0 &&
           attributes.map_state == IsViewable;
}

// argv and envp for posix_spawn, pointing into `strings`.
std::vector<char*> PointersTo(std::vector<std::string>& strings) {
    // The pointers stay valid only while `strings` lives unchanged, so callers keep the vector
    // until the spawn is done. The closing null marks the end of the list for `posix_spawn`.
    std::vector<char*> pointers;
    for (std::string& text : strings) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

std::vector<std::string> CommandLine(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), TORVELLE_PROGRAM);
    return arguments;
}

}  // namespace

std::vector<Window> ViewableWindowsNamed(Display* display, const std::string& name) {
    std::vector<Window> found;
    // Only direct children of the root are searched, so a window that a window manager has put
    // inside a frame is not found.
    for (Window window : ChildrenOf(display, DefaultRootWindow(display))) {
        if (Viewable(display, window) && WindowName(display, window) == name) {
            found.push_back(window);
        }
    }
    return found;
}

Window FindViewableWindowNamed(Display* display, const std::string& name) {
    const std::vector<Window> found = ViewableWindowsNamed(display, name);
    return found.empty() ? 0 : found.front();
}

// Walks down the tree below `window`, skipping an unviewable child with everything in it; `top`
// itself is not added. `Bounds` gives a position relative to the parent, so it is replaced by one
// relative to `top`: a borderless child at (5, 5) within one at (10, 20) is recorded at (15, 25).
void CollectInside(Display* display, Window top, Window window, std::set<Rect>& rects) {
    for (Window child : ChildrenOf(display, window)) {
        if (!Viewable(display, child)) {
            continue;
        }
        Rect rect = Bounds(display, child);
        Window unused = 0;
        XTranslateCoordinates(display, child, top, 0, 0, &rect.Left, &rect.Top, &unused);
        rects.insert(rect);
        CollectInside(display, top, child, rects);
    }
}

Rect Bounds(Display* display, Window window) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0) {
        return Rect{0, 0, 0, 0};
    }
    return Rect{attributes.x, attributes.y, attributes.width, attributes.height};
}

std::vector<unsigned long> PixelsIn(Display* display, Window window, const Rect& area) {
    XImage* image = XGetImage(display, window, area.Left, area.Top, area.Width, area.Height,
                              AllPlanes, ZPixmap);
    std::vector<unsigned long> pixels;
    if (image == nullptr) {
        return pixels;
    }
    for (int y = 0; y < area.Height; ++y) {
        for (int x = 0; x < area.Width; ++x) {
            pixels.push_back(XGetPixel(image, x, y));
        }
    }
    XDestroyImage(image);
    return pixels;
}

// An unreadable area gives 0, which sets it apart from an area of one flat colour, which gives 1.
int DistinctColoursIn(Display* display, Window window, const Rect& area) {
    const std::vector<unsigned long> pixels = PixelsIn(display, window, area);
    return static_cast<int>(std::set<unsigned long>(pixels.begin(), pixels.end()).size());
}

void AskToClose(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the event goes to the client that created the window, which decides
    // for itself how to close. No reply is awaited, so the flush is what makes sure the request
    // leaves Xlib's buffer.
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

std::pair<std::string, int> RunProgramWith(std::vector<std::string> settings,
                                           std::vector<std::string> arguments) {
    std::vector<char*> environment = PointersTo(settings);
    std::vector<std::string> commandLine = CommandLine(std::move(arguments));
    std::vector<char*> argv = PointersTo(commandLine);
    int output[2];
    if (pipe(output) != 0) {
        return {"", -1};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child sends both output streams into the one pipe, so they arrive in `text` interleaved,
    // and it drops the read end.
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    pid_t program = 0;
    const int spawned =
        posix_spawn(&program, argv[0], &actions, nullptr, argv.data(), environment.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end must be closed, or `read` would never report the end of
    // the output and the loop below would hang.
    close(output[1]);
    std::string text;
    char buffer[512];
    // The pipe is drained before waiting for the exit. The other way round, a child with more
    // output than the pipe holds would block while the parent waited for it.
    for (ssize_t got; (got = read(output[0], buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<std::size_t>(got));
    }
    close(output[0]);
    int status = 0;
    // A failed spawn leaves no valid process id, so it is tested before `waitpid`. Death by a
    // signal also gives -1, with the output so far kept.
    if (spawned != 0 || waitpid(program, &status, 0) != program || !WIFEXITED(status)) {
        return {text, -1};
    }
    return {text, WEXITSTATUS(status)};
}

namespace {
// A window may go between the moment it is listed and the moment it is asked about (a box the
// program has just closed): Xlib's default handler would end the test for that. The query then
// fails and the window counts as gone.
int IgnoreWindowsThatWent(Display* /*display*/, XErrorEvent* /*error*/) {
    return 0;
}
}  // namespace

void RealWindow::SetUp() {
    const char* displayName = std::getenv("DISPLAY");
    if (displayName == nullptr || *displayName == '\0') {
        GTEST_SKIP() << "no X display; CTest runs this under xvfb-run";
    }
    XSetErrorHandler(IgnoreWindowsThatWent);
    // Retried because the X server may still be starting up.
    WaitFor([&] { return (display = XOpenDisplay(displayName)) != nullptr; });
    ASSERT_NE(display, nullptr) << "cannot open display " << displayName;
}

void RealWindow::TearDown() {
    // The test for a positive id matters: `kill` with 0 would signal the test's own process group.
    // A program still running is killed and then reaped so that no zombie is left.
    if (program > 0) {
        kill(program, SIGKILL);
        waitpid(program, nullptr, 0);
    }
    if (display != nullptr) {
        XCloseDisplay(display);
    }
}

void RealWindow::StartProgram(std::vector<std::string> arguments) {
    // Under the leak checker, what system libraries keep until the end is not ours to free.
    std::vector<std::string> settings = {
        "QT_USE_NATIVE_WINDOWS=1",
        "LSAN_OPTIONS=print_suppressions=0:suppressions=" TORVELLE_LSAN_SUPPRESSIONS};
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string setting(*entry);
        // `rfind` at position 0 is a prefix test. An inherited `QT_QPA_PLATFORM` would override
        // Qt's own choice of platform, and a second `LSAN_OPTIONS` would compete with the one set
        // above.
        if (setting.rfind("QT_QPA_PLATFORM=", 0) != 0 && setting.rfind("LSAN_OPTIONS=", 0) != 0) {
            settings.push_back(setting);
        }
    }
    std::vector<char*> environment = PointersTo(settings);
    std::vector<std::string> commandLine = CommandLine(std::move(arguments));
    std::vector<char*> argv = PointersTo(commandLine);
    ASSERT_EQ(posix_spawn(&program, argv[0], nullptr, nullptr, argv.data(), environment.data()), 0);
}

Window RealWindow::WaitForMainWindow() {
    Window window = 0;
    WaitFor([&] {
        for (Window candidate : ViewableWindowsNamed(display, "Torvelle")) {
            const Rect bounds = Bounds(display, candidate);
            // The size tells the main window from others with the same title. Until one matches,
            // the search is repeated; on timeout 0 is returned.
            if (bounds.Width == 369 && bounds.Height == 503) {
                window = candidate;
                return true;
            }
        }
        return false;
    });
    return window;
}

int RealWindow::WaitForExit() {
    int status = 0;
    const bool ended = WaitFor([&] { return waitpid(program, &status, WNOHANG) == program; });
    if (!ended) {
        return -1;
    }
    // The child has been reaped and its id may be reused, so it is cleared to keep teardown from
    // killing a stranger.
    program = 0;
    // A signal is reported as a shell does, so SIGKILL, number 9, gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
