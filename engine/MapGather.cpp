/*
 * Fills rows of the moved picture in output order, fetching each pixel from its source place.
 * Gather checks its arguments and finds the source of the first row's first pixel; GatherRow picks
 * the copy loop for the depth, and that loop walks the sources by adding a fixed step modulo n for
 * each column. Sources are scattered over the whole picture, so `from` and `to` must not share
 * memory.
 */
#include <cstring>
#include <stdexcept>
#include <string>

#include "MapPermutation.h"

namespace {

// How many pixels ahead the source is fetched: the sources of neighbouring output pixels lie
// rows apart, so nearly every one misses the cache, and a handful of misses in flight hide most
// of the wait.
constexpr std::uint32_t kFetchAhead = 32;

void FetchSoon(const std::uint8_t* address) {
#if defined(__GNUC__)
    __builtin_prefetch(address, 0, 3);
#else
    static_cast<void>(address);
#endif
}

std::size_t PixelBytes(std::uint32_t width, int bitsPerPixel) {
    return (std::size_t{width} * static_cast<unsigned>(bitsPerPixel) + 7) / 8;
}

}  // namespace

// Reducing `times` first keeps the product of two values below n within 64 bits. For n = 5, a step
// of 3 taken 7 times gives 3 * (7 % 5) % 5 = 1.
MapPermutation::Place MapPermutation::Times(Place step, std::uint64_t times) const {
    return {static_cast<std::uint32_t>(step.X * (times % n_) % n_),
            static_cast<std::uint32_t>(step.Y * (times % n_) % n_)};
}

// Runs two walks with the same step, one kFetchAhead pixels in front of the other, so each address
// fetched early is the one copied 32 pixels later. Near the row's end the front walk merely wraps
// modulo n and stays inside the picture.
template <int Bytes>
void MapPermutation::GatherBytes(ConstStoredRows from, std::uint8_t* to, Place start) const {
    const std::uint32_t n = n_;
    const Place step = sourceColumnStep_;
    const Place ahead = Step(start, Times(step, kFetchAhead));
    std::uint32_t x = start.X;
    std::uint32_t y = start.Y;
    std::uint32_t aheadX = ahead.X;
    std::uint32_t aheadY = ahead.Y;
    for (std::uint8_t* out = to; out != to + std::size_t{n} * Bytes; out += Bytes) {
        FetchSoon(from.Row(aheadY) + std::size_t{aheadX} * Bytes);
        std::memcpy(out, from.Row(y) + std::size_t{x} * Bytes, Bytes);
        x = AddModulo(x, step.X, n);
        y = AddModulo(y, step.Y, n);
        aheadX = AddModulo(aheadX, step.X, n);
        aheadY = AddModulo(aheadY, step.Y, n);
    }
}

template <int Bits>
void MapPermutation::GatherBits(ConstStoredRows from, std::uint8_t* to, Place start) const {
    constexpr std::uint32_t kPerByte = 8 / Bits;
    constexpr unsigned kMask = (1u << Bits) - 1;
    const std::uint32_t n = n_;
    const Place step = sourceColumnStep_;
    std::uint32_t x = start.X;
    std::uint32_t y = start.Y;
    for (std::uint32_t column = 0; column < n; column += kPerByte) {
        unsigned byte = 0;
        for (std::uint32_t k = 0; k < kPerByte && column + k < n; ++k) {
            const unsigned stored = from.Row(y)[x / kPerByte];
            // The leftmost pixel sits in the highest bits. At 4 bits, x = 2 is in byte 1 with
            // shift 4, and x = 3 is in the same byte with shift 0.
            const unsigned value = stored >> (8 - Bits * (x % kPerByte + 1)) & kMask;
            byte |= value << (8 - Bits * (k + 1));
            x = AddModulo(x, step.X, n);
            y = AddModulo(y, step.Y, n);
        }
        // When n does not fill the last byte, its low bits stay zero: 10 one-bit pixels leave 6
        // zero bits in the second byte.
        to[column / kPerByte] = static_cast<std::uint8_t>(byte);
    }
}

void MapPermutation::GatherRow(ConstStoredRows from, std::uint8_t* to, int bitsPerPixel,
                               Place start) const {
    switch (bitsPerPixel) {
        case 1:
            return GatherBits<1>(from, to, start);
        case 4:
            return GatherBits<4>(from, to, start);
        case 8:
            return GatherBytes<1>(from, to, start);
        case 16:
            return GatherBytes<2>(from, to, start);
        case 24:
            return GatherBytes<3>(from, to, start);
        default:
            return GatherBytes<4>(from, to, start);
    }
}

void MapPermutation::Gather(ConstStoredRows from, StoredRows to, int bitsPerPixel,
                            std::uint32_t firstRow, std::uint32_t endRow) const {
    // Refuses other depths here because GatherRow copies four bytes per pixel for whatever it does
    // not list.
    switch (bitsPerPixel) {
        case 1:
        case 4:
        case 8:
        case 16:
        case 24:
        case 32:
            break;
        default:
            throw std::invalid_argument("no stored row has " + std::to_string(bitsPerPixel) +
                                        " bits per pixel");
    }
    // Bytes that hold pixels, without row padding: 5 pixels of 4 bits take (20 + 7) / 8 = 3. The
    // check below keeps the padding length from going negative; an empty range of rows is accepted
    // and writes nothing.
    const std::size_t pixelBytes = PixelBytes(n_, bitsPerPixel);
    if (firstRow > endRow || endRow > n_ || to.RowBytes < pixelBytes) {
        throw std::invalid_argument("the rows to fill do not fit the picture");
    }
    // The source of the first pixel of row y is y steps down the inverse map's column.
    Place start = Times(sourceRowStep_, firstRow);
    for (std::uint32_t y = firstRow; y < endRow; ++y) {
        std::uint8_t* row = to.Row(y);
        GatherRow(from, row, bitsPerPixel, start);
        // Clears the padding, which the copy loops leave untouched, so that the row's bytes depend
        // only on its pixels.
        std::memset(row + pixelBytes, 0, to.RowBytes - pixelBytes);
        start = Step(start, sourceRowStep_);
    }
}
