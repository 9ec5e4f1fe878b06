// Decode and encode time of 4096 x 4096 BMP files, ours against Qt's QImageReader and
// QImageWriter on the same files. Prints the first and the best of several runs of each and the
// ratio (ours / Qt: below 1 means ours is faster).
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "formats/bmp/BmpImage.h"

namespace {

constexpr std::int32_t kSide = 4096;
constexpr int kRuns = 7;

// The palette is filled for 8 bits only, where each value is an index into it; at 24 bits the
// values are the colours themselves.
bmp::Image MakePicture(std::uint16_t bits) {
    bmp::Image image;
    image.Width = kSide;
    image.Height = kSide;
    image.BitsPerPixel = bits;
    if (bits == 8) {
        for (std::uint32_t i = 0; i < 256; ++i) {
            // The entries differ because i itself is the top byte: i = 10 gives 10, 245 and 370 &
            // 0xFF = 114, so 0x0AF572.
            image.Palette.push_back(i << 16 | (255 - i) << 8 | ((i * 37) & 0xFF));
        }
    }
    image.Values.resize(static_cast<std::size_t>(kSide) * kSide);
    for (std::int32_t y = 0; y < kSide; ++y) {
        for (std::int32_t x = 0; x < kSide; ++x) {
            // At (1, 2) this is 7 + 26 + 3 = 36. The sum stays below 86000 for this side, so the
            // signed arithmetic cannot overflow before the cast.
            const std::uint32_t mix = static_cast<std::uint32_t>(x * 7 + y * 13 + (x ^ y));
            // The mask keeps an 8-bit value inside the 256 palette entries. The 24-bit product
            // wraps modulo 2^32, which is defined for unsigned values, and its low 24 bits are
            // kept.
            image.At(x, y) = bits == 8 ? mix & 0xFF : (mix * 2654435761u) & 0xFFFFFF;
        }
    }
    return image;
}

// Opening the stream truncates an existing file, so repeated runs can write to one path. The
// stream is flushed and closed on return, so a timed call includes that.
void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// The file mapped into memory: Decode takes any span, so a caller need not copy the file.
class MappedFile {
  public:
    explicit MappedFile(const std::filesystem::path& path)
        : size_(std::filesystem::file_size(path)) {
        const int fd = open(path.c_str(), O_RDONLY);
        // MAP_POPULATE reads the pages in during this call, so the decoder does not fault on them
        // one by one. The mapping outlives the descriptor, which can be closed at once.
        data_ = mmap(nullptr, size_, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
        close(fd);
        if (data_ == MAP_FAILED) {
            std::perror("mmap");
            std::exit(1);
        }
    }
    ~MappedFile() { munmap(data_, size_); }
    // A copy would unmap the same range a second time.
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    // The span is valid only as long as this object lives.
    std::span<const std::uint8_t> Bytes() const {
        return {static_cast<const std::uint8_t*>(data_), size_};
    }

  private:
    std::size_t size_;
    void* data_;
};

// The mapping lasts until Decode has returned, so a timed call covers mapping, decoding and
// unmapping.
bmp::Image DecodeFile(const std::filesystem::path& path) {
    const MappedFile file(path);
    return bmp::Decode(file.Bytes());
}

// The first run shows what one load costs in a program (fresh memory); the best of the rest
// shows the steady state, where the allocator may hand back memory it already has.
struct Timing {
    double First = 0;
    // Larger than any real time, so the first run replaces it.
    double Best = 1e300;
};

Timing Time(const std::function<void()>& work) {
    Timing timing;
    for (int run = 0; run < kRuns; ++run) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        if (run == 0) {
            timing.First = took.count();
        }
        // The first run takes part too, so Best is never above First.
        timing.Best = std::min(timing.Best, took.count());
    }
    return timing;
}

// Both ratios divide our time by Qt's: 20 ms against 40 ms prints 0.50.
void Report(const std::string& what, Timing ours, Timing qt) {
    std::printf(
        "%-26s first: ours %8.2f ms  Qt %8.2f ms  ours/Qt %5.2f   best: ours %8.2f ms  "
        "Qt %8.2f ms  ours/Qt %5.2f\n",
        what.c_str(), ours.First, qt.First, ours.First / qt.First, ours.Best, qt.Best,
        ours.Best / qt.Best);
}

void Measure(std::uint16_t bits, const std::filesystem::path& dir) {
    const std::filesystem::path file = dir / ("bench-" + std::to_string(bits) + ".bmp");
    const std::filesystem::path ourCopy = dir / ("ours-" + std::to_string(bits) + ".bmp");
    const std::filesystem::path qtCopy = dir / ("qt-" + std::to_string(bits) + ".bmp");
    // Our encoder makes the input for both decoders, and it is written before any timing starts.
    WriteFile(file, bmp::Encode(MakePicture(bits)));
    const QString name = QString::fromStdString(file.string());

    // Collects a result from the decodes and Qt's writes and is printed at the end, so the work
    // cannot be dropped as unused. A failed Qt read adds 0, the width of a null image, instead of
    // 4096.
    std::size_t sink = 0;
    const Timing ourDecode = Time([&] { sink += DecodeFile(file).Values.size(); });
    const Timing qtDecode = Time([&] { sink += QImageReader(name, "bmp").read().width(); });
    const std::string label =
        std::to_string(bits) + "-bit " + std::to_string(kSide) + "x" + std::to_string(kSide);
    Report(label + " decode", ourDecode, qtDecode);

    // Both pictures are decoded once outside the timing, so the encode figures cover only encoding
    // and writing the file.
    const bmp::Image ours = DecodeFile(file);
    const QImage theirs = QImageReader(name, "bmp").read();
    const Timing ourEncode = Time([&] { WriteFile(ourCopy, bmp::Encode(ours)); });
    const Timing qtEncode = Time([&] {
        QImageWriter writer(QString::fromStdString(qtCopy.string()), "bmp");
        sink += writer.write(theirs) ? 1 : 0;
    });
    Report(label + " encode", ourEncode, qtEncode);
    std::printf("  (file %.1f MB; checksum %zu)\n",
                static_cast<double>(std::filesystem::file_size(file)) / 1e6, sink);
    // Removal comes last because the line printed above still asks for the file's size.
    for (const auto& path : {file, ourCopy, qtCopy}) {
        std::filesystem::remove(path);
    }
}

}  // namespace

int main() {
    const std::filesystem::path dir = std::filesystem::temp_directory_path();
    std::printf(
        "%d runs each; both decoders read the same file from the page cache, ours through "
        "a mapping of it.\n",
        kRuns);
    Measure(24, dir);
    Measure(8, dir);
    return 0;
}
