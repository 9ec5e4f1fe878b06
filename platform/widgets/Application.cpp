#include "platform/widgets/Application.h"

#include <QApplication>
#include <QEventLoop>

#include "platform/widgets/ApplicationHooks.h"
#include "platform/widgets/ErrorReport.h"

TApplication* Application = nullptr;

TApplication::TApplication(int& argc, char** argv) {
    if (QApplication::instance() == nullptr) {
        ownQApplication_ = std::make_unique<QApplication>(argc, argv);
    }
    Application = this;
    // The boxes and the handlers' guard reach the application only through these.
    InstallApplicationHooks({[this] { return title_; }, [this] { HandleException(); }});
}

TApplication::~TApplication() {
    // Newest form first, while the QApplication still exists.
    while (!forms_.empty()) {
        forms_.pop_back();
    }
    mainForm_ = nullptr;
    if (Application == this) {
        Application = nullptr;
        InstallApplicationHooks({});
    }
}

void TApplication::SetTitle(const std::string& title) {
    title_ = title;
    // Qt adds the display name to every window title that differs from it; a window captioned
    // with the title then shows exactly the title.
    QGuiApplication::setApplicationDisplayName(QString::fromStdString(title));
}

void TApplication::AddForm(std::unique_ptr<TForm> form) {
    if (mainForm_ == nullptr) {
        mainForm_ = form.get();
        mainForm_->SetOnWindowClosed([this] { Terminate(); });
    }
    forms_.push_back(std::move(form));
}

void TApplication::Run() {
    if (mainForm_ == nullptr || terminated_) {
        return;
    }
    mainForm_->Show();
    QEventLoop loop;
    runningLoop_ = &loop;
    // Terminate may have come while the form was being shown.
    if (!terminated_) {
        loop.exec();
    }
    runningLoop_ = nullptr;
}

void TApplication::ProcessMessages() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TApplication::Terminate() {
    terminated_ = true;
    // Leaves the loop of Run once the handler running now (perhaps deep inside a nested
    // ProcessMessages) returns to it.
    if (runningLoop_ != nullptr) {
        runningLoop_->exit(0);
    }
}

void TApplication::ShowException(const Exception& e) {
    ShowErrorReport(title_, e.Message());
}

void TApplication::HandleException() {
    // EAbort has no message: a command that wants to stop quietly throws it.
    if (const auto message = ReportMessageOfCurrentException()) {
        ShowErrorReport(title_, *message);
    }
}
