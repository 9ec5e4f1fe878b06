#include "platform/widgets/Forms.h"

#include <QCloseEvent>
#include <QDropEvent>
#include <QFile>
#include <QIcon>
#include <QImageReader>
#include <QMetaObject>

#include "platform/widgets/ErrorReport.h"
#include "platform/widgets/FileDrops.h"
#include "support/Exceptions.h"

// The form's window: tells the form when the user (or Close) closed it and what was dropped on
// it. Drops on a control that takes none reach the window too.
class FormWindow : public QWidget {
  public:
    explicit FormWindow(TForm* form) : QWidget(nullptr, Qt::Window), form_(form) {
        setAcceptDrops(true);
    }

  protected:
    void closeEvent(QCloseEvent* event) override {
        // Accepting only hides the window; the application deletes its forms when it goes.
        event->accept();
        form_->WindowClosed();
    }

    void dragEnterEvent(QDragEnterEvent* event) override { TakeAsCopy(*event); }
    // The user may press a key that proposes a move on the way.
    void dragMoveEvent(QDragMoveEvent* event) override { TakeAsCopy(*event); }

    void dropEvent(QDropEvent* event) override {
        auto files = TakeAsCopy(*event);
        if (files) {
            form_->QueueCall([form = form_, files = std::move(*files)] {
                if (form->OnDropFiles) {
                    form->OnDropFiles(form, files);
                }
            });
        }
    }

  private:
    // The dropped files when the form takes them; the event is accepted as a copy then and
    // refused otherwise.
    std::optional<std::vector<std::string>> TakeAsCopy(QDropEvent& event) {
        std::optional<std::vector<std::string>> files;
        if (form_->OnDropFiles && (event.possibleActions() & Qt::CopyAction)) {
            files = LocalFilesOf(*event.mimeData());
        }
        if (!files) {
            event.ignore();
            return std::nullopt;
        }
        event.setDropAction(Qt::CopyAction);
        event.accept();
        return files;
    }

    TForm* form_;
};

TForm::TForm(TComponent* owner) : TControl(owner, new FormWindow(this), Placement::TopLevel) {
    SetBorderIcons({TBorderIcon::biSystemMenu, TBorderIcon::biMinimize, TBorderIcon::biMaximize});
    Widget()->setAutoFillBackground(true);
    SetColor(colour_);
}

TForm::~TForm() = default;

std::string TForm::Caption() const {
    return Widget()->windowTitle().toStdString();
}

void TForm::SetCaption(const std::string& caption) {
    Widget()->setWindowTitle(QString::fromStdString(caption));
}

void TForm::SetClientSize(int width, int height) {
    // The size limits of a fixed border would refuse the new size: lift them first.
    Widget()->setMinimumSize(0, 0);
    Widget()->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    Widget()->resize(width, height);
    ApplySizeConstraints();
}

int TForm::ClientWidth() const {
    return Widget()->width();
}
int TForm::ClientHeight() const {
    return Widget()->height();
}

void TForm::SetPosition(int left, int top) {
    Widget()->move(left, top);
}

void TForm::SetBorderStyle(TFormBorderStyle style) {
    borderStyle_ = style;
    ApplySizeConstraints();
}

void TForm::ApplySizeConstraints() {
    if (borderStyle_ == TFormBorderStyle::bsSingle) {
        Widget()->setFixedSize(Widget()->size());
    } else {
        Widget()->setMinimumSize(0, 0);
        Widget()->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

void TForm::SetBorderIcons(std::initializer_list<TBorderIcon> icons) {
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    for (const TBorderIcon icon : icons) {
        switch (icon) {
            case TBorderIcon::biSystemMenu:
                flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
                break;
            case TBorderIcon::biMinimize:
                flags |= Qt::WindowMinimizeButtonHint;
                break;
            case TBorderIcon::biMaximize:
                flags |= Qt::WindowMaximizeButtonHint;
                break;
        }
    }
    // Changing the flags hides a window; show it again if it was on screen.
    const bool wasVisible = Widget()->isVisible();
    Widget()->setWindowFlags(flags);
    if (wasVisible) {
        Widget()->show();
    }
}

void TForm::SetColor(TColor colour) {
    colour_ = colour;
    QPalette palette = Widget()->palette();
    palette.setColor(QPalette::Window, ToQColor(colour));
    Widget()->setPalette(palette);
}

void TForm::SetFont(const TFont& font) {
    font_ = font;
    ApplyFont(*Widget(), font);
}

void TForm::SetIcon(const std::string& resourcePathOrFile) {
    const QString path = QString::fromStdString(resourcePathOrFile);
    // QIcon itself accepts any name and shows nothing: check that a picture can be read.
    const QIcon icon(path);
    if (!QFile::exists(path) || !QImageReader(path).canRead() || icon.isNull()) {
        throw EFOpenError("Cannot open icon \"" + resourcePathOrFile + "\"");
    }
    Widget()->setWindowIcon(icon);
}

void TForm::Show() {
    Widget()->show();
    Widget()->raise();
}

void TForm::Close() {
    Widget()->close();
}

void TForm::QueueCall(std::function<void()> call) {
    // Posted to the window, so the call goes when the form does; a post is safe from any thread
    // and always runs on the window's own.
    QMetaObject::invokeMethod(
        Widget(),
        [call = std::move(call)] {
            try {
                call();
            } catch (...) {
                ReportCurrentException();
            }
        },
        Qt::QueuedConnection);
}

void TForm::WindowClosed() {
    if (onWindowClosed_) {
        onWindowClosed_();
    }
}
