#include "platform/widgets/ExtCtrls.h"

#include <algorithm>

#include <QFrame>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

#include "platform/widgets/DisplayImage.h"
#include "support/Prefetch.h"

// Draws the visible part of the image's display copy; the parent's colour shows elsewhere.
class ImageView : public QWidget {
  public:
    explicit ImageView(TImage* image) : image_(image) {}

  protected:
    void paintEvent(QPaintEvent* event) override {
        image_->repaintPending_ = false;
        const QImage& display = image_->display_;
        if (display.isNull()) {
            return;
        }
        QPoint origin(0, 0);
        if (image_->center_) {
            // Truncating halves, so a larger picture shows its middle.
            origin = QPoint((width() - display.width()) / 2, (height() - display.height()) / 2);
        }
        const QRect visible = QRect(origin, display.size()) & event->rect();
        if (visible.isEmpty()) {
            return;
        }
        const QRect source = visible.translated(-origin);
        image_->CopyRowsUnlessCopied(source.top(), source.bottom() + 1);
        QPainter painter(this);
        painter.drawImage(visible.topLeft(), display, source);
    }

  private:
    TImage* image_;
};

TImage::TImage(TComponent* owner)
    : TControl(owner, new ImageView(this)),
      view_(static_cast<ImageView*>(Widget())),
      pacer_([this] { view_->update(); }) {
    picture_.OnChange = [this] { PictureChanged(); };
}

TImage::~TImage() {
    picture_.OnChange = nullptr;
}

void TImage::SetCenter(bool center) {
    center_ = center;
    view_->update();
}

const QImage& TImage::DisplayImage() const {
    CopyRowsUnlessCopied(0, display_.height());
    return display_;
}

void TImage::PictureChanged() {
    display_ = QImage();
    displayPixels_ = nullptr;
    displayStride_ = 0;
    shownBitmap_ = nullptr;
    copiedTop_ = copiedBottom_ = 0;
    if (auto* bitmap = dynamic_cast<TBitmap*>(picture_.Graphic())) {
        display_ = NewDisplayImageFor(*bitmap);
        // Fetched once: later writes go straight into the pixels without a detach check.
        displayPixels_ = reinterpret_cast<QRgb*>(display_.bits());
        displayStride_ = display_.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb));
        shownBitmap_ = bitmap;
        // A 4096 x 4096 picture shows a 337-row band of its 4096 rows: the rest, 60 MB written
        // a page at a time, waits until the band is on the screen.
        const auto [top, bottom] = RowsOnView();
        CopyRows(top, bottom);
        copiedTop_ = top;
        copiedBottom_ = bottom;
        QTimer::singleShot(0, view_, [this] { CopyRowsUnlessCopied(0, display_.height()); });
        bitmap->Canvas().OnPixelWritten = [this](std::int32_t x, std::int32_t y, TColor colour) {
            PixelWritten(x, y, colour);
        };
        bitmap->Canvas().OnPixelToBeWritten = [this](std::int32_t x, std::int32_t y) {
            if (QRgb* pixel = DisplayPixelAt(x, y)) {
                FetchForWriting(pixel);
            }
        };
    }
    repaintPending_ = true;
    pacer_.Request();
}

std::pair<std::int32_t, std::int32_t> TImage::RowsOnView() const {
    const std::int32_t rows = display_.height();
    const std::int32_t viewRows = view_->height();
    // Where the picture's top row is drawn, as the view draws it.
    const std::int32_t top = center_ ? (viewRows - rows) / 2 : 0;
    return {std::clamp(-top, 0, rows), std::clamp(viewRows - top, 0, rows)};
}

void TImage::CopyRows(std::int32_t top, std::int32_t bottom) const {
    if (top >= bottom) {
        return;
    }
    auto* firstRow = displayPixels_ + static_cast<qsizetype>(top) * displayStride_;
    shownBitmap_->CopyOpaqueRgbRows(top, bottom - top, reinterpret_cast<std::uint32_t*>(firstRow),
                                    static_cast<std::size_t>(displayStride_));
}

void TImage::CopyRowsUnlessCopied(std::int32_t top, std::int32_t bottom) const {
    const std::int32_t rows = display_.height();
    if (shownBitmap_ == nullptr || (copiedTop_ == 0 && copiedBottom_ == rows) ||
        (top >= copiedTop_ && bottom <= copiedBottom_)) {
        return;
    }
    CopyRows(0, copiedTop_);
    CopyRows(copiedBottom_, rows);
    copiedTop_ = 0;
    copiedBottom_ = rows;
}

QRgb* TImage::DisplayPixelAt(std::int32_t x, std::int32_t y) const {
    if (displayPixels_ == nullptr ||
        static_cast<std::uint32_t>(x) >= std::uint32_t(display_.width()) ||
        static_cast<std::uint32_t>(y) >= std::uint32_t(display_.height())) {
        return nullptr;
    }
    return displayPixels_ + static_cast<qsizetype>(y) * displayStride_ + x;
}

void TImage::PixelWritten(std::int32_t x, std::int32_t y, TColor colour) {
    QRgb* pixel = DisplayPixelAt(x, y);
    if (pixel == nullptr) {
        return;
    }
    *pixel = RgbOfColor(colour);
    // One repaint per batch of writes, and no more than the screen shows: the flag drops when
    // the view paints.
    if (!repaintPending_) {
        repaintPending_ = true;
        pacer_.Request();
    }
}

TBevel::TBevel(TComponent* owner) : TControl(owner, new QFrame) {
    auto* frame = static_cast<QFrame*>(Widget());
    frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    frame->setLineWidth(1);
}
