// Prints how long the canvas takes per pixel to read and to write, the way a run of the map
// uses it: every pixel's colour, read from the picture, is written at its next place.
#include <time.h>

#include <chrono>
#include <cstdio>
#include <random>

#include "platform/graphics/Graphics.h"

namespace {

constexpr std::int32_t Side = 2048;

// The processor time of this thread, so that other programs on a busy machine count less.
struct ThreadClock {
    using duration = std::chrono::nanoseconds;
    static std::chrono::time_point<ThreadClock, duration> now() {
        timespec time{};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
        return std::chrono::time_point<ThreadClock, duration>(
            std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec));
    }
};

bmp::Image Picture(std::uint16_t bitsPerPixel, bmp::ChannelMasks masks) {
    bmp::Image image;
    image.Width = Side;
    image.Height = Side;
    image.BitsPerPixel = bitsPerPixel;
    image.Masks = masks;
    std::mt19937 random(3);
    if (bitsPerPixel == 8) {
        for (int i = 0; i < 256; ++i) {
            image.Palette.push_back(random() & 0xFFFFFF);
        }
    }
    const std::uint32_t valueMask = bitsPerPixel == 8    ? 0xFF
                                    : bitsPerPixel == 16 ? 0xFFFF
                                    : bitsPerPixel == 24 ? 0xFFFFFF
                                                         : 0xFFFFFFFF;
    image.Values.resize(static_cast<std::size_t>(Side) * Side);
    for (std::uint32_t& value : image.Values) {
        value = random() & valueMask;
    }
    return image;
}

double NanosecondsPerPixel(ThreadClock::duration elapsed) {
    return std::chrono::duration<double, std::nano>(elapsed).count() / (double(Side) * Side);
}

// One step of the map over the whole picture, reading from `from` and writing into `to`.
double TimeOneStep(TCanvas& from, TCanvas& to) {
    const auto start = ThreadClock::now();
    for (std::int32_t x = 0; x < Side; ++x) {
        for (std::int32_t y = 0; y < Side; ++y) {
            to.SetPixel((x + y) % Side, (x + 2 * y) % Side, from.GetPixel(x, y));
        }
    }
    return NanosecondsPerPixel(ThreadClock::now() - start);
}

double TimeReading(TCanvas& canvas) {
    const auto start = ThreadClock::now();
    TColor sum = 0;
    for (std::int32_t y = 0; y < Side; ++y) {
        for (std::int32_t x = 0; x < Side; ++x) {
            sum += canvas.GetPixel(x, y);
        }
    }
    const double ns = NanosecondsPerPixel(ThreadClock::now() - start);
    std::printf("%s", sum == 1 ? " " : "");  // keeps the reads from being optimised away
    return ns;
}

double TimeWritingInPlace(TCanvas& canvas) {
    const auto start = ThreadClock::now();
    for (std::int32_t y = 0; y < Side; ++y) {
        for (std::int32_t x = 0; x < Side; ++x) {
            canvas.SetPixel(x, y, canvas.GetPixel(Side - 1 - x, y));
        }
    }
    return NanosecondsPerPixel(ThreadClock::now() - start);
}

void Measure(const char* name, const bmp::Image& image) {
    TBitmap source(image);
    TBitmap target(image);
    const double read = TimeReading(source.Canvas());
    const double inPlace = TimeWritingInPlace(target.Canvas());
    const double step = TimeOneStep(source.Canvas(), target.Canvas());
    std::uint64_t written = 0;
    target.Canvas().OnPixelWritten = [&](std::int32_t, std::int32_t, TColor colour) {
        written += colour;
    };
    const double stepHooked = TimeOneStep(source.Canvas(), target.Canvas());
    std::printf(
        "%-12s read %5.2f  read+write in row order %5.2f  map step %5.2f  "
        "map step with handler %5.2f  ns/pixel%s\n",
        name, read, inPlace, step, stepHooked, written == 1 ? " " : "");
}

}  // namespace

int main() {
    std::printf("canvas of %d x %d pixels\n", Side, Side);
    Measure("palette 8", Picture(8, {}));
    Measure("rgb 565", Picture(16, {0xF800, 0x07E0, 0x001F, 0}));
    Measure("rgb 24", Picture(24, {}));
    Measure("argb 32", Picture(32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}));
    Measure("rgb 10-10-10", Picture(32, {0x3FF00000, 0xFFC00, 0x3FF, 0}));
    return 0;
}
