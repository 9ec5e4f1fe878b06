#include "formats/bmp/BmpPixels.h"

#include <string>

#include "formats/bmp/BmpErrors.h"
#include "formats/bmp/ByteReader.h"

namespace bmp::detail {
namespace {

constexpr std::uint8_t kEndOfLine = 0;
constexpr std::uint8_t kEndOfBitmap = 1;
constexpr std::uint8_t kDelta = 2;

// The write position of an RLE stream: rows count from the bottom of the picture. Without
// values it only checks where the stream goes and which palette entries it uses.
class RleCursor {
  public:
    RleCursor(const Layout& layout, std::uint32_t* values)
        : width_(layout.Width),
          height_(layout.Height),
          paletteSize_(layout.PaletteEntriesKept),
          values_(values) {}

    // Pixels past the end of a row are dropped and the cursor stays at the row's end: writers
    // such as ImageMagick and GraphicsMagick encode a row's padding as pixels, and the common
    // readers drop them. A pixel above the top row has no row to belong to and is refused.
    void Put(std::uint32_t value) {
        if (y_ >= height_) {
            throw EMalformed("The BMP file's compressed pixels run past the top of its " +
                             std::to_string(height_) + " rows.");
        }
        if (x_ >= width_) {
            return;
        }
        if (value >= paletteSize_) {
            throw EMalformed("The BMP file's compressed pixels use palette entry " +
                             std::to_string(value) + ", but the palette has only " +
                             std::to_string(paletteSize_) + ".");
        }
        if (values_ != nullptr) {
            values_[static_cast<std::size_t>(height_ - 1 - y_) * static_cast<std::size_t>(width_) +
                    static_cast<std::size_t>(x_)] = value;
        }
        ++x_;
    }

    void NextLine() {
        x_ = 0;
        ++y_;
        if (y_ > height_) {
            throw EMalformed("The BMP file's compressed pixels run past the top of the picture.");
        }
    }

    void Move(std::int64_t dx, std::int64_t dy) {
        x_ += dx;
        y_ += dy;
        if (x_ > width_ || y_ > height_) {
            throw EMalformed(
                "A delta code in the BMP file's compressed pixels moves outside "
                "the picture.");
        }
    }

    bool Complete() const { return y_ >= height_ || (y_ == height_ - 1 && x_ >= width_); }

  private:
    std::int64_t width_;
    std::int64_t height_;
    std::size_t paletteSize_;
    std::uint32_t* values_;
    std::int64_t x_ = 0;
    std::int64_t y_ = 0;
};

// The i-th pixel of a run or literal: RLE4 packs two pixels per byte, high nibble first.
std::uint32_t PixelOf(std::uint8_t byte, std::size_t i, bool fourBits) {
    if (!fourBits) {
        return byte;
    }
    return i % 2 == 0 ? byte >> 4 : byte & 0x0F;
}

void CopyLiteral(ByteReader& in, std::size_t count, bool fourBits, RleCursor& cursor) {
    const std::size_t bytes = fourBits ? (count + 1) / 2 : count;
    std::uint8_t byte = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (!fourBits || i % 2 == 0) {
            byte = in.U8();
        }
        cursor.Put(PixelOf(byte, i, fourBits));
    }
    if (bytes % 2 != 0) {
        in.Skip(1);  // literals are padded to a 16-bit boundary
    }
}

}  // namespace

std::size_t DecodeRle(std::span<const std::uint8_t> stream, const Layout& layout,
                      std::uint32_t* values) {
    const bool fourBits = layout.Kind == Compression::Rle4;
    ByteReader in(stream, "compressed pixel data");
    RleCursor cursor(layout, values);
    while (!in.AtEnd() || !cursor.Complete()) {
        if (in.AtEnd()) {
            throw ETruncated(
                "The BMP file is cut short: its compressed pixels end before the "
                "picture is complete.");
        }
        const std::uint8_t count = in.U8();
        const std::uint8_t code = in.U8();
        if (count > 0) {
            for (std::size_t i = 0; i < count; ++i) {
                cursor.Put(PixelOf(code, i, fourBits));
            }
            continue;
        }
        switch (code) {
            case kEndOfLine:
                cursor.NextLine();
                break;
            case kEndOfBitmap:
                return in.Position();
            case kDelta: {
                const std::uint8_t dx = in.U8();
                const std::uint8_t dy = in.U8();
                cursor.Move(dx, dy);
                break;
            }
            default:
                CopyLiteral(in, code, fourBits, cursor);
                break;
        }
    }
    return in.Position();
}

}  // namespace bmp::detail
