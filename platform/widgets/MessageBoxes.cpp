/*
 * Builds a message box on the stack and runs it modally, so the caller waits in exec() until it is
 * dismissed; the box moves itself to the middle as it is shown.
 */
#include "platform/widgets/MessageBoxes.h"

#include <QAbstractButton>
#include <QScreen>
#include <QShowEvent>

namespace {

// Qt centres a box over its parent or the active window; ours always sit in the middle of the
// screen.
class CentredMessageBox : public QMessageBox {
  protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        if (const QScreen* shown = screen()) {
            // The frame counts the title bar and borders, and move() places the frame's corner, so
            // the window as a whole is centred.
            QRect frame = frameGeometry();
            frame.moveCenter(shown->availableGeometry().center());
            move(frame.topLeft());
        }
    }
};

}  // namespace

void ExecCentredMessageBox(const std::string& caption, const std::string& text,
                           QMessageBox::Icon icon, const char* objectName) {
    CentredMessageBox box;
    box.setObjectName(QString::fromLatin1(objectName));
    box.setWindowTitle(QString::fromStdString(caption));
    // Plain, so that "<" in a message is shown as typed and not read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromStdString(text));
    box.setIcon(icon);
    box.setStandardButtons(QMessageBox::Ok);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    box.exec();
}
