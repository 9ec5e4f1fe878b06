#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "platform/widgets/Controls.h"

enum class TFormBorderStyle { bsSingle, bsSizeable };
enum class TBorderIcon { biSystemMenu, biMinimize, biMaximize };

// Files dropped onto a form, by the names the file system knows them by.
using TDropFilesEvent =
    std::function<void(TObject* sender, const std::vector<std::string>& fileNames)>;

// A top-level window. Closing the application's main form terminates the application; the form
// itself is only hidden then, as the application deletes its forms when it goes.
class TForm : public TControl {
  public:
    explicit TForm(TComponent* owner = nullptr);
    ~TForm() override;

    std::string Caption() const;
    void SetCaption(const std::string& caption);
    void SetClientSize(int width, int height);
    int ClientWidth() const;
    int ClientHeight() const;
    void SetClientWidth(int width) { SetClientSize(width, ClientHeight()); }
    void SetClientHeight(int height) { SetClientSize(ClientWidth(), height); }
    void SetPosition(int left, int top);
    void SetBorderStyle(TFormBorderStyle style);
    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderIcons(std::initializer_list<TBorderIcon> icons);
    void SetColor(TColor colour);
    TColor Color() const { return colour_; }
    void SetFont(const TFont& font);
    const TFont& Font() const { return font_; }
    // A Qt resource path (":/...") or a file; throws EFOpenError when no picture can be read.
    void SetIcon(const std::string& resourcePathOrFile);

    void Show();
    void Close();

    // Runs `call` from the message loop once the events waiting now are handled, and not at all
    // when the form is gone by then. What it throws is reported as an event handler's failure is.
    // Any thread may queue a call; it runs on the form's.
    void QueueCall(std::function<void()> call);

    // Set, the form takes drops of files from this machine, anywhere on it, always as a copy:
    // a file manager told the files were moved would delete them. The handler runs once the drop
    // is over, so a message it shows never keeps the drag's source waiting.
    TDropFilesEvent OnDropFiles;

    // Runs whenever the window is closed; the application sets it on its main form to end its
    // message loop, so a form need not know the application.
    void SetOnWindowClosed(std::function<void()> hook) { onWindowClosed_ = std::move(hook); }

  private:
    friend class FormWindow;
    void WindowClosed();
    void ApplySizeConstraints();

    TFormBorderStyle borderStyle_ = TFormBorderStyle::bsSizeable;
    TColor colour_ = clBtnFace;
    TFont font_;
    std::function<void()> onWindowClosed_;
};
