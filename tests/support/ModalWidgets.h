#pragma once

// What a test does to a modal window the way a user would: read a message box and press its
// button, or type a name into a file dialog and confirm it. The one-shot actions of
// ModalHelpers.h and the scripted user of ModalAnswerer.h both act through these.

#include <string>
#include <vector>

#include <QAbstractButton>
#include <QFileDialog>
#include <QMessageBox>

// One message box as the user saw it.
struct ShownMessage {
    std::string ObjectName;  // tells a notice from an error report
    std::string Caption;
    std::string Text;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    std::vector<std::string> Buttons;  // their texts, in layout order, without accelerator marks
};

inline ShownMessage ReadMessageBox(const QMessageBox& box) {
    ShownMessage message;
    message.ObjectName = box.objectName().toStdString();
    message.Caption = box.windowTitle().toStdString();
    message.Text = box.text().toStdString();
    message.Icon = box.icon();
    for (QAbstractButton* button : box.buttons()) {
        message.Buttons.push_back(button->text().remove(QLatin1Char('&')).toStdString());
    }
    return message;
}

// One file dialog as the user saw it on opening.
struct ShownFileDialog {
    std::string ObjectName;  // tells the open dialog from the save dialog
    std::string Offered;     // the name it proposed, as a path; the folder when it proposed none
    std::vector<std::string> NameFilters;
    std::string DefaultSuffix;
};

inline ShownFileDialog ReadFileDialog(const QFileDialog& dialog) {
    ShownFileDialog shown;
    shown.ObjectName = dialog.objectName().toStdString();
    const QStringList offered = dialog.selectedFiles();
    shown.Offered = offered.isEmpty() ? "" : offered.first().toStdString();
    for (const QString& filter : dialog.nameFilters()) {
        shown.NameFilters.push_back(filter.toStdString());
    }
    shown.DefaultSuffix = dialog.defaultSuffix().toStdString();
    return shown;
}

// Dismisses the box with its first button, as a click on it would.
inline void PressFirstButton(QMessageBox& box) {
    const QList<QAbstractButton*> buttons = box.buttons();
    if (buttons.isEmpty()) {
        box.accept();
    } else {
        buttons.first()->click();
    }
}

// Types `path` into the dialog and confirms it; the dialog's own checks still run.
inline void ConfirmFileDialog(QFileDialog& dialog, const std::string& path) {
    dialog.selectFile(QString::fromStdString(path));
    // Through QDialog, where accept is public (QFileDialog keeps it protected).
    static_cast<QDialog&>(dialog).accept();
}
