/*
 * Checks a form against the Qt window beneath it: values are set through the form and read back
 * from the widget, so both sides must agree. The fixture creates one form through the application,
 * which makes it the main form, and the tests of closing depend on that. Those tests follow
 * control from Close to the terminated flag and on to the return of Run, also when the close
 * happens in a nested message loop. Zero timers start actions that must happen while a loop is
 * running, because Run blocks the test until something ends it.
 */
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QPointer>
#include <QTimer>

#include <unistd.h>

#include "platform/graphics/Graphics.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/Forms.h"
#include "platform/widgets/StdCtrls.h"
#include "platform/widgets/SystemCalls.h"
#include "support/Exceptions.h"
#include "tests/platform/support/ApplicationFixture.h"

namespace {

class FormTest : public ApplicationFixture {
  protected:
    void SetUp() override {
        ApplicationFixture::SetUp();
        // The first form made through the application becomes its main form. A form created later
        // in a test is therefore an ordinary one whose closing ends nothing.
        App().CreateForm(form_);
    }
    QWidget& Window() { return *form_->Widget(); }

    TForm* form_ = nullptr;
};

TEST_F(FormTest, FirstFormCreatedIsTheMainForm) {
    TForm* second = nullptr;
    App().CreateForm(second);
    EXPECT_EQ(App().MainForm(), form_);
    EXPECT_NE(second, form_);
}

TEST_F(FormTest, SingleBorderFixesTheClientSize) {
    form_->SetBorderStyle(TFormBorderStyle::bsSingle);
    form_->SetClientSize(369, 503);
    EXPECT_EQ(form_->ClientWidth(), 369);
    EXPECT_EQ(form_->ClientHeight(), 503);
    // A fixed size is expressed as equal minimum and maximum, which leaves the user no room to
    // resize.
    EXPECT_EQ(Window().minimumSize(), QSize(369, 503));
    EXPECT_EQ(Window().maximumSize(), QSize(369, 503));
}

TEST_F(FormTest, ClientSizeSetBeforeTheBorderIsFixedToo) {
    form_->SetClientSize(369, 503);
    form_->SetBorderStyle(TFormBorderStyle::bsSingle);
    EXPECT_EQ(Window().maximumSize(), QSize(369, 503));
    // The limits have to move along with the new size. If the old 369 by 503 minimum stayed, Qt
    // would hold the window at that size and the request for 200 by 100 would be lost.
    form_->SetClientSize(200, 100);
    EXPECT_EQ(Window().size(), QSize(200, 100));
    EXPECT_EQ(Window().maximumSize(), QSize(200, 100));
}

TEST_F(FormTest, SizeableBorderLeavesTheSizeFree) {
    form_->SetClientSize(369, 503);
    form_->SetBorderStyle(TFormBorderStyle::bsSizeable);
    EXPECT_EQ(Window().minimumSize(), QSize(0, 0));
    // QWIDGETSIZE_MAX is Qt's own default maximum, meaning no limit was set.
    EXPECT_EQ(Window().maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

TEST_F(FormTest, SystemMenuAndMinimiseOnlyLeavesNoMaximiseButton) {
    // The set has no entry for closing: the close button checked below comes with the system menu.
    form_->SetBorderIcons({TBorderIcon::biSystemMenu, TBorderIcon::biMinimize});
    const Qt::WindowFlags flags = Window().windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::Window));
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
}

TEST_F(FormTest, CaptionPositionColourAndFont) {
    form_->SetCaption("Torvelle");
    form_->SetPosition(392, 128);
    form_->SetColor(RGBToColor(10, 20, 30));
    // A negative font height gives the size in pixels, so -11 is expected back as a pixel size of
    // 11.
    form_->SetFont(TFont{"MS Sans Serif", -11, false, RGBToColor(200, 0, 0)});
    EXPECT_EQ(form_->Caption(), "Torvelle");
    EXPECT_EQ(Window().windowTitle(), "Torvelle");
    EXPECT_EQ(Window().pos(), QPoint(392, 128));
    EXPECT_EQ(Window().palette().color(QPalette::Window), QColor(10, 20, 30));
    EXPECT_TRUE(Window().autoFillBackground());
    EXPECT_EQ(Window().font().pixelSize(), 11);
    EXPECT_FALSE(Window().font().bold());
    EXPECT_EQ(Window().palette().color(QPalette::WindowText), QColor(200, 0, 0));
}

TEST_F(FormTest, SystemColoursComeFromTheDesktopPalette) {
    form_->SetColor(clBtnFace);
    // Compared with the application palette and not with fixed numbers, since system colours
    // differ from one desktop to another.
    EXPECT_EQ(Window().palette().color(QPalette::Window),
              QApplication::palette().color(QPalette::Window));
    EXPECT_EQ(ToQColor(clWindowText), QApplication::palette().color(QPalette::WindowText));
}

TEST_F(FormTest, BoldFontOfItsOwnOnAnEdit) {
    auto* edit = new TEdit(form_);
    edit->SetFont(TFont{"MS Sans Serif", -11, true, clWindowText});
    // The form's font changes after the edit got its own. An edit that still followed its parent
    // would now show 20 pixels and no bold.
    form_->SetFont(TFont{"MS Sans Serif", -20, false, clWindowText});
    EXPECT_TRUE(edit->Widget()->font().bold());
    EXPECT_EQ(edit->Widget()->font().pixelSize(), 11);
}

TEST_F(FormTest, IconFromAFile) {
    // The process id in the name keeps test processes that run at the same time from writing to or
    // removing each other's file.
    const auto path = std::filesystem::temp_directory_path() /
                      ("torvelle_icon_" + std::to_string(::getpid()) + ".png");
    QImage picture(32, 32, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(QString::fromStdString(path.string())));
    form_->SetIcon(path.string());
    std::filesystem::remove(path);
    EXPECT_FALSE(Window().windowIcon().isNull());
}

TEST_F(FormTest, IconThatCannotBeReadIsRefused) {
    EXPECT_THROW(form_->SetIcon("/nonexistent/torvelle.png"), EFOpenError);
}

TEST_F(FormTest, ClosingTheMainFormTerminatesButKeepsTheForm) {
    form_->Show();
    // A QPointer turns null when its widget is deleted. That tells a window that was merely hidden
    // from one that was destroyed, and the assertion below stops the test before a null pointer is
    // used.
    QPointer<QWidget> window = &Window();
    form_->Close();
    EXPECT_TRUE(App().Terminated());
    ASSERT_FALSE(window.isNull());
    EXPECT_FALSE(window->isVisible());
}

TEST_F(FormTest, ClosingAnotherFormDoesNotTerminate) {
    TForm* second = nullptr;
    App().CreateForm(second);
    second->Show();
    second->Close();
    EXPECT_FALSE(App().Terminated());
}

TEST_F(FormTest, RunReturnsWhenTheMainFormIsClosed) {
    // The timer fires only once Run turns the loop. Without it nothing would close the form and
    // Run would not return.
    QTimer::singleShot(0, &Window(), [this] { form_->Close(); });
    App().Run();
    EXPECT_TRUE(App().Terminated());
    EXPECT_FALSE(Window().isVisible());
}

// Run delivers the click, the handler then turns the loop itself, and the close arrives in that
// inner loop. Closing may only set the terminated flag there: the handler still uses the window,
// so it has to finish before Run returns.
TEST_F(FormTest, ClosingInsideProcessMessagesEndsRunAfterTheHandlerReturns) {
    auto* button = new TButton(form_);
    bool handlerFinished = false;
    bool sawTerminated = false;
    button->OnClick = [&](TObject*) {
        // A long command that keeps the window alive, as a run does between columns.
        QTimer::singleShot(0, &Window(), [this] { form_->Close(); });
        // The count bounds the wait. If the close never set the flag, the loop would end after
        // 2000 rounds of about a millisecond and the test would fail instead of hanging.
        for (int column = 0; column < 2000 && !Application->Terminated(); ++column) {
            Application->ProcessMessages();
            Sleep(1);
        }
        sawTerminated = Application->Terminated();
        handlerFinished = true;
    };
    QTimer::singleShot(0, button->Widget(), [button] { button->Click(); });
    App().Run();
    EXPECT_TRUE(sawTerminated);
    EXPECT_TRUE(handlerFinished);
    EXPECT_TRUE(App().Terminated());
    // The form outlives the close; the application deletes it at the end.
    EXPECT_EQ(App().MainForm(), form_);
    EXPECT_EQ(form_->Widget(), &Window());
}

TEST_F(FormTest, RunAfterTerminateReturnsAtOnce) {
    App().Terminate();
    // No timer closes the form here, so Run must honour a flag set before it started. If it
    // cleared the flag on entry, it would wait without end.
    App().Run();
    EXPECT_TRUE(App().Terminated());
}

}  // namespace
