/*
 * Draws a text bar over itself on one terminal line and limits how often that happens. Update
 * decides from the clock whether to draw, Draw records that something was shown, and Finish and
 * the destructor use that record to end the line at most once.
 */
#include "cli/ProgressBar.h"

#include <algorithm>

namespace cli {

ProgressBar::ProgressBar(std::ostream& out, bool isTerminal, std::uint64_t total, Clock clock)
    : out_(out),
      isTerminal_(isTerminal),
      total_(total),
      clock_(std::move(clock)),
      start_(clock_()) {}

ProgressBar::~ProgressBar() {
    if (shown_ && !finished_) {
        out_ << '\n' << std::flush;
    }
}

void ProgressBar::Update(std::uint64_t done) {
    if (!isTerminal_) {
        return;
    }
    const auto now = clock_();
    // The first draw waits only for kDelay, since lastDrawn_ holds no drawing time until shown_ is
    // set. After that, a call 60 ms after the last draw is dropped, not queued.
    if (now - start_ < kDelay || (shown_ && now - lastDrawn_ < kRedrawInterval)) {
        return;
    }
    lastDrawn_ = now;
    Draw(done);
}

void ProgressBar::Finish() {
    if (!shown_ || finished_) {
        return;
    }
    finished_ = true;
    Draw(total_);
    out_ << '\n' << std::flush;
}

void ProgressBar::Draw(std::uint64_t done) {
    shown_ = true;
    out_ << '\r' << ProgressLine(done, total_, 40) << std::flush;
}

std::string ProgressLine(std::uint64_t done, std::uint64_t total, int width) {
    done = std::min(done, total);
    // Computed in floating point: done * width would overflow for the largest counts.
    const double fraction =
        total == 0 ? 1.0 : static_cast<double>(done) / static_cast<double>(total);
    const auto filled = std::clamp(static_cast<int>(fraction * width), 0, width);
    const auto percent = std::clamp(static_cast<int>(fraction * 100), 0, 100);
    std::string line = "[";
    line.append(static_cast<std::size_t>(filled), '#');
    line.append(static_cast<std::size_t>(width - filled), '.');
    line += "] ";
    std::string percentText = std::to_string(percent) + "%";
    // Pads the percentage to four characters so that the counts start in the same column: 1 of 3
    // at width 10 gives "[###.......]  33% 1/3".
    line.append(4 - std::min<std::size_t>(4, percentText.size()), ' ');
    line += percentText + " " + std::to_string(done) + "/" + std::to_string(total);
    return line;
}

}  // namespace cli
