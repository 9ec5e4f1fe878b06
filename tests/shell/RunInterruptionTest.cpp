// Commands that the user starts while a run is processing its messages, and closing the window
// in the middle of a run. Each nested command is started from a zero timer armed just before the
// run, so it fires inside the run's first round of message processing, after column 0.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTest>
#include <QTimer>

#include "platform/graphics/Graphics.h"
#include "tests/shell/support/FormFixture.h"
#include "tests/shell/support/TestPictures.h"
#include "tests/support/FileBytes.h"

using testpictures::DistinctColours;
using testpictures::Scrambled;

namespace {

class RunInterrupted : public FormFixture {
  protected:
    // Runs `during` once, inside the next run's message processing.
    void DuringNextRun(std::function<void()> during) {
        QTimer::singleShot(0, [during = std::move(during)] { during(); });
    }
};

TEST_F(RunInterrupted, LoadDuringRunStopsTheRunAndKeepsTheNewPicture) {
    const bmp::Image first = DistinctColours(64, 64);
    const bmp::Image second = DistinctColours(10, 10);
    Load(WritePicture("first.bmp", first));
    const std::string secondPath = WritePicture("second.bmp", second);
    DuringNextRun([&] { Load(secondPath); });

    RunWith("5");

    EXPECT_TRUE(user->Messages().empty()) << "an interrupted run shows no notice";
    EXPECT_TRUE(form->BitBtn3->Enabled()) << "Run comes back after a run stopped by a load";
    EXPECT_EQ(form->ProgressBar1->Position(), 0);
    EXPECT_EQ(form->Edit1->Text(), "5");
    EXPECT_EQ(form->Label4->Caption(), "10");
    EXPECT_EQ(form->Label5->Caption(), "10");
    EXPECT_TRUE(SameColours(second, Shown())) << "the old run painted into the new picture";
    // The new grid is whole and untouched: a full period brings the new picture back.
    RunWith("30");
    EXPECT_TRUE(SameColours(second, Shown()));
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Torvelle completed"});
}

TEST_F(RunInterrupted, LoadOfLargerPictureDuringRunIsNotOverrunByTheOldSize) {
    const bmp::Image first = DistinctColours(8, 8);
    const bmp::Image second = DistinctColours(40, 40);
    Load(WritePicture("first.bmp", first));
    const std::string secondPath = WritePicture("second.bmp", second);
    DuringNextRun([&] { Load(secondPath); });

    RunWith("1");

    EXPECT_TRUE(user->Messages().empty());
    EXPECT_TRUE(SameColours(second, Shown()));
    RunWith("1");
    EXPECT_TRUE(SameColours(Scrambled(second, 1), Shown()));
}

TEST_F(RunInterrupted, RefusedLoadDuringRunLetsTheRunFinish) {
    const bmp::Image loaded = DistinctColours(10, 10);
    Load(WritePicture("picture.bmp", loaded));
    const std::string iconPath = PathOf("picture.ico");
    WriteBytes(iconPath, testpictures::IconFile(10));
    DuringNextRun([&] { Load(iconPath); });

    RunWith("7");

    EXPECT_EQ(MessageTexts(),
              (std::vector<std::string>{"Can only modify an image if it contains a bitmap.",
                                        "Torvelle completed"}));
    EXPECT_TRUE(SameColours(Scrambled(loaded, 7), Shown()));
    EXPECT_EQ(form->Edit1->Text(), "1");
}

TEST_F(RunInterrupted, NestedRunDoesNotStartAndTheOuterRunCarriesOn) {
    const bmp::Image loaded = DistinctColours(10, 10);
    Load(WritePicture("picture.bmp", loaded));
    DuringNextRun([&] { RunWith("1"); });

    RunWith("1");

    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Torvelle completed"});
    EXPECT_EQ(form->ProgressBar1->Position(), 0);
    EXPECT_EQ(form->Edit1->Text(), "1");
    EXPECT_TRUE(SameColours(Scrambled(loaded, 1), Shown()));
}

// An impatient user presses Run again in every way there is while a run is under way: none of
// it may start a run inside the run, or the records would be moved from places they have left.
TEST_F(RunInterrupted, PressingRunAgainMidRunStartsNothingAndThePeriodStillRestores) {
    const bmp::Image loaded = DistinctColours(256, 256);  // period 192
    Load(WritePicture("picture.bmp", loaded));
    QWidget* run = form->BitBtn3->Widget();
    bool disabledMidRun = false;
    DuringNextRun([&] {
        disabledMidRun = !form->BitBtn3->Enabled();
        QTest::mouseDClick(run, Qt::LeftButton);
        QTest::mouseClick(run, Qt::LeftButton);
        run->setFocus();
        QTest::keyClick(run, Qt::Key_Space);
        QTest::keyClick(run, Qt::Key_Return);
        QTest::keyClick(run, Qt::Key_Enter);
    });

    RunWith("5");

    EXPECT_TRUE(disabledMidRun) << "Run must look unavailable while it runs";
    EXPECT_TRUE(form->BitBtn3->Enabled());
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Torvelle completed"});
    EXPECT_TRUE(SameColours(Scrambled(loaded, 5), Shown()));
    RunWith("187");
    EXPECT_TRUE(SameColours(loaded, Shown()));
}

TEST_F(RunInterrupted, NestedSaveWritesThePictureAsItIsMidRun) {
    const bmp::Image loaded = DistinctColours(10, 10);
    Load(WritePicture("picture.bmp", loaded));
    const std::string savedPath = PathOf("midway.bmp");
    bmp::Image shownWhenSaving;
    DuringNextRun([&] {
        shownWhenSaving = Shown();
        SaveAs(savedPath);
    });

    RunWith("3");

    ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(savedPath)));
    const bmp::Image saved = bmp::Decode(ReadBytes(savedPath));
    EXPECT_TRUE(SameColours(shownWhenSaving, saved));
    EXPECT_FALSE(SameColours(loaded, saved)) << "column 0 was already painted";
    EXPECT_TRUE(SameColours(Scrambled(loaded, 3), Shown()));
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Torvelle completed"});
}

TEST_F(RunInterrupted, ClosingTheWindowStopsTheRunSilently) {
    const bmp::Image loaded = DistinctColours(64, 64);
    Load(WritePicture("picture.bmp", loaded));
    DuringNextRun([&] { form->Close(); });

    RunWith("5");

    EXPECT_TRUE(Application->Terminated());
    EXPECT_TRUE(user->Messages().empty());
    EXPECT_TRUE(form->BitBtn3->Enabled());
    EXPECT_EQ(form->ProgressBar1->Position(), 0);
    EXPECT_EQ(form->Edit1->Text(), "5");
}

TEST_F(RunInterrupted, ClosingTheWindowDuringARunEndsTheMessageLoop) {
    const bmp::Image loaded = DistinctColours(64, 64);
    Load(WritePicture("picture.bmp", loaded));
    form->Edit1->SetText("5");
    // Once the loop runs: press Run; once the run processes messages: close the window.
    QTimer::singleShot(0, [&] {
        DuringNextRun([&] { form->Close(); });
        form->BitBtn3->Click();
    });

    Application->Run();

    EXPECT_TRUE(Application->Terminated());
    EXPECT_TRUE(user->Messages().empty());
}

}  // namespace
