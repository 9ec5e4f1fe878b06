#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include "tests/support/ModalWidgets.h"

// Plays the user in front of the modal windows: answers each file dialog with the next scripted
// choice and dismisses every message box with its only button, remembering what it showed.
// It watches from a timer, so it also answers modal windows opened inside a run's message
// processing or inside another modal window.
class ModalAnswerer {
  public:
    ModalAnswerer();
    ~ModalAnswerer();
    ModalAnswerer(const ModalAnswerer&) = delete;
    ModalAnswerer& operator=(const ModalAnswerer&) = delete;

    // The next file dialog gets this name typed in and confirmed.
    void ChooseFile(const std::string& path);
    // The next file dialog is cancelled.
    void CancelFileDialog();

    const std::vector<ShownMessage>& Messages() const { return messages_; }
    // Every file dialog answered, scripted or not, as it opened.
    const std::vector<ShownFileDialog>& FileDialogs() const { return fileDialogs_; }
    // File dialogs that opened with nothing scripted for them (they were cancelled).
    int UnscriptedFileDialogs() const { return unscriptedFileDialogs_; }
    int PendingFileAnswers() const { return static_cast<int>(fileAnswers_.size()); }

    // Called while each message box is still open, e.g. to look at the form at that moment.
    std::function<void(const ShownMessage&)> OnMessage;

  private:
    void Poll();
    void AnswerFileDialog(QWidget* dialog);
    void AnswerMessageBox(QMessageBox* box);

    QTimer timer_;
    std::deque<std::optional<std::string>> fileAnswers_;  // empty optional: cancel
    std::vector<ShownMessage> messages_;
    std::vector<ShownFileDialog> fileDialogs_;
    int unscriptedFileDialogs_ = 0;
};
