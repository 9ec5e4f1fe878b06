#pragma once

#include <string>

#include <QPointer>
#include <QWidget>

#include "platform/widgets/Classes.h"
#include "support/TColor.h"

// System colours: the high byte marks an entry of the desktop palette instead of an RGB value
// (0x00BBGGRR), so the window follows the desktop's theme.
constexpr TColor clSystemColor = 0xFF000000u;
constexpr TColor clWindowText = clSystemColor | 8u;
constexpr TColor clBtnFace = clSystemColor | 15u;
constexpr TColor clBlack = 0x000000u;
constexpr TColor clWhite = 0xFFFFFFu;

struct TFont {
    std::string Name = "MS Sans Serif";
    int Height = -11;  // below zero: the character height in pixels; above: the cell height
    bool Bold = false;
    TColor Color = clWindowText;
};

// A control wraps one QWidget. Its widget sits inside the owner's widget when the owner is a
// control itself (a form), and goes away with the control.
class TControl : public TComponent {
  public:
    ~TControl() override;

    void SetBounds(int left, int top, int width, int height);
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetTabOrder(int order);
    int TabOrder() const { return tabOrder_; }
    bool Visible() const;
    void SetVisible(bool visible);
    // A disabled control is greyed and takes no clicks, keys or focus.
    bool Enabled() const;
    void SetEnabled(bool enabled);
    // Paints the control at once instead of when the message loop comes round to it, so that
    // what it shows reaches the screen before the work that follows.
    void Repaint();
    // The tooltip shown when the pointer rests on the control; empty shows none.
    std::string Hint() const;
    void SetHint(const std::string& hint);

    // For the layer itself and for tests.
    QWidget* Widget() const { return widget_; }

  protected:
    enum class Placement { InOwner, TopLevel };
    // Takes `widget` over and places it inside the owner's widget, if the owner has one, unless
    // it is a window of its own.
    TControl(TComponent* owner, QWidget* widget, Placement placement = Placement::InOwner);
    // Lets a control adjust the size it is given (a label follows its text).
    virtual void BoundsChanged() {}

  private:
    QPointer<QWidget> widget_;
    int tabOrder_ = -1;
};

// The Qt colour that a TColor shows, system colours taken from the application's palette.
QColor ToQColor(TColor colour);
// The Qt font a TFont describes.
QFont ToQFont(const TFont& font);
// Applies a font, colour included, to one widget.
void ApplyFont(QWidget& widget, const TFont& font);
