/*
 * Checks the message box that ShowMessage puts up: its text, title, buttons and object name, that
 * it is modal, and where it stands. ShowMessage does not return until the box is closed, so each
 * test first arms a helper that looks at the box and closes it, and reads what was noted only
 * after Done() confirms that a box came. The expected caption is the title the fixture gave the
 * application.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QScreen>

#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Forms.h"
#include "tests/platform/support/ApplicationFixture.h"
#include "tests/support/ModalHelpers.h"

namespace {

using NoticeTest = ApplicationFixture;

TEST_F(NoticeTest, ShowsTextUnderTheTitleWithoutIconAndOneOkButton) {
    modal::MessageBoxSeen seen;
    auto answer = modal::AcceptMessageBox(&seen);
    ShowMessage("Torvelle completed");
    ASSERT_TRUE(answer.Done());
    EXPECT_EQ(seen.Text, "Torvelle completed");
    EXPECT_EQ(seen.Caption, "Torvelle");
    EXPECT_EQ(seen.Icon, QMessageBox::NoIcon);
    EXPECT_EQ(seen.Buttons, std::vector<std::string>{"OK"});
    EXPECT_EQ(seen.ObjectName, kNoticeObjectName);
}

TEST_F(NoticeTest, TextIsShownAsItStandsWithoutFullStop) {
    std::string text;
    auto answer = modal::AcceptMessageBox(&text);
    ShowMessage("Picture is not of square dimensions. Torvelle is unable to proceed");
    ASSERT_TRUE(answer.Done());
    EXPECT_EQ(text, "Picture is not of square dimensions. Torvelle is unable to proceed");
}

TEST_F(NoticeTest, IsModalAndCentredOnTheScreenNotOnTheWindow) {
    TForm* form = nullptr;
    App().CreateForm(form);
    form->SetClientSize(100, 80);
    // A small window in the corner has its centre near (50, 40), far from the middle of the
    // screen, so a box centred on the window would fail the check below.
    form->SetPosition(0, 0);
    form->Show();

    bool modalWhileShown = false;
    QPoint centre;
    QPoint screenCentre;
    auto answer = modal::OnNextModal([&](QWidget* modal) {
        modalWhileShown = modal->isModal() && modal->objectName() == kNoticeObjectName;
        centre = modal->frameGeometry().center();
        screenCentre = modal->screen()->availableGeometry().center();
        modal->close();
    });
    ShowMessage("Unable to open specified file");
    ASSERT_TRUE(answer.Done());
    EXPECT_TRUE(modalWhileShown);
    // Rounding of odd sizes may put the centre one pixel off.
    EXPECT_LE((centre - screenCentre).manhattanLength(), 2)
        << "box centre " << centre.x() << "," << centre.y() << " screen centre " << screenCentre.x()
        << "," << screenCentre.y();
}

}  // namespace
