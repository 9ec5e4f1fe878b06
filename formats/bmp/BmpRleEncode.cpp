#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "formats/bmp/BmpPixels.h"

namespace bmp::detail {
namespace {

// A count is one byte.
constexpr std::size_t kLongest = 255;
// An absolute (literal) stretch of fewer pixels would read as an end-of-line, end-of-bitmap or
// delta code.
constexpr std::size_t kShortestLiteral = 3;

// How many pixels from `at` on repeat the one at `at`, at most kLongest.
std::size_t RunAt(const std::uint32_t* row, std::size_t at, std::size_t width) {
    std::size_t end = at + 1;
    while (end < width && end - at < kLongest && row[end] == row[at]) {
        ++end;
    }
    return end - at;
}

class RleWriter {
  public:
    explicit RleWriter(bool fourBits) : fourBits_(fourBits) {}

    // In RLE4 the code byte's two nibbles alternate: equal nibbles repeat one pixel.
    void Run(std::size_t count, std::uint32_t value) {
        Put(count);
        Put(fourBits_ ? (value << 4 | value) : value);
    }

    void Literal(const std::uint32_t* values, std::size_t count) {
        Put(0);
        Put(count);
        std::size_t bytes = 0;
        for (std::size_t i = 0; i < count; i += fourBits_ ? 2 : 1, ++bytes) {
            if (!fourBits_) {
                Put(values[i]);
            } else {
                Put(values[i] << 4 | (i + 1 < count ? values[i + 1] : 0));
            }
        }
        if (bytes % 2 != 0) {
            Put(0);  // a literal ends on a 16-bit boundary
        }
    }

    void EndOfLine() {
        Put(0);
        Put(0);
    }

    void EndOfBitmap() {
        Put(0);
        Put(1);
    }

    std::vector<std::uint8_t> Take() { return std::move(out_); }

  private:
    void Put(std::size_t byte) { out_.push_back(static_cast<std::uint8_t>(byte)); }

    bool fourBits_;
    std::vector<std::uint8_t> out_;
};

// Runs of three or more pixels are runs; what lies between them goes as literals, or as runs of
// one or two where it is too short for one.
void EncodeRow(const std::uint32_t* row, std::size_t width, RleWriter& out) {
    std::size_t x = 0;
    while (x < width) {
        const std::size_t run = RunAt(row, x, width);
        if (run >= kShortestLiteral) {
            out.Run(run, row[x]);
            x += run;
            continue;
        }
        std::size_t end = x + run;
        while (end < width && end - x < kLongest && RunAt(row, end, width) < kShortestLiteral) {
            ++end;
        }
        if (end - x >= kShortestLiteral) {
            out.Literal(row + x, end - x);
            x = end;
            continue;
        }
        while (x < end) {
            const std::size_t piece = std::min(RunAt(row, x, width), end - x);
            out.Run(piece, row[x]);
            x += piece;
        }
    }
}

}  // namespace

std::vector<std::uint8_t> EncodeRle(const Image& image) {
    RleWriter out(image.BitsPerPixel == 4);
    const auto width = static_cast<std::size_t>(image.Width);
    for (std::int32_t y = image.Height - 1; y >= 0; --y) {
        EncodeRow(image.Values.data() + static_cast<std::size_t>(y) * width, width, out);
        out.EndOfLine();
    }
    out.EndOfBitmap();
    return out.Take();
}

}  // namespace bmp::detail
