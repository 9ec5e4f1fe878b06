#include "platform/widgets/DisplayImage.h"

#include <cstdlib>

#include "support/Exceptions.h"
#include "support/LargePages.h"

namespace {

void FreeDisplayPixels(void* pixels) {
    std::free(pixels);
}

// A run writes all over the display copy, one pixel at a time, and after every column's pause
// the address cache is cold. Starting a large copy on a large-page boundary lets all of it be
// backed by large pages (Qt's own allocation starts anywhere, which leaves its first and last
// parts in small pages), so those writes seldom wait for a page walk.
QImage NewDisplayImage(std::int32_t width, std::int32_t height) {
    const std::size_t stride = static_cast<std::size_t>(width) * sizeof(QRgb);
    const std::size_t bytes = stride * static_cast<std::size_t>(height);
    if (bytes < kLargePageBytes) {
        return QImage(width, height, QImage::Format_RGB32);
    }
    const std::size_t rounded = (bytes + kLargePageBytes - 1) / kLargePageBytes * kLargePageBytes;
    void* pixels = std::aligned_alloc(kLargePageBytes, rounded);
    if (pixels == nullptr) {
        return QImage();
    }
    AdviseLargePages(pixels, rounded);
    return QImage(static_cast<uchar*>(pixels), width, height, static_cast<qsizetype>(stride),
                  QImage::Format_RGB32, FreeDisplayPixels, pixels);
}

}  // namespace

QImage NewDisplayImageFor(const TBitmap& bitmap) {
    if (bitmap.Width() <= 0 || bitmap.Height() <= 0) {
        return QImage();
    }
    QImage display = NewDisplayImage(bitmap.Width(), bitmap.Height());
    if (display.isNull()) {
        // Qt answers a failed allocation with an empty image; shown, it would leave the picture
        // area blank under labels that say the picture loaded.
        throw EOutOfMemory();
    }
    return display;
}
