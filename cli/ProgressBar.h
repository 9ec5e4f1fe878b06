#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

namespace cli {

// A one-line progress bar for long jobs on a terminal. It stays silent when its stream is not a
// terminal, and for jobs that end before `delay`, so short and scripted runs print nothing.
class ProgressBar {
  public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    static constexpr std::chrono::milliseconds kDelay{500};
    static constexpr std::chrono::milliseconds kRedrawInterval{100};

    ProgressBar(std::ostream& out, bool isTerminal, std::uint64_t total,
                Clock clock = std::chrono::steady_clock::now);
    // Ends a bar's line that Finish did not, so that an error after it starts on a line of its own.
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    // `done` of the total steps are finished.
    void Update(std::uint64_t done);
    // Draws the full bar and ends its line, if the bar was shown at all.
    void Finish();

  private:
    void Draw(std::uint64_t done);

    std::ostream& out_;
    bool isTerminal_;
    std::uint64_t total_;
    Clock clock_;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastDrawn_;
    bool shown_ = false;
    bool finished_ = false;
};

// "[#####.....]  50% 5/10": the bar `width` characters wide between the brackets.
std::string ProgressLine(std::uint64_t done, std::uint64_t total, int width);

}  // namespace cli
