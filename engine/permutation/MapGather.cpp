#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>
#include <stdexcept>
#include <string>

#include "engine/permutation/MapPermutation.h"
#include "support/Prefetch.h"

namespace engine {

namespace {

// How many steps of a chain's walk ahead its source run is fetched: each run lies in a row of its
// own, so nearly every one misses the cache, and a handful of misses in flight hide most of the
// wait.
constexpr std::uint32_t kFetchAhead = 8;

std::size_t PixelBytes(std::uint32_t width, int bitsPerPixel) {
    return (std::size_t{width} * static_cast<unsigned>(bitsPerPixel) + 7) / 8;
}

}  // namespace

MapPermutation::Place MapPermutation::Times(Place step, std::uint64_t times) const {
    return {static_cast<std::uint32_t>(step.X * (times % n_) % n_),
            static_cast<std::uint32_t>(step.Y * (times % n_) % n_)};
}

// The pixels of a chain, in its rows y0, y0 + C, ..., y0 + (K - 1) C ((A, C) being the column
// step): going (A, C) on in the moved picture goes one pixel right in the source, so the pixel
// at j + kA in row k of the chain comes from the source of (j, y0) moved k pixels right. One walk
// over j fills all K rows and reads each source run of K pixels whole, where a row on its own
// would take one scattered pixel from each of n source rows.
template <int Bytes>
void MapPermutation::GatherChainBytes(ConstStoredRows from, StoredRows to, std::uint32_t firstRow,
                                      std::uint32_t rows) const {
    const std::uint32_t n = n_;
    const Place step = sourceColumnStep_;
    // Pixel j of row k lands at j + shift[k], less n from wrapAt[k] on.
    std::array<std::uint8_t*, kChainRows> rowStart{};
    std::array<std::uint32_t, kChainRows> shift{};
    std::array<std::uint32_t, kChainRows> wrapAt{};
    for (std::uint32_t k = 0, y = firstRow, x = 0; k < rows; ++k) {
        rowStart[k] = to.Row(y);
        shift[k] = x;
        wrapAt[k] = n - x;
        y = AddModulo(y, columnStep_.Y, n);
        x = AddModulo(x, columnStep_.X, n);
    }
    std::array<std::uint32_t, kChainRows + 1> wraps{};
    std::copy(wrapAt.begin(), wrapAt.begin() + rows, wraps.begin());
    wraps[rows] = n;
    std::sort(wraps.begin(), wraps.begin() + rows + 1);

    Place source = Times(sourceRowStep_, firstRow);
    Place ahead = Step(source, Times(step, kFetchAhead));
    std::uint32_t j = 0;
    for (std::uint32_t w = 0; w <= rows; ++w) {
        // Between two wraps every row's place is j plus a fixed offset.
        std::array<std::ptrdiff_t, kChainRows> offset{};
        for (std::uint32_t k = 0; k < rows; ++k) {
            const std::int64_t x = std::int64_t{shift[k]} - (j >= wrapAt[k] ? n : 0);
            offset[k] = static_cast<std::ptrdiff_t>(x) * Bytes;
        }
        for (; j < wraps[w]; ++j) {
            const std::uint8_t* aheadRun = from.Row(ahead.Y) + std::size_t{ahead.X} * Bytes;
            const std::size_t aheadBytes = std::size_t{std::min(rows, n - ahead.X)} * Bytes;
            for (std::size_t at = 0; at < aheadBytes; at += 64) {
                FetchForReading(aheadRun + at);
            }
            FetchForReading(aheadRun + aheadBytes - 1);
            const std::uint8_t* sourceRow = from.Row(source.Y);
            const std::ptrdiff_t place = static_cast<std::ptrdiff_t>(j) * Bytes;
            if (source.X + rows <= n) {
                const std::uint8_t* run = sourceRow + std::size_t{source.X} * Bytes;
                for (std::uint32_t k = 0; k < rows; ++k) {
                    std::memcpy(rowStart[k] + (offset[k] + place), run + std::size_t{k} * Bytes,
                                Bytes);
                }
            } else {
                for (std::uint32_t k = 0, x = source.X; k < rows; ++k) {
                    std::memcpy(rowStart[k] + (offset[k] + place),
                                sourceRow + std::size_t{x} * Bytes, Bytes);
                    x = x + 1 == n ? 0 : x + 1;
                }
            }
            source = Step(source, step);
            ahead = Step(ahead, step);
        }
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
            const unsigned value = stored >> (8 - Bits * (x % kPerByte + 1)) & kMask;
            byte |= value << (8 - Bits * (k + 1));
            x = AddModulo(x, step.X, n);
            y = AddModulo(y, step.Y, n);
        }
        to[column / kPerByte] = static_cast<std::uint8_t>(byte);
    }
}

// Below a byte a pixel, each row on its own: the bits of one byte come from several sources.
template <int Bits>
void MapPermutation::GatherChainBits(ConstStoredRows from, StoredRows to, std::uint32_t firstRow,
                                     std::uint32_t rows) const {
    for (std::uint32_t k = 0, y = firstRow; k < rows; ++k) {
        GatherBits<Bits>(from, to.Row(y), Times(sourceRowStep_, y));
        y = AddModulo(y, columnStep_.Y, n_);
    }
}

MapPermutation::ChainGather MapPermutation::ChainGatherFor(int bitsPerPixel) {
    switch (bitsPerPixel) {
        case 1:
            return &MapPermutation::GatherChainBits<1>;
        case 4:
            return &MapPermutation::GatherChainBits<4>;
        case 8:
            return &MapPermutation::GatherChainBytes<1>;
        case 16:
            return &MapPermutation::GatherChainBytes<2>;
        case 24:
            return &MapPermutation::GatherChainBytes<3>;
        case 32:
            return &MapPermutation::GatherChainBytes<4>;
        default:
            throw std::invalid_argument("no stored row has " + std::to_string(bitsPerPixel) +
                                        " bits per pixel");
    }
}

void MapPermutation::Gather(ConstStoredRows from, StoredRows to, int bitsPerPixel,
                            std::uint32_t first, std::uint32_t end) const {
    const ChainGather gatherChain = ChainGatherFor(bitsPerPixel);
    const std::size_t pixelBytes = PixelBytes(n_, bitsPerPixel);
    if (first > end || end > n_ || to.RowBytes < pixelBytes) {
        throw std::invalid_argument("the rows to fill do not fit the picture");
    }
    // Rows a column step C apart form cycles of `cycle` rows, one through each c below
    // gcd(C, n); place m is row c + iC with c = m / cycle, i = m % cycle.
    const std::uint32_t rowStep = columnStep_.Y;
    const std::uint32_t cycle = n_ / std::gcd(rowStep, n_);
    for (std::uint32_t m = first; m < end;) {
        const std::uint32_t i = m % cycle;
        const std::uint32_t rows = std::min({end - m, cycle - i, kChainRows});
        const auto firstRow =
            static_cast<std::uint32_t>((m / cycle + std::uint64_t{i} * rowStep) % n_);
        (this->*gatherChain)(from, to, firstRow, rows);
        for (std::uint32_t k = 0, y = firstRow; k < rows; ++k) {
            std::memset(to.Row(y) + pixelBytes, 0, to.RowBytes - pixelBytes);
            y = AddModulo(y, rowStep, n_);
        }
        m += rows;
    }
}

}  // namespace engine
