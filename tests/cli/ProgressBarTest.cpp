/*
 * Checks the text of the progress line and the moments at which the bar writes it. The bar tests
 * replace real time with a clock they advance themselves, then compare the whole stream, so a
 * stray redraw or newline fails them. Waiting times are taken from the ProgressBar constants,
 * which lets the tests follow a change of those values.
 */
#include "cli/ProgressBar.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>

namespace cli {
namespace {

using namespace std::chrono_literals;

// A clock the test moves by hand.
struct FakeClock {
    std::chrono::steady_clock::time_point now{};
    ProgressBar::Clock Function() {
        // The function reads this object through its pointer, so the clock must outlive the bar;
        // each test declares it first.
        return [this] { return now; };
    }
};

// What one redraw of the bar puts on the stream. Built by appending: GCC 12 warns wrongly about
// `"\r" + string` (its bug 105329).
std::string Drawn(std::uint64_t done, std::uint64_t total) {
    // The carriage return takes the cursor back to the line's start so a redraw covers the old
    // one. The width of 40 has to match what the bar itself uses.
    std::string text(1, '\r');
    return text.append(ProgressLine(done, total, 40));
}

TEST(ProgressLine, ShowsBarPercentAndCounts) {
    EXPECT_EQ(ProgressLine(0, 10, 10), "[..........]   0% 0/10");
    EXPECT_EQ(ProgressLine(5, 10, 10), "[#####.....]  50% 5/10");
    EXPECT_EQ(ProgressLine(10, 10, 10), "[##########] 100% 10/10");
    // One third of 6 cells fills 2, and the percentage is cut to 33.
    EXPECT_EQ(ProgressLine(1, 3, 6), "[##....]  33% 1/3");
}

TEST(ProgressLine, StaysInsideTheBarForHugeOrOverflowingCounts) {
    // This is the largest signed 64-bit value; multiplying it by 100 would overflow 64 bits. The
    // second case caps a count above its total, so 12 of 10 shows as 10/10.
    const std::uint64_t huge = 9223372036854775807ull;
    EXPECT_EQ(ProgressLine(huge, huge, 4), "[####] 100% 9223372036854775807/9223372036854775807");
    EXPECT_EQ(ProgressLine(12, 10, 4), "[####] 100% 10/10");
}

TEST(ProgressBar, PrintsNothingWhenNotOnATerminal) {
    std::ostringstream out;
    FakeClock clock;
    ProgressBar bar(out, false, 100, clock.Function());
    clock.now += 10s;
    bar.Update(50);
    bar.Finish();
    EXPECT_EQ(out.str(), "");
}

TEST(ProgressBar, PrintsNothingForAJobShorterThanTheDelay) {
    std::ostringstream out;
    FakeClock clock;
    ProgressBar bar(out, true, 100, clock.Function());
    // One millisecond short of the delay nothing is drawn, and Finish then adds neither a full bar
    // nor a newline.
    clock.now += ProgressBar::kDelay - 1ms;
    bar.Update(99);
    bar.Finish();
    EXPECT_EQ(out.str(), "");
}

TEST(ProgressBar, DrawsOnceTheJobIsLongAndEndsItsLine) {
    std::ostringstream out;
    FakeClock clock;
    ProgressBar bar(out, true, 4, clock.Function());
    clock.now += ProgressBar::kDelay;
    bar.Update(1);
    EXPECT_EQ(out.str(), Drawn(1, 4));
    // Finish draws the full count itself, although the last update said 1 of 4.
    bar.Finish();
    EXPECT_EQ(out.str(), Drawn(1, 4) + Drawn(4, 4) + "\n");
}

TEST(ProgressBar, EndsItsLineWhenTheJobStopsEarly) {
    std::ostringstream out;
    FakeClock clock;
    {
        ProgressBar bar(out, true, 10, clock.Function());
        clock.now += ProgressBar::kDelay;
        bar.Update(3);
    }
    EXPECT_EQ(out.str(), Drawn(3, 10) + "\n");
}

TEST(ProgressBar, FinishesOnlyOnce) {
    std::ostringstream out;
    FakeClock clock;
    {
        ProgressBar bar(out, true, 10, clock.Function());
        clock.now += ProgressBar::kDelay;
        bar.Update(3);
        bar.Finish();
        // Neither this second call nor the destructor after it may write another line.
        bar.Finish();
    }
    EXPECT_EQ(out.str(), Drawn(3, 10) + Drawn(10, 10) + "\n");
}

TEST(ProgressBar, RedrawsAtMostOncePerInterval) {
    std::ostringstream out;
    FakeClock clock;
    ProgressBar bar(out, true, 100, clock.Function());
    clock.now += ProgressBar::kDelay;
    bar.Update(1);
    clock.now += ProgressBar::kRedrawInterval - 1ms;
    bar.Update(2);  // too soon: skipped
    // The interval runs from the last drawn update, not the skipped one, so this last millisecond
    // completes it.
    clock.now += 1ms;
    bar.Update(3);
    EXPECT_EQ(out.str(), Drawn(1, 100) + Drawn(3, 100));
}

}  // namespace
}  // namespace cli
