#pragma once

// The colour an X server shows at one point of its screen, read through a connection of its own:
// what the program has drawn but not yet sent to the server does not count, as for a person.
#include <xcb/xcb.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <thread>

#include "bench/shell/BenchFiles.h"

class ScreenColourReader {
  public:
    // Connects to $DISPLAY; throws std::runtime_error when there is no X server there.
    ScreenColourReader();
    ~ScreenColourReader();
    ScreenColourReader(const ScreenColourReader&) = delete;
    ScreenColourReader& operator=(const ScreenColourReader&) = delete;

    // 0xRRGGBB at (x, y) of the screen; throws std::runtime_error when it cannot be read.
    std::uint32_t ColourAt(int x, int y);

  private:
    xcb_connection_t* connection_;
    xcb_window_t root_ = 0;
    bool mostSignificantFirst_ = false;
};

// Reads the colour at one point of the screen every `kInterval` on a thread of its own, from the
// moment it is made until that point shows `colour`.
class ScreenColourWatch {
  public:
    ScreenColourWatch(int x, int y, std::uint32_t colour);
    // When the colour was first seen, once it has been.
    std::optional<BenchClock::time_point> Seen() const;

    // Whether the screen could not be read, so the colour will never be seen.
    bool Failed() const { return failed_.load(std::memory_order_acquire); }

    static constexpr std::chrono::microseconds kInterval{500};

  private:
    void Watch(std::stop_token stop, int x, int y, std::uint32_t colour);

    // Connected before the thread starts, so that the first look is not late.
    ScreenColourReader screen_;
    std::atomic<bool> seen_{false};
    std::atomic<bool> failed_{false};
    BenchClock::time_point seenAt_;
    std::jthread thread_;
};
