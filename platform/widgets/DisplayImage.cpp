#include "DisplayImage.h"

#include "Exceptions.h"
#include "LargePages.h"

QImage DisplayImageOf(const TBitmap& bitmap) {
    if (bitmap.Width() <= 0 || bitmap.Height() <= 0) {
        return QImage();
    }
    QImage display(bitmap.Width(), bitmap.Height(), QImage::Format_RGB32);
    if (display.isNull()) {
        // Qt answers a failed allocation with an empty image; shown, it would leave the picture
        // area blank under labels that say the picture loaded.
        throw EOutOfMemory();
    }
    AdviseLargePages(display.bits(), static_cast<std::size_t>(display.sizeInBytes()));
    bitmap.CopyOpaqueRgb(reinterpret_cast<std::uint32_t*>(display.bits()),
                         static_cast<std::size_t>(display.bytesPerLine()) / sizeof(QRgb));
    return display;
}
