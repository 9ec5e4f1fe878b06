/*
 * Wraps a Qt label, line edit and push button as controls that speak UTF-8 std::string. Each
 * constructor hands its new widget to TControl and keeps a typed pointer to it for the other
 * methods. A label refits its width after changes of text, font or bounds, and a button passes
 * clicks on to OnClick.
 */
#include "platform/widgets/StdCtrls.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/widgets/ErrorReport.h"

// A label that follows font changes (a form's font reaches it after it was created).
class LabelWidget : public QLabel {
  public:
    // Runs while the TLabel is still being constructed, so the pointer is only stored here.
    explicit LabelWidget(TLabel* label) : label_(label) {}

  protected:
    void changeEvent(QEvent* event) override {
        QLabel::changeEvent(event);
        if (event->type() == QEvent::FontChange) {
            label_->FitToText();
        }
    }

  private:
    TLabel* label_;
};

TLabel::TLabel(TComponent* owner)
    : TControl(owner, new LabelWidget(this)), label_(static_cast<QLabel*>(Widget())) {
    label_->setTextFormat(Qt::PlainText);
    label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // FitToText allows for the bare text width, so a margin or indent would cut the end off.
    label_->setMargin(0);
    label_->setIndent(0);
}

std::string TLabel::Caption() const {
    return label_->text().toStdString();
}

void TLabel::SetCaption(const std::string& caption) {
    label_->setText(QString::fromStdString(caption));
    FitToText();
}

void TLabel::BoundsChanged() {
    FitToText();
}

void TLabel::FitToText() {
    const int textWidth = label_->fontMetrics().horizontalAdvance(label_->text());
    // Once the width fits, another call does nothing; an empty caption gives width 0.
    if (textWidth != label_->width()) {
        label_->resize(textWidth, label_->height());
    }
}

TEdit::TEdit(TComponent* owner)
    : TControl(owner, new QLineEdit), edit_(static_cast<QLineEdit*>(Widget())) {}

std::string TEdit::Text() const {
    return edit_->text().toStdString();
}

void TEdit::SetText(const std::string& text) {
    edit_->setText(QString::fromStdString(text));
}

void TEdit::SetFont(const TFont& font) {
    ApplyFont(*edit_, font);
}

TButton::TButton(TComponent* owner)
    : TControl(owner, new QPushButton), button_(static_cast<QPushButton*>(Widget())) {
    // With the button as context, the connection ends when the button is destroyed.
    QObject::connect(button_, &QPushButton::clicked, button_, [this] { Click(); });
}

std::string TButton::Caption() const {
    return button_->text().toStdString();
}

void TButton::SetCaption(const std::string& caption) {
    // Qt takes a single "&" as a shortcut mark; "&&" shows one.
    button_->setText(QString::fromStdString(caption));
}

void TButton::Click() {
    if (!OnClick) {
        return;
    }
    // Nothing may cross Qt's event loop: the handler's failure ends here, reported.
    try {
        OnClick(this);
    } catch (...) {
        ReportCurrentException();
    }
}
