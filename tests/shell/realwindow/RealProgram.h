#pragma once

// The real program in an X server, seen through Xlib as a user's desktop sees it: its windows,
// where they are, what they show. Shared by the real-window tests.

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <sys/types.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

struct Rect {
    int Left;
    int Top;
    int Width;
    int Height;
    bool operator<(const Rect& other) const;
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

// The viewable top-level windows called `name`, lowest in the stacking order first.
std::vector<Window> ViewableWindowsNamed(Display* display, const std::string& name);
Window FindViewableWindowNamed(Display* display, const std::string& name);
// Every mapped window inside `top`, placed in `top`'s coordinates.
void CollectInside(Display* display, Window top, Window window, std::set<Rect>& rects);
Rect Bounds(Display* display, Window window);
// The pixel values of `area` of `window`, row by row; empty when it cannot be read.
std::vector<unsigned long> PixelsIn(Display* display, Window window, const Rect& area);
int DistinctColoursIn(Display* display, Window window, const Rect& area);
// Asks `window` to close, as a window manager's close button does.
void AskToClose(Display* display, Window window);

// Output and exit code of the program started with `arguments` and `settings` as its whole
// environment, once it has ended.
std::pair<std::string, int> RunProgramWith(std::vector<std::string> settings,
                                           std::vector<std::string> arguments = {});

// A test that starts the real program on the X display it is given (a virtual one under CTest).
class RealWindow : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the program with `arguments`. Every control gets an X window of its own, so that
    // the X server can tell where each one sits.
    void StartProgram(std::vector<std::string> arguments = {});
    // The program's window once it is on screen, or 0.
    Window WaitForMainWindow();
    // The program's exit code once it has ended by itself, or -1.
    int WaitForExit();

    Display* display = nullptr;
    pid_t program = 0;
};
