#pragma once

// Helpers for tests that open modal dialogs and message boxes: arm an action before the click
// that opens the modal widget; the action runs inside the modal's own event loop.
//
//     auto answer = AnswerFileDialog("/tmp/picture.bmp");
//     button->click();
//     EXPECT_TRUE(answer.Done());

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include "tests/support/ModalWidgets.h"

namespace modal {

// What a message box showed before it was accepted.
using MessageBoxSeen = ShownMessage;

// A pending action on the next modal widget. It acts at most once; destroying it disarms it, so
// an action that never found its widget cannot act on a later test's dialog.
class ModalAction {
  public:
    explicit ModalAction(std::function<void(QWidget*)> action) : state_(std::make_shared<State>()) {
        state_->ignored = QApplication::activeModalWidget();
        state_->timer = std::make_unique<QTimer>();
        state_->timer->setInterval(5);
        std::weak_ptr<State> weak = state_;
        QObject::connect(state_->timer.get(), &QTimer::timeout, state_->timer.get(),
                         [weak, action = std::move(action)] {
                             const auto state = weak.lock();
                             if (!state || state->done) {
                                 return;
                             }
                             QWidget* modal = QApplication::activeModalWidget();
                             if (modal == nullptr || modal == state->ignored) {
                                 return;
                             }
                             state->done = true;
                             state->timer->stop();
                             action(modal);
                         });
        state_->timer->start();
    }
    ModalAction(ModalAction&&) noexcept = default;
    ModalAction& operator=(ModalAction&&) noexcept = default;
    ~ModalAction() = default;

    // True once the action found a modal widget and ran.
    bool Done() const { return state_ && state_->done; }

  private:
    struct State {
        QPointer<QWidget> ignored;  // already modal when armed: not ours
        std::unique_ptr<QTimer> timer;
        bool done = false;
    };
    std::shared_ptr<State> state_;
};

// Runs `action` on the next modal widget that appears.
[[nodiscard]] inline ModalAction OnNextModal(std::function<void(QWidget*)> action) {
    return ModalAction(std::move(action));
}

// Confirms the next file dialog with `path` (an absolute path).
[[nodiscard]] inline ModalAction AnswerFileDialog(const std::string& path) {
    return OnNextModal([path](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (dialog == nullptr) {
            modal->close();
            return;
        }
        ConfirmFileDialog(*dialog, path);
    });
}

// Cancels the next file dialog; records the name it offered in `offeredOut` when given.
[[nodiscard]] inline ModalAction CancelFileDialog(std::string* offeredOut = nullptr) {
    return OnNextModal([offeredOut](QWidget* modal) {
        if (auto* dialog = qobject_cast<QFileDialog*>(modal); dialog != nullptr && offeredOut) {
            const QStringList offered = dialog->selectedFiles();
            *offeredOut = offered.isEmpty() ? std::string() : offered.first().toStdString();
        }
        modal->close();
    });
}

// Records the next message box and presses its first button.
[[nodiscard]] inline ModalAction AcceptMessageBox(MessageBoxSeen* seen) {
    return OnNextModal([seen](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box == nullptr) {
            modal->close();
            return;
        }
        if (seen != nullptr) {
            *seen = ReadMessageBox(*box);
        }
        PressFirstButton(*box);
    });
}

// The same, keeping only the text and the caption.
[[nodiscard]] inline ModalAction AcceptMessageBox(std::string* textOut,
                                                  std::string* captionOut = nullptr) {
    return OnNextModal([textOut, captionOut](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box == nullptr) {
            modal->close();
            return;
        }
        const ShownMessage seen = ReadMessageBox(*box);
        if (textOut != nullptr) {
            *textOut = seen.Text;
        }
        if (captionOut != nullptr) {
            *captionOut = seen.Caption;
        }
        PressFirstButton(*box);
    });
}

}  // namespace modal
