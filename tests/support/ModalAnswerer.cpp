/*
 * A 1 ms timer polls for the active modal widget and hands it to the file dialog or message box
 * handler; other modal widgets stay open. File answers are queued and used in order, one per
 * dialog.
 */
#include "tests/support/ModalAnswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>

ModalAnswerer::ModalAnswerer() {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start(1);
}

ModalAnswerer::~ModalAnswerer() {
    timer_.stop();
}

void ModalAnswerer::ChooseFile(const std::string& path) {
    fileAnswers_.emplace_back(path);
}

void ModalAnswerer::CancelFileDialog() {
    fileAnswers_.emplace_back(std::nullopt);
}

void ModalAnswerer::Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) {
        return;
    }
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        AnswerMessageBox(box);
    } else if (qobject_cast<QFileDialog*>(modal) != nullptr) {
        AnswerFileDialog(modal);
    }
}

void ModalAnswerer::AnswerFileDialog(QWidget* modal) {
    auto* dialog = static_cast<QFileDialog*>(modal);
    fileDialogs_.push_back(ReadFileDialog(*dialog));
    if (fileAnswers_.empty()) {
        ++unscriptedFileDialogs_;
        // Rejected even with no answer queued, or the dialog's modal loop would go on waiting.
        dialog->reject();
        return;
    }
    const std::optional<std::string> answer = fileAnswers_.front();
    // Popped before the dialog closes, so a Poll entered from there gets the next answer.
    fileAnswers_.pop_front();
    if (!answer) {
        dialog->reject();
        return;
    }
    ConfirmFileDialog(*dialog, *answer);
}

void ModalAnswerer::AnswerMessageBox(QMessageBox* box) {
    const ShownMessage message = ReadMessageBox(*box);
    // Stored before the callback, so Messages() already includes this box inside OnMessage.
    messages_.push_back(message);
    if (OnMessage) {
        OnMessage(message);
    }
    PressFirstButton(*box);
}
