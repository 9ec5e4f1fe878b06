#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <stop_token>
#include <thread>

#include "engine/grid/PixelGrid.h"
#include "platform/graphics/Graphics.h"

// The grid of a loaded bitmap, built on a thread of its own: the window shows the picture at once
// and the grid, which costs several times the picture's memory, follows while the user looks at
// it. Nothing may change the bitmap until the grid is taken.
class TBackgroundGrid {
  public:
    // Starts reading `bitmap`, which must stay alive and unchanged until Take() has returned or
    // this object is gone. `finished` runs on the building thread once the grid is built or has
    // failed; where no thread can be had, the grid is built here and `finished` runs here too.
    TBackgroundGrid(const TBitmap& bitmap, std::function<void()> finished);
    // Stops a build under way and waits for it.
    ~TBackgroundGrid();
    TBackgroundGrid(const TBackgroundGrid&) = delete;
    TBackgroundGrid& operator=(const TBackgroundGrid&) = delete;

    // Whether the build has ended, so that Take() returns at once.
    bool Finished() const { return finished_.load(std::memory_order_acquire); }
    // Waits for the build to end and hands the grid over; throws what building it threw
    // (std::bad_alloc when memory ran out). Call it once.
    std::unique_ptr<engine::TPixelGrid> Take();

  private:
    void Build(std::stop_token stop);

    const TBitmap& bitmap_;
    std::function<void()> onFinished_;
    std::unique_ptr<engine::TPixelGrid> grid_;
    std::exception_ptr failure_;
    std::atomic<bool> finished_{false};
    std::jthread thread_;
};
