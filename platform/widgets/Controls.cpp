/*
 * Maps component ownership, geometry, focus order, colours and fonts onto Qt widgets. Size,
 * visibility, hint and enabled state live in the widget alone, and the calls here pass straight
 * through to it; the tab order is kept in the control. ApplyFont combines ToQFont and ToQColor for
 * a single widget.
 */
#include "platform/widgets/Controls.h"

#include <algorithm>
#include <vector>

#include <QApplication>
#include <QPalette>

TControl::TControl(TComponent* owner, QWidget* widget, Placement placement)
    : TComponent(owner), widget_(widget) {
    auto* ownerControl = dynamic_cast<TControl*>(owner);
    if (placement == Placement::InOwner && ownerControl != nullptr &&
        ownerControl->Widget() != nullptr) {
        widget->setParent(ownerControl->Widget());
        // Qt does not show a child added to a parent that is already on screen, so it needs its
        // own show; otherwise it appears together with the parent.
        if (ownerControl->Widget()->isVisible()) {
            widget->show();
        }
    }
}

TControl::~TControl() {
    // Owned controls go first, because deleting this widget would make Qt delete the child widgets
    // inside it. If Qt has already deleted this one, the QPointer is null and the delete below
    // does nothing.
    DestroyComponents();
    delete widget_.data();
}

void TControl::SetBounds(int left, int top, int width, int height) {
    widget_->setGeometry(left, top, width, height);
    BoundsChanged();
}

int TControl::Left() const {
    return widget_->x();
}
int TControl::Top() const {
    return widget_->y();
}
int TControl::Width() const {
    return widget_->width();
}
int TControl::Height() const {
    return widget_->height();
}

void TControl::Repaint() {
    widget_->repaint();
}

std::string TControl::Hint() const {
    return widget_->toolTip().toStdString();
}
void TControl::SetHint(const std::string& hint) {
    widget_->setToolTip(QString::fromStdString(hint));
}

bool TControl::Visible() const {
    // Asks for the control's own state: inside a window not yet shown, a control that nobody hid
    // still counts as visible, where isVisible would say no.
    return !widget_->isHidden();
}
void TControl::SetVisible(bool visible) {
    widget_->setVisible(visible);
}

bool TControl::Enabled() const {
    return widget_->isEnabled();
}
void TControl::SetEnabled(bool enabled) {
    widget_->setEnabled(enabled);
}

void TControl::SetTabOrder(int order) {
    tabOrder_ = order;
    TComponent* owner = Owner();
    if (owner == nullptr) {
        return;
    }
    // Chain the focus of every sibling that has a tab order, lowest first.
    std::vector<TControl*> ordered;
    for (int i = 0; i < owner->ComponentCount(); ++i) {
        auto* sibling = dynamic_cast<TControl*>(owner->Components(i));
        // Controls still at the initial -1 stay out of the chain.
        if (sibling != nullptr && sibling->tabOrder_ >= 0 && sibling->Widget() != nullptr) {
            ordered.push_back(sibling);
        }
    }
    // Equal orders keep their place in the owner's list, which is the order of creation.
    std::stable_sort(ordered.begin(), ordered.end(), [](const TControl* a, const TControl* b) {
        return a->tabOrder_ < b->tabOrder_;
    });
    // Each call rebuilds the whole chain, so orders may be assigned in any sequence. Qt puts the
    // second widget after the first, so orders 2, 0, 1 are linked as 0 to 1, then 1 to 2.
    for (std::size_t i = 1; i < ordered.size(); ++i) {
        QWidget::setTabOrder(ordered[i - 1]->Widget(), ordered[i]->Widget());
    }
}

QColor ToQColor(TColor colour) {
    if ((colour & clSystemColor) == clSystemColor) {
        const QPalette palette = QApplication::palette();
        switch (colour & 0xFFu) {
            case clWindowText & 0xFFu:
                return palette.color(QPalette::WindowText);
            case clBtnFace & 0xFFu:
                return palette.color(QPalette::Window);
            default:
                return palette.color(QPalette::Window);
        }
    }
    // Red sits in the lowest byte: 0xFF8000 gives red 0, green 128, blue 255.
    return QColor(static_cast<int>(colour & 0xFFu), static_cast<int>((colour >> 8) & 0xFFu),
                  static_cast<int>((colour >> 16) & 0xFFu));
}

namespace {
// The classic Windows dialog fonts are not on Linux desktops, and the usual fallback (DejaVu Sans)
// is so wide that captions designed for them run into their neighbours. Liberation Sans and its
// kin keep Arial's metrics, which match those fonts' widths closely.
void SubstituteWindowsFonts() {
    static const bool done = [] {
        const QStringList narrowSans{"Liberation Sans", "Arial", "Nimbus Sans", "Helvetica"};
        for (const char* name : {"MS Sans Serif", "MS Shell Dlg", "MS Shell Dlg 2", "Tahoma"}) {
            QFont::insertSubstitutions(QString::fromLatin1(name), narrowSans);
        }
        return true;
    }();
    (void)done;
}
}  // namespace

QFont ToQFont(const TFont& font) {
    SubstituteWindowsFonts();
    QFont result(QString::fromStdString(font.Name));
    // Height 0 keeps Qt's default size, since a pixel size must be above zero; -11 becomes 11
    // pixels.
    if (font.Height != 0) {
        result.setPixelSize(font.Height < 0 ? -font.Height : font.Height);
    }
    result.setBold(font.Bold);
    return result;
}

void ApplyFont(QWidget& widget, const TFont& font) {
    widget.setFont(ToQFont(font));
    QPalette palette = widget.palette();
    const QColor colour = ToQColor(font.Color);
    // Labels, text fields and buttons draw their text with different palette roles, so all three
    // are set.
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    palette.setColor(QPalette::ButtonText, colour);
    widget.setPalette(palette);
}
