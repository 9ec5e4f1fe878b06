#include "shell/BackgroundGrid.h"

#include <span>
#include <system_error>
#include <utility>

namespace {

// Thrown from the reads of a build asked to stop: it unwinds the build, threads and all, without
// reading the rest of the picture.
struct BuildStopped {};

}  // namespace

TBackgroundGrid::TBackgroundGrid(const TBitmap& bitmap, std::function<void()> finished)
    : bitmap_(bitmap), onFinished_(std::move(finished)) {
    try {
        thread_ = std::jthread([this](std::stop_token stop) { Build(stop); });
    } catch (const std::system_error&) {
        // A process short of memory may have no thread to spare: the grid is built as it was
        // before it had one.
        Build({});
    }
}

TBackgroundGrid::~TBackgroundGrid() {
    if (thread_.joinable()) {
        thread_.request_stop();
        thread_.join();
    }
}

std::unique_ptr<engine::TPixelGrid> TBackgroundGrid::Take() {
    if (thread_.joinable()) {
        thread_.join();
    }
    if (failure_) {
        std::rethrow_exception(failure_);
    }
    return std::move(grid_);
}

void TBackgroundGrid::Build(std::stop_token stop) {
    try {
        grid_ = engine::BuildPixelGridByColumns(
            bitmap_.Width(), bitmap_.Height(),
            [this, &stop](std::int32_t first, std::int32_t columns, std::span<TColor> colours) {
                if (stop.stop_requested()) {
                    throw BuildStopped();
                }
                bitmap_.ReadColumns(first, columns, colours);
            });
    } catch (...) {
        failure_ = std::current_exception();
    }
    finished_.store(true, std::memory_order_release);
    // A build stopped is one nobody waits for any more.
    if (onFinished_ && !stop.stop_requested()) {
        onFinished_();
    }
}
