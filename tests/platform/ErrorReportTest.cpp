/*
 * Checks how a failure becomes a message box: which text is shown, under which caption, and which
 * exceptions stay silent. The text rule is tested by itself first, then through ShowException and
 * HandleException, and at last with exceptions thrown from button handlers. Since a box blocks its
 * caller, each test that may raise one first arms a helper that will answer it, then triggers the
 * failure, and reads the recorded box afterwards. One test also raises boxes after the application
 * object has been destroyed.
 */
#include <new>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include <QApplication>

#include "platform/widgets/Application.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/ErrorReport.h"
#include "platform/widgets/Forms.h"
#include "tests/platform/support/ApplicationFixture.h"
#include "tests/support/ModalHelpers.h"

namespace {

struct FullStopCase {
    const char* name;
    std::string message;
    std::string shown;
};

// The last byte decides: a full stop is added only if it is greater than '.', which is 0x2E. So
// '/' (0x2F) gets one, while '-' (0x2D), ',' (0x2C) and the quotes do not. The last byte of the
// "caf" case is 0xA9, which counts as greater only when compared as unsigned; as a signed char it
// would be negative.
const FullStopCase kFullStopCases[] = {
    {"EndsInLetter", "Cannot create file out.bmp", "Cannot create file out.bmp."},
    {"EndsInDigit", "Error 42", "Error 42."},
    {"EndsInQuote", "'abc' is not a valid integer value", "'abc' is not a valid integer value."},
    {"EndsInFullStop", "Already finished.", "Already finished."},
    {"EndsInBlank", "Trailing blank ", "Trailing blank "},
    {"EndsInDoubleQuote", "Named \"x\"", "Named \"x\""},
    {"EndsInExclamation", "Stop!", "Stop!"},
    {"EndsInClosingParenthesis", "(aside)", "(aside)"},
    {"EndsInApostrophe", "it's '", "it's '"},
    {"EndsInComma", "list,", "list,"},
    {"EndsInHyphen", "dash-", "dash-"},
    {"EndsInSlashJustAboveFullStop", "path/", "path/."},
    {"EndsInColon", "reason:", "reason:."},
    {"EndsInTilde", "approx~", "approx~."},
    {"EndsInNonAsciiByte", "caf\xC3\xA9", "caf\xC3\xA9."},
    {"EmptyStaysEmpty", "", ""},
    {"OnlyFullStop", ".", "."},
};

class ErrorReportTextTest : public ::testing::TestWithParam<FullStopCase> {};

TEST_P(ErrorReportTextTest, AddsFullStopOnlyAfterCharactersAboveFullStop) {
    EXPECT_EQ(ErrorReportText(GetParam().message), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Messages, ErrorReportTextTest, ::testing::ValuesIn(kFullStopCases),
                         [](const auto& info) { return std::string(info.param.name); });

using ErrorReportTest = ApplicationFixture;

TEST_F(ErrorReportTest, ShowExceptionIsModalStopBoxCaptionedWithTitle) {
    modal::MessageBoxSeen seen;
    // Armed before ShowException, which returns only after the box is closed; armed later, nothing
    // would dismiss it.
    auto answer = modal::AcceptMessageBox(&seen);
    App().ShowException(EConvertError("'x' is not a valid integer value"));
    // Stops the test here if no box came, as the fields of seen would then hold only their initial
    // values.
    ASSERT_TRUE(answer.Done());
    EXPECT_EQ(seen.Text, "'x' is not a valid integer value.");
    EXPECT_EQ(seen.Caption, "Torvelle");
    EXPECT_EQ(seen.Icon, QMessageBox::Critical);
    EXPECT_EQ(seen.Buttons, std::vector<std::string>{"OK"});
    EXPECT_EQ(seen.ObjectName, kErrorReportObjectName);
}

TEST_F(ErrorReportTest, CaptionFollowsTheTitle) {
    App().SetTitle("Another title");
    modal::MessageBoxSeen seen;
    auto answer = modal::AcceptMessageBox(&seen);
    App().ShowException(Exception("Boom"));
    ASSERT_TRUE(answer.Done());
    EXPECT_EQ(seen.Caption, "Another title");
    EXPECT_EQ(seen.Text, "Boom.");
}

TEST_F(ErrorReportTest, HandleExceptionIgnoresAbort) {
    modal::MessageBoxSeen seen;
    auto answer = modal::AcceptMessageBox(&seen);
    try {
        throw EAbort();
    } catch (...) {
        // HandleException takes no argument and works on the exception being handled, so it has to
        // be called inside the catch block.
        App().HandleException();
    }
    // Gives a report that was merely queued the chance to appear before the test concludes that
    // there was none.
    QApplication::processEvents();
    EXPECT_FALSE(answer.Done()) << "reported: " << seen.Text;
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

struct HandledCase {
    const char* name;
    // A callable and not a stored exception, so each case throws its own exact type, even a plain
    // int.
    std::function<void()> thrower;
    std::string shown;
};

// std::bad_array_new_length derives from std::bad_alloc and so shares its text. Other standard
// exceptions show their what(), with the full stop added. An empty message and a thrown int offer
// no words, so both get the fixed sentence.
const HandledCase kHandledCases[] = {
    {"ExceptionShowsItsMessage", [] { throw EConvertError("'1 ' is not a valid integer value"); },
     "'1 ' is not a valid integer value."},
    {"OutOfMemoryShowsThePlatformMessage", [] { throw std::bad_alloc(); }, "Out of memory."},
    {"ArrayTooLargeIsOutOfMemoryToo", [] { throw std::bad_array_new_length(); }, "Out of memory."},
    {"StandardFailureShowsItsOwnText", [] { throw std::length_error("vector::_M_default_append"); },
     "vector::_M_default_append."},
    {"ExceptionWithoutWordsIsNotAnEmptyBox", [] { throw Exception(""); },
     "An unexpected error occurred."},
    {"NonExceptionIsNotAnEmptyBox", [] { throw 42; }, "An unexpected error occurred."},
};

// GoogleTest finds this by the argument's type and prints the case name in place of the raw bytes
// of the struct.
void PrintTo(const HandledCase& value, std::ostream* out) {
    *out << value.name;
}

// Takes only the parameter interface, because TestWithParam would bring in testing::Test a second
// time beside the fixture's.
class HandleExceptionTest : public ApplicationFixture,
                            public ::testing::WithParamInterface<HandledCase> {};

TEST_P(HandleExceptionTest, ReportsThroughTheErrorReport) {
    modal::MessageBoxSeen seen;
    auto answer = modal::AcceptMessageBox(&seen);
    try {
        GetParam().thrower();
    } catch (...) {
        App().HandleException();
    }
    ASSERT_TRUE(answer.Done());
    EXPECT_EQ(seen.Text, GetParam().shown);
    EXPECT_EQ(seen.Icon, QMessageBox::Critical);
    EXPECT_EQ(seen.ObjectName, kErrorReportObjectName);
}

INSTANTIATE_TEST_SUITE_P(Thrown, HandleExceptionTest, ::testing::ValuesIn(kHandledCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A box shown once the application is gone must not reach back into it: the hooks it installed go
// with it, so the notice and the report have no caption and the report still shows the failure.
TEST(NoApplication, BoxesShownAfterTheApplicationWentHaveNoCaption) {
    {
        int argc = 1;
        char name[] = "platform_test";
        char* argv[] = {name, nullptr};
        TApplication gone(argc, argv);
        gone.SetTitle("Torvelle");
    }
    modal::MessageBoxSeen notice;
    auto noticeAnswer = modal::AcceptMessageBox(&notice);
    ShowMessage("Torvelle completed");
    ASSERT_TRUE(noticeAnswer.Done());
    // Armed only after the notice is known to be done, so each box fills its own record.
    modal::MessageBoxSeen report;
    auto reportAnswer = modal::AcceptMessageBox(&report);
    try {
        throw Exception("Boom");
    } catch (...) {
        ReportCurrentException();
    }
    ASSERT_TRUE(reportAnswer.Done());
    EXPECT_EQ(notice.Caption, "");
    EXPECT_EQ(report.Caption, "");
    EXPECT_EQ(report.Text, "Boom.");
    EXPECT_EQ(report.Icon, QMessageBox::Critical);
}

using ButtonHandlerTest = ApplicationFixture;

TEST_F(ButtonHandlerTest, HandlerExceptionIsReportedAndTheLoopCarriesOn) {
    TForm* form = nullptr;
    App().CreateForm(form);
    auto* failing = new TBitBtn(form);
    auto* closing = new TButton(form);
    failing->OnClick = [](TObject*) { throw EConvertError("'abc' is not a valid integer value"); };
    int closingClicks = 0;
    // Starts as true, so the final false can only come from the closing handler having run with no
    // modal box open.
    bool reportOpenWhenClosing = true;
    closing->OnClick = [&](TObject*) {
        ++closingClicks;
        reportOpenWhenClosing = QApplication::activeModalWidget() != nullptr;
        form->Close();
    };

    // The failing click arrives through the loop of Run; once its report is dismissed, the
    // next click must still be served by that loop.
    modal::MessageBoxSeen seen;
    // Handled by hand and not with AcceptMessageBox, because dismissing the box must also queue
    // the next click.
    auto answer = modal::OnNextModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        // Leaves only this lambda on failure, not the test; the box would then stay unanswered by
        // it.
        ASSERT_NE(box, nullptr);
        seen.Text = box->text().toStdString();
        seen.Caption = box->windowTitle().toStdString();
        box->buttons().first()->click();
        // A zero timer fires from an event loop and not from within this call, so the report can
        // close before the second click arrives. The widget as context drops the click if the
        // button is gone by then.
        QTimer::singleShot(0, closing->Widget(), [closing] {
            static_cast<QAbstractButton*>(closing->Widget())->click();
        });
    });
    // Queued before Run, which blocks, so the click is delivered by the loop under test.
    QTimer::singleShot(0, failing->Widget(),
                       [failing] { static_cast<QAbstractButton*>(failing->Widget())->click(); });
    // Nothing but the closing handler's form->Close() ends this loop, so if the exception stopped
    // further clicks from being served, the test would hang here and not fail at a check.
    App().Run();

    ASSERT_TRUE(answer.Done());
    EXPECT_EQ(seen.Text, "'abc' is not a valid integer value.");
    EXPECT_EQ(seen.Caption, "Torvelle");
    EXPECT_EQ(closingClicks, 1);
    EXPECT_FALSE(reportOpenWhenClosing);
    EXPECT_TRUE(App().Terminated());
}

TEST_F(ButtonHandlerTest, AbortFromHandlerIsSilent) {
    TForm* form = nullptr;
    App().CreateForm(form);
    auto* button = new TButton(form);
    bool ran = false;
    button->OnClick = [&](TObject*) {
        ran = true;
        throw EAbort();
    };
    // No record is wanted; the answer only tells whether a box appeared.
    auto answer = modal::AcceptMessageBox(static_cast<modal::MessageBoxSeen*>(nullptr));
    button->Click();
    QApplication::processEvents();
    EXPECT_TRUE(ran);
    EXPECT_FALSE(answer.Done());
}

TEST_F(ButtonHandlerTest, ClickPassesTheButtonAsSender) {
    TForm* form = nullptr;
    App().CreateForm(form);
    auto* button = new TButton(form);
    TObject* sender = nullptr;
    button->OnClick = [&](TObject* s) { sender = s; };
    // Clicks the Qt widget and not the component, so the sender must come through the link between
    // the two.
    static_cast<QAbstractButton*>(button->Widget())->click();
    EXPECT_EQ(sender, button);
}

}  // namespace
