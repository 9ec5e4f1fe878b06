#pragma once

#include <QImage>

#include <utility>

#include "platform/graphics/Graphics.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/PaintPacer.h"

class ImageView;

// Shows its picture at natural size: from the top left corner, or centred when Center is set, a
// larger picture cropped to its middle; the owner's colour shows around it. Only bitmaps are
// drawn. The control repaints after the picture changes and after pixels are written through its
// canvas, at most once a frame of the screen; the repaint shows when the application processes
// its messages once that frame is due. A bitmap whose
// display copy cannot be allocated makes the change that brought it throw EOutOfMemory, and the
// control shows nothing until the next change.
// Of a new picture, the rows on view are copied for display at once and the rest once the
// message loop comes round, so a large picture is painted without waiting for all of it.
class TImage : public TControl {
  public:
    explicit TImage(TComponent* owner);
    ~TImage() override;

    TPicture& Picture() { return picture_; }
    // The picture's canvas; throws EInvalidOperation unless the picture holds a bitmap.
    TCanvas& Canvas() { return picture_.Canvas(); }
    void SetCenter(bool center);
    bool Center() const { return center_; }

    // The display copy of the whole picture, for tests: ARGB32, empty unless a bitmap.
    const QImage& DisplayImage() const;

  private:
    void PictureChanged();
    void PixelWritten(std::int32_t x, std::int32_t y, TColor colour);
    // The display copy's pixel at (x, y), or nullptr outside it or without one.
    QRgb* DisplayPixelAt(std::int32_t x, std::int32_t y) const;
    // The rows of the picture the control shows at its size and centring, one past the last.
    std::pair<std::int32_t, std::int32_t> RowsOnView() const;
    // Copies what the bitmap shows in rows `top` to `bottom` - 1 into the display copy.
    void CopyRows(std::int32_t top, std::int32_t bottom) const;
    // Copies every row not copied yet, unless rows `top` to `bottom` - 1 all are.
    void CopyRowsUnlessCopied(std::int32_t top, std::int32_t bottom) const;

    ImageView* view_;
    TPicture picture_;
    QImage display_;
    QRgb* displayPixels_ = nullptr;  // display_'s pixels, fetched once per picture
    qsizetype displayStride_ = 0;    // in pixels
    // The bitmap shown, and the rows of it copied to display_ so far: the others are unwritten.
    // The copy reads the bitmap as it is then, so writes through the canvas before it stay.
    const TBitmap* shownBitmap_ = nullptr;
    mutable std::int32_t copiedTop_ = 0;
    mutable std::int32_t copiedBottom_ = 0;
    bool center_ = false;
    bool repaintPending_ = false;
    TPaintPacer pacer_;

    friend class ImageView;
};

// A lowered box framing other controls; draws nothing else.
class TBevel : public TControl {
  public:
    explicit TBevel(TComponent* owner);
};
