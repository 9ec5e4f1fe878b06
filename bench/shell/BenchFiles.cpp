/*
 * Makes a benchmark's input, times a plain copy of it and condenses the figures. A picture is
 * written once and its path then serves both the copy and the load, so the two are compared on the
 * same bytes. A copy whose files cannot be opened or written ends the program with status 1.
 */
#include "bench/shell/BenchFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "formats/bmp/BmpImage.h"

double MillisecondsSince(BenchClock::time_point start) {
    return MillisecondsBetween(start, BenchClock::now());
}

double MillisecondsBetween(BenchClock::time_point start, BenchClock::time_point end) {
    return std::chrono::duration<double, std::milli>(end - start).count();
}

std::string WriteDistinctPicture(const QTemporaryDir& folder, std::int32_t side,
                                 std::uint32_t variant) {
    bmp::Image picture;
    picture.Width = side;
    picture.Height = side;
    picture.BitsPerPixel = 24;
    picture.Values.resize(static_cast<std::size_t>(side) * static_cast<std::size_t>(side));
    for (std::size_t i = 0; i < picture.Values.size(); ++i) {
        // The multiplier is odd, so indices that differ modulo 2^24 get different colours. Raising
        // `variant` by one shifts the sequence by one pixel: pixel 0 of variant 1 is 0x3779B1, as
        // is pixel 1 of variant 0.
        picture.Values[i] = static_cast<std::uint32_t>((i + variant) * 2654435761u) & 0xFFFFFFu;
    }
    const std::vector<std::uint8_t> bytes = bmp::Encode(picture);
    const std::string path =
        folder.filePath(QString("picture-%1-%2.bmp").arg(side).arg(variant)).toStdString();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
}

double CopyLikeDdMilliseconds(const std::string& from, const std::string& to) {
    const BenchClock::time_point start = BenchClock::now();
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (in < 0 || out < 0) {
        std::fprintf(stderr, "cannot copy %s\n", from.c_str());
        std::exit(1);
    }
    std::vector<char> block(std::size_t{4} << 20);
    for (ssize_t got; (got = ::read(in, block.data(), block.size())) > 0;) {
        if (::write(out, block.data(), static_cast<std::size_t>(got)) != got) {
            std::fprintf(stderr, "cannot write %s\n", to.c_str());
            std::exit(1);
        }
    }
    ::fsync(out);
    ::close(out);
    ::close(in);
    // Read after fsync, so the time includes reaching the disk, but before unlink, which is no
    // part of the copy.
    const double elapsed = MillisecondsSince(start);
    ::unlink(to.c_str());
    return elapsed;
}

// Sorts its own copy, leaving the caller's rounds in order. `values` must not be empty; of four
// values it returns the third smallest.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::string LoadAverage() {
    std::ifstream file("/proc/loadavg");
    std::string lastMinute;
    file >> lastMinute;
    return lastMinute.empty() ? "unknown" : lastMinute;
}
