#pragma once

#include <string>

#include "platform/widgets/Controls.h"

class QLabel;
class QLineEdit;
class QPushButton;

// A caption whose width follows its text (the height stays as set).
class TLabel : public TControl {
  public:
    explicit TLabel(TComponent* owner);
    std::string Caption() const;
    void SetCaption(const std::string& caption);

  protected:
    void BoundsChanged() override;

  private:
    friend class LabelWidget;
    void FitToText();
    QLabel* label_;
};

// A one-line text field.
class TEdit : public TControl {
  public:
    explicit TEdit(TComponent* owner);
    std::string Text() const;
    void SetText(const std::string& text);
    void SetFont(const TFont& font);

  private:
    QLineEdit* edit_;
};

// A push button. OnClick runs inside the layer's exception guard: whatever it throws is shown
// by the application's error report (EAbort silently) and never reaches Qt's event loop.
class TButton : public TControl {
  public:
    explicit TButton(TComponent* owner);
    std::string Caption() const;
    void SetCaption(const std::string& caption);
    // Runs OnClick as a click of the user would.
    void Click();

    TNotifyEvent OnClick;

  private:
    QPushButton* button_;
};
