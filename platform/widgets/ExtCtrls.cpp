#include "platform/widgets/ExtCtrls.h"

#include <QFrame>
#include <QPaintEvent>
#include <QPainter>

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
        QPainter painter(this);
        painter.drawImage(visible.topLeft(), display, visible.translated(-origin));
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

void TImage::PictureChanged() {
    display_ = QImage();
    displayPixels_ = nullptr;
    displayStride_ = 0;
    if (auto* bitmap = dynamic_cast<TBitmap*>(picture_.Graphic())) {
        display_ = DisplayImageOf(*bitmap);
        // Fetched once: later writes go straight into the pixels without a detach check.
        displayPixels_ = reinterpret_cast<QRgb*>(display_.bits());
        displayStride_ = display_.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb));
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
