#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/widgets/Classes.h"
#include "platform/widgets/Forms.h"
#include "support/Exceptions.h"

class QApplication;
class QEventLoop;

// The one application object: the Qt application, the forms, the message loop and the error
// report. Creating it sets the global Application and installs its caption and error report as
// the hooks of the layer below (ApplicationHooks.h); destroying it deletes its forms.
class TApplication : public TObject {
  public:
    // Creates the QApplication, or uses the one that already exists (tests create their own).
    TApplication(int& argc, char** argv);
    ~TApplication() override;
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    void Initialize() {}
    // The caption of every notice and error report.
    std::string Title() const { return title_; }
    void SetTitle(const std::string& title);

    // Creates a form owned by the application; the first one created becomes the main form.
    template <class TFormClass>
    void CreateForm(TFormClass*& reference) {
        auto form = std::make_unique<TFormClass>();
        reference = form.get();
        AddForm(std::move(form));
    }
    TForm* MainForm() const { return mainForm_; }

    // Shows the main form and runs the message loop until the main form closes.
    void Run();
    // Handles every event waiting now, then returns.
    void ProcessMessages();
    // Ends the message loop; set when the main form closes.
    void Terminate();
    bool Terminated() const { return terminated_; }

    // The error report: a modal box captioned with the title, the stop icon and one OK button,
    // showing the message with a full stop added when it ends in a character above '.'.
    void ShowException(const Exception& e);
    // Reports the exception being handled; call it only inside a catch block. EAbort is silent;
    // an allocation failure shows "Out of memory", another standard failure its own text.
    void HandleException();

  private:
    void AddForm(std::unique_ptr<TForm> form);

    std::unique_ptr<QApplication> ownQApplication_;
    std::string title_;
    std::vector<std::unique_ptr<TForm>> forms_;
    TForm* mainForm_ = nullptr;
    QEventLoop* runningLoop_ = nullptr;
    bool terminated_ = false;
};

extern TApplication* Application;
