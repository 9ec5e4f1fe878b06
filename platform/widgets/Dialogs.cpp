/*
 * Shows the notice box and runs the file dialog for opening and saving. Execute builds a fresh
 * QFileDialog on each call from the stored options, filter, extension and last name. Saving takes
 * the same path and differs where IsSaveDialog is asked. The stored name is replaced only after
 * the user accepts, so cancelling keeps the previous one.
 */
#include "platform/widgets/Dialogs.h"

#include <QFileDialog>
#include <QFileInfo>

#include "platform/widgets/ApplicationHooks.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/MessageBoxes.h"

void ShowMessage(const std::string& text) {
    ExecCentredMessageBox(ApplicationCaption(), text, QMessageBox::NoIcon, kNoticeObjectName);
}

TOpenDialog::TOpenDialog(TComponent* owner) : TComponent(owner) {}

void TOpenDialog::SetOptions(std::initializer_list<TOpenOption> options) {
    options_ = std::set<TOpenOption>(options);
}

QStringList QtNameFilters(const std::string& filter) {
    QStringList filters;
    const QStringList parts = QString::fromStdString(filter).split(QLatin1Char('|'));
    // Steps through description and pattern pairs; a last description without patterns is dropped,
    // so "Bitmaps|*.bmp|Icons" yields one filter.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        // Qt reads the patterns from the brackets, so the description's own pair gives way to the
        // real list: "Bitmaps (*.bmp)" with "*.bmp;*.dib" becomes "Bitmaps (*.bmp *.dib)".
        if (description.endsWith(QLatin1Char(')'))) {
            description = description.left(description.lastIndexOf(QLatin1Char('('))).trimmed();
        }
        const QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        filters.append(description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                       QLatin1Char(')'));
    }
    return filters;
}

bool TOpenDialog::Execute() {
    auto* ownerControl = dynamic_cast<TControl*>(Owner());
    QWidget* parent = ownerControl != nullptr ? ownerControl->Widget() : nullptr;
    // Attaches the dialog to the whole window around the owner; an owner that is not a control
    // leaves it without a parent.
    QFileDialog dialog(parent != nullptr ? parent->window() : nullptr);
    dialog.setObjectName(
        QString::fromLatin1(IsSaveDialog() ? kSaveDialogObjectName : kOpenDialogObjectName));
    // Qt's own dialog behaves alike on every desktop and can be driven by tests.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Any name is accepted, existing or not; the caller finds out whether it can be read.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(IsSaveDialog() ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (IsSaveDialog()) {
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    }
    dialog.setSizeGripEnabled(HasOption(TOpenOption::ofEnableSizing));
    if (!filter_.empty()) {
        dialog.setNameFilters(QtNameFilters(filter_));
    }
    dialog.setDefaultSuffix(QString::fromStdString(defaultExt_));
    if (!fileName_.empty()) {
        // Reopens in the folder of the last name with that file preselected; a relative name is
        // resolved against the current directory.
        const QFileInfo previous(QString::fromStdString(fileName_));
        dialog.setDirectory(previous.absolutePath());
        dialog.selectFile(previous.fileName());
    }
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    const QStringList chosen = dialog.selectedFiles();
    // An accepted dialog without a selection counts as cancelled, which also keeps first() off an
    // empty list.
    if (chosen.isEmpty()) {
        return false;
    }
    fileName_ = chosen.first().toStdString();
    return true;
}
