// The Run command on the real form: what it paints, how the bar and the count field behave, and
// how it treats the count field's text.
#include <algorithm>
#include <chrono>

#include <gtest/gtest.h>

#include <QApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "platform/graphics/Graphics.h"
#include "tests/shell/support/FormFixture.h"
#include "tests/shell/support/TestPictures.h"

using testpictures::DistinctColours;
using testpictures::Scrambled;

namespace {

// Loads generated pictures into the form, runs step counts on them and compares what is shown with
// Scrambled's answer for the same number of steps. Hooks on user->OnMessage read the bar and the
// Run button while a notice is up, because the run resets them before control returns to the test.
// Parameterised suites cover runs that add up to the period, and count texts that are accepted or
// refused. Successive runs continue from the picture the last one left, so the tests add their
// counts together.
class RunCommand : public FormFixture {};

// Long enough for changes held back to the next frame of the screen to be shown.
void ProcessMessagesForAWhile() {
    // A steady clock keeps the wait at 100 ms even if the system time is changed meanwhile.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
    while (std::chrono::steady_clock::now() < end) {
        // Events are processed throughout instead of sleeping, since a delayed repaint or timer
        // fires only while the event loop turns.
        QApplication::processEvents();
    }
}

// Sends press and release to the Qt widget, so the button's own click handling is exercised and
// not just the command behind it.
void ClickWithMouse(TButton* button) {
    QTest::mouseClick(button->Widget(), Qt::LeftButton);
}

TEST_F(RunCommand, MainRoadScramblesShowsNoticeResetsAndSavesWhatIsShown) {
    const bmp::Image loaded = DistinctColours(256, 256);
    // The answer to the file dialog must be in place before the click that asks for it.
    user->ChooseFile(WritePicture("road.bmp", loaded));
    ClickWithMouse(form->BitBtn1);
    ASSERT_TRUE(user->Messages().empty());
    EXPECT_EQ(form->Label4->Caption(), "256");
    EXPECT_EQ(form->Label5->Caption(), "256");
    EXPECT_TRUE(SameColours(loaded, Shown()));

    // The starting values are ones the checks below reject, so they fail if no notice ever calls
    // the hook.
    int barAtNotice = -1;
    int barMaxAtNotice = -1;
    bool runEnabledAtNotice = true;
    user->OnMessage = [&](const ShownMessage&) {
        barAtNotice = form->ProgressBar1->Position();
        barMaxAtNotice = form->ProgressBar1->Max();
        runEnabledAtNotice = form->BitBtn3->Enabled();
    };
    // Selects the whole field so that the typed 5 replaces its text; otherwise the digit would be
    // added to what is there.
    QTest::keyClick(form->Edit1->Widget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(form->Edit1->Widget(), "5");
    ASSERT_EQ(form->Edit1->Text(), "5");
    ClickWithMouse(form->BitBtn3);

    ASSERT_EQ(user->Messages().size(), 1u);
    const ShownMessage& notice = user->Messages()[0];
    EXPECT_EQ(notice.Text, "Torvelle completed");
    EXPECT_EQ(notice.Caption, "Torvelle");
    EXPECT_EQ(notice.Icon, QMessageBox::NoIcon);
    EXPECT_EQ(notice.Buttons, std::vector<std::string>{"OK"});
    // The bar counts columns, so a picture 256 wide gives a maximum of 256, reached by the time
    // the notice shows.
    EXPECT_EQ(barMaxAtNotice, 256);
    EXPECT_EQ(barAtNotice, 256);
    EXPECT_FALSE(runEnabledAtNotice) << "the run lasts until its notice is dismissed";
    EXPECT_TRUE(form->BitBtn3->Enabled());
    EXPECT_EQ(form->ProgressBar1->Position(), 0);
    EXPECT_EQ(form->Edit1->Text(), "1");
    const bmp::Image scrambled = Scrambled(loaded, 5);
    EXPECT_TRUE(SameColours(scrambled, Shown()));
    // The top byte of a QImage pixel is alpha; the mask leaves the 24 colour bits to compare.
    EXPECT_EQ(form->Image1->DisplayImage().pixel(10, 20) & 0xFFFFFFu,
              bmp::RgbOfValue(scrambled, scrambled.At(10, 20)));

    const std::string saved = PathOf("saved.bmp");
    user->ChooseFile(saved);
    ClickWithMouse(form->Button1);
    TPicture reread;
    reread.LoadFromFile(saved);
    // Stops the test if the file did not read back as a bitmap, which the static_casts below rely
    // on.
    ASSERT_NE(dynamic_cast<TBitmap*>(reread.Graphic()), nullptr);
    EXPECT_TRUE(SameColours(scrambled, static_cast<TBitmap*>(reread.Graphic())->Image()));
    EXPECT_EQ(static_cast<TBitmap*>(reread.Graphic())->Image().BitsPerPixel, 24);

    // The saved file is an ordinary picture to the form: it loads without a further message, so
    // the count stays at the one notice.
    Load(saved);
    EXPECT_TRUE(SameColours(scrambled, Shown()));
    EXPECT_EQ(user->Messages().size(), 1u);
}

struct PeriodCase {
    const char* Name;
    std::int32_t Side;
    // Kept as text because each is entered in the count field; the test converts them only to add
    // them up.
    std::vector<const char*> Counts;
};

void PrintTo(const PeriodCase& value, std::ostream* out) {
    *out << value.Name;
}

class RunPeriod : public FormFixture, public ::testing::WithParamInterface<PeriodCase> {};

TEST_P(RunPeriod, RunsAddingUpToThePeriodBringThePictureBack) {
    const PeriodCase& period = GetParam();
    const bmp::Image loaded = DistinctColours(period.Side, period.Side);
    Load(WritePicture("period.bmp", loaded));
    int done = 0;
    for (const char* count : period.Counts) {
        RunWith(count);
        // For side 10 the counts 7 and 23 compare the picture with 7 and then 30 steps from the
        // loaded one, which holds only if the second run starts where the first ended.
        done += std::stoi(count);
        EXPECT_TRUE(SameColours(Scrambled(loaded, done), Shown())) << "after " << done;
    }
    EXPECT_TRUE(SameColours(loaded, Shown()));
    EXPECT_EQ(user->Messages().size(), period.Counts.size());
}

// Each row's counts add up to the period of its side: 6 for 8, 7 + 23 = 30 for 10, and 192 or 100
// + 92 for 256.
INSTANTIATE_TEST_SUITE_P(
    Periods, RunPeriod,
    ::testing::Values(PeriodCase{"Side8InOneRunOf6", 8, {"6"}},
                      PeriodCase{"Side10InRunsOf7And23", 10, {"7", "23"}},
                      PeriodCase{"Side256InOneRunOf192", 256, {"192"}},
                      PeriodCase{"Side256InRunsOf100And92", 256, {"100", "92"}}),
    [](const ::testing::TestParamInfo<PeriodCase>& info) { return info.param.Name; });

TEST_F(RunCommand, BarAdvancesOncePerColumnByOneWhilePixelsArePaintedAndShowsItsSteps) {
    const bmp::Image loaded = DistinctColours(16, 16);
    Load(WritePicture("bar.bmp", loaded));
    auto* bar = qobject_cast<QProgressBar*>(form->ProgressBar1->Widget());
    ASSERT_NE(bar, nullptr);
    std::vector<int> shownValues;
    QObject::connect(bar, &QProgressBar::valueChanged,
                     [&shownValues](int value) { shownValues.push_back(value); });
    // Every pixel written must be written while the bar shows the number of finished columns.
    std::vector<int> barAtWrite;
    TCanvas& canvas = form->Image1->Canvas();
    // The handler already installed is kept and called from the replacement, so pixels still reach
    // it while the test listens.
    auto display = canvas.OnPixelWritten;
    canvas.OnPixelWritten = [&](std::int32_t x, std::int32_t y, TColor colour) {
        barAtWrite.push_back(form->ProgressBar1->Position());
        display(x, y, colour);
    };
    // A person reads the notice for far longer than a frame; the bar is full by then.
    int shownWhileNoticeIsUp = -1;
    // Waits inside the hook, while the run is held up by its notice, so the widget has time to
    // catch up with the full bar before its value is read.
    user->OnMessage = [&](const ShownMessage&) {
        ProcessMessagesForAWhile();
        shownWhileNoticeIsUp = bar->value();
    };

    RunWith("3");

    std::vector<int> expectedAtWrite;
    for (int column = 0; column < 16; ++column) {
        // Sixteen pixels per column: 0 sixteen times, then 1, up to 15, 256 entries in all. The
        // bar reaches 16 only after the last column is painted.
        expectedAtWrite.insert(expectedAtWrite.end(), 16, column);
    }
    EXPECT_EQ(barAtWrite, expectedAtWrite);
    // The bar on screen follows once a frame, so it may skip steps, but it only ever moves
    // forward, is full while the notice is up and empty after it.
    ASSERT_GE(shownValues.size(), 2u);
    // The last value is left out because it is the reset to 0. Values such as 4, 11, 16, 0 pass,
    // while a step back before the end fails.
    EXPECT_TRUE(std::is_sorted(shownValues.begin(), shownValues.end() - 1));
    EXPECT_EQ(shownWhileNoticeIsUp, 16);
    ProcessMessagesForAWhile();
    EXPECT_EQ(shownValues.back(), 0);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_TRUE(SameColours(Scrambled(loaded, 3), Shown()));
}

TEST_F(RunCommand, BeforeAnyLoadOnlyNotifiesAndResets) {
    int barMinAtNotice = -1;
    int barMaxAtNotice = -1;
    user->OnMessage = [&](const ShownMessage&) {
        barMinAtNotice = form->ProgressBar1->Min();
        barMaxAtNotice = form->ProgressBar1->Max();
    };
    RunWith("7");
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Torvelle completed"});
    EXPECT_EQ(barMinAtNotice, 0);
    // With no picture there are no columns to count, so the range is empty, yet the notice and the
    // reset still come.
    EXPECT_EQ(barMaxAtNotice, 0);
    EXPECT_EQ(form->ProgressBar1->Position(), 0);
    EXPECT_EQ(form->Edit1->Text(), "1");
    EXPECT_TRUE(ShowsNothing());
}

// Counts that the field accepts, checked on a 10 x 10 picture whose period is 30.
struct AcceptedCount {
    const char* Name;
    const char* Text;
    // How many steps the text must amount to, which is not always its number: -3 gives 0.
    int Steps;
};

void PrintTo(const AcceptedCount& value, std::ostream* out) {
    *out << value.Name;
}

class RunAcceptedCount : public FormFixture, public ::testing::WithParamInterface<AcceptedCount> {};

TEST_P(RunAcceptedCount, RunsThatManyStepsAndResetsTheField) {
    const bmp::Image loaded = DistinctColours(10, 10);
    Load(WritePicture("count.bmp", loaded));
    RunWith(GetParam().Text);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Torvelle completed"});
    EXPECT_TRUE(SameColours(Scrambled(loaded, GetParam().Steps), Shown()));
    EXPECT_EQ(form->Edit1->Text(), "1");
    EXPECT_EQ(form->ProgressBar1->Position(), 0);
}

// A leading $ marks hexadecimal, so $10 is 16 steps. Zero and negative counts move nothing but
// still end with the notice and the field back at 1.
INSTANTIATE_TEST_SUITE_P(
    CountField, RunAcceptedCount,
    ::testing::Values(AcceptedCount{"Plain", "12", 12}, AcceptedCount{"LeadingBlank", " 12", 12},
                      AcceptedCount{"Hexadecimal", "$10", 16}, AcceptedCount{"PlusSign", "+4", 4},
                      AcceptedCount{"Zero", "0", 0}, AcceptedCount{"Negative", "-3", 0}),
    [](const ::testing::TestParamInfo<AcceptedCount>& info) { return info.param.Name; });

// Texts that are no count: the error report shows them and nothing else happens.
struct RefusedCount {
    const char* Name;
    const char* Text;
    const char* Report;
};

void PrintTo(const RefusedCount& value, std::ostream* out) {
    *out << value.Name;
}

class RunRefusedCount : public FormFixture, public ::testing::WithParamInterface<RefusedCount> {};

TEST_P(RunRefusedCount, ReportsTheTextAndChangesNothing) {
    const bmp::Image loaded = DistinctColours(10, 10);
    Load(WritePicture("count.bmp", loaded));
    // Leaves a scrambled picture and a bar maximum of 10, so that a refused count has a state it
    // could disturb.
    RunWith("4");
    // The run before put the bar back to 0, where a wrongful reset would not show; 7 lies inside
    // the range of 0 to 10 and would be lost.
    form->ProgressBar1->SetPosition(7);
    const int messagesBefore = static_cast<int>(user->Messages().size());

    RunWith(GetParam().Text);

    ASSERT_EQ(static_cast<int>(user->Messages().size()), messagesBefore + 1);
    const ShownMessage& report = user->Messages().back();
    EXPECT_EQ(report.Text, GetParam().Report);
    EXPECT_EQ(report.Caption, "Torvelle");
    EXPECT_EQ(report.Icon, QMessageBox::Critical);
    EXPECT_EQ(report.Buttons, std::vector<std::string>{"OK"});
    // The refused text stays in the field, unlike after a completed run, which puts 1 there.
    EXPECT_EQ(form->Edit1->Text(), GetParam().Text);
    EXPECT_EQ(form->ProgressBar1->Position(), 7);
    EXPECT_EQ(form->ProgressBar1->Max(), 10);
    EXPECT_TRUE(SameColours(Scrambled(loaded, 4), Shown()));
}

// 2147483648 is one more than a signed 32-bit integer holds. A blank after the number is refused,
// though one before it is accepted.
INSTANTIATE_TEST_SUITE_P(
    CountField, RunRefusedCount,
    ::testing::Values(RefusedCount{"Letters", "abc", "'abc' is not a valid integer value."},
                      RefusedCount{"TrailingBlank", "12 ", "'12 ' is not a valid integer value."},
                      RefusedCount{"Empty", "", "'' is not a valid integer value."},
                      RefusedCount{"DigitsThenLetters", "5x", "'5x' is not a valid integer value."},
                      RefusedCount{"Overflow", "2147483648",
                                   "'2147483648' is not a valid integer value."}),
    [](const ::testing::TestParamInfo<RefusedCount>& info) { return info.param.Name; });

}  // namespace
