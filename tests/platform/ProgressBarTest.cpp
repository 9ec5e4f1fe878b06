/*
 * Checks the range and position rules of a progress bar, and how they reach the Qt widget under
 * it. The bar's own Min, Max and Position answer at once, but the widget may lag until the next
 * frame of the screen, so tests let two frames of events pass before reading it. A table of steps
 * covers clamping and odd ranges; separate tests cover refused ranges, the hidden percentage and
 * the number of repaints.
 */
#include <chrono>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include <QApplication>
#include <QProgressBar>
#include <QThread>

#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/Forms.h"
#include "platform/widgets/PaintPacer.h"
#include "support/Exceptions.h"
#include "tests/support/PaintCounter.h"

namespace {

// One run of calls on a new bar and the state it must end in. The name becomes part of the gtest
// name, so it must be unique and hold no spaces or punctuation.
struct BarCase {
    const char* name;
    std::function<void(TProgressBar&)> steps;
    int min;
    int max;
    int position;
};

const BarCase kBarCases[] = {
    {"StartsAtZeroOfHundred", [](TProgressBar&) {}, 0, 100, 0},
    {"StepByOneFillsTheBarColumnByColumn",
     [](TProgressBar& bar) {
         bar.SetMin(0);
         bar.SetMax(256);
         for (int column = 0; column < 256; ++column) {
             bar.StepBy(1);
         }
     },
     0, 256, 256},
    {"StepByStopsAtMax",
     [](TProgressBar& bar) {
         bar.SetMax(10);
         bar.SetPosition(9);
         // 9 + 5 would be 14; the position ends at 10.
         bar.StepBy(5);
     },
     0, 10, 10},
    {"NegativeStepStopsAtMin",
     [](TProgressBar& bar) {
         bar.SetMin(5);
         bar.SetPosition(7);
         // 7 - 10 would be -3; the position ends at 5, the minimum, and not at zero.
         bar.StepBy(-10);
     },
     5, 100, 5},
    {"StepByLargestDeltaDoesNotOverflow",
     [](TProgressBar& bar) {
         bar.SetPosition(50);
         // 50 + 2147483647 does not fit in a 32-bit int, so a plain sum before clamping would
         // overflow, which is undefined behaviour.
         bar.StepBy(2147483647);
     },
     0, 100, 100},
    {"PositionAboveMaxIsClamped", [](TProgressBar& bar) { bar.SetPosition(1000); }, 0, 100, 100},
    {"PositionBelowMinIsClamped", [](TProgressBar& bar) { bar.SetPosition(-3); }, 0, 100, 0},
    {"ShrinkingMaxPullsPositionIn",
     [](TProgressBar& bar) {
         bar.SetPosition(80);
         bar.SetMax(30);
     },
     0, 30, 30},
    {"EmptyRangeStaysAtZero",
     [](TProgressBar& bar) {
         bar.SetMin(0);
         // A maximum equal to the minimum is accepted; only one below it is refused.
         bar.SetMax(0);
         bar.StepBy(1);
     },
     0, 0, 0},
    {"BackToZeroAfterRun",
     [](TProgressBar& bar) {
         bar.SetMax(4);
         bar.StepBy(4);
         bar.SetPosition(0);
     },
     0, 4, 0},
};

class ProgressBarTest : public ::testing::TestWithParam<BarCase> {};

// Long enough for a change held back to the next frame of the screen to be shown.
void ProcessMessagesForTwoFrames() {
    const auto end = std::chrono::steady_clock::now() + 2 * TPaintPacer::FrameInterval();
    while (std::chrono::steady_clock::now() < end) {
        QApplication::processEvents();
        QThread::usleep(500);
    }
}

TEST_P(ProgressBarTest, KeepsPositionInsideTheRangeAndShowsIt) {
    TForm form;
    auto* bar = new TProgressBar(&form);
    GetParam().steps(*bar);
    EXPECT_EQ(bar->Min(), GetParam().min);
    EXPECT_EQ(bar->Max(), GetParam().max);
    EXPECT_EQ(bar->Position(), GetParam().position);

    ProcessMessagesForTwoFrames();
    const auto* shown = static_cast<QProgressBar*>(bar->Widget());
    // Never Qt's busy animation, which an empty Qt range would show.
    EXPECT_LT(shown->minimum(), shown->maximum());
    // For an empty range the widget's range must differ from the bar's, as the check above wants
    // minimum below maximum, so only an unfilled bar is asked for here.
    if (bar->Max() == bar->Min()) {
        EXPECT_EQ(shown->value(), shown->minimum());
    } else {
        EXPECT_EQ(shown->minimum(), bar->Min());
        EXPECT_EQ(shown->maximum(), bar->Max());
        EXPECT_EQ(shown->value(), bar->Position());
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, ProgressBarTest, ::testing::ValuesIn(kBarCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProgressBarRangeTest, RangeEndingBeforeItStartsIsRefusedAndChangesNothing) {
    TForm form;
    auto* bar = new TProgressBar(&form);
    // Neither the default nor an end of the range, so a position reset or clamped before the throw
    // would show.
    bar->SetPosition(40);
    EXPECT_THROW(bar->SetMax(-1), EInvalidOperation);
    EXPECT_THROW(bar->SetMin(101), EInvalidOperation);
    EXPECT_EQ(bar->Min(), 0);
    EXPECT_EQ(bar->Max(), 100);
    EXPECT_EQ(bar->Position(), 40);
}

TEST(ProgressBarRangeTest, ShowsNoPercentageText) {
    TForm form;
    auto* bar = new TProgressBar(&form);
    EXPECT_FALSE(static_cast<QProgressBar*>(bar->Widget())->isTextVisible());
}

// Qt repaints a bar on the spot whenever its value moves a pixel; stepped once a column during a
// run, that is several times a frame of the screen.
TEST(ProgressBarPaintTest, StepsFasterThanTheScreenArePaintedOnceAFrame) {
    TForm form;
    form.SetClientSize(400, 40);
    auto* bar = new TProgressBar(&form);
    bar->SetBounds(0, 0, 400, 20);
    bar->SetMax(400);
    form.Show();
    ProcessMessagesForTwoFrames();
    // Counting starts only after the first showing has been painted, so those paints do not use up
    // the allowance.
    PaintCounter counter;
    bar->Widget()->installEventFilter(&counter);
    const auto* shown = static_cast<QProgressBar*>(bar->Widget());

    const auto start = std::chrono::steady_clock::now();
    for (int column = 0; column < 400; ++column) {
        bar->StepBy(1);
        EXPECT_EQ(bar->Position(), column + 1);
        QApplication::processEvents();
        QThread::usleep(1000);
    }
    // Dividing two durations gives a plain count. With a frame of 16 ms, a run of 400 ms gives 25
    // frames and allows 27 paints, where a paint for each step would give about 400.
    const auto frames = (std::chrono::steady_clock::now() - start) / TPaintPacer::FrameInterval();
    EXPECT_LE(counter.paints, frames + 2) << "over " << frames << " frames";
    EXPECT_GE(counter.paints, 6) << "the bar stood still while it was stepped";

    ProcessMessagesForTwoFrames();
    // The last step may still be held back when the loop ends; no later step would push it out.
    EXPECT_EQ(shown->value(), 400) << "the last step was never shown";
    bar->SetPosition(0);
    ProcessMessagesForTwoFrames();
    EXPECT_EQ(shown->value(), 0);
}

}  // namespace
