#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>
#include <stdexcept>
#include <string>

#include "engine/permutation/MapPermutation.h"
#include "support/PackedBits.h"
#include "support/Prefetch.h"

namespace engine {

namespace {

// How many steps of a chain's walk ahead its source run is fetched: each run lies in a row of its
// own, so nearly every one misses the cache, and a handful of misses in flight hide most of the
// wait.
constexpr std::uint32_t kFetchAhead = 8;

// Rows filled in one walk: enough to read a whole cache line or more of each source run.
constexpr std::uint32_t kChainRows = 32;

// Where each row of a chain is stored, in the chain's order.
using ChainRows = std::array<std::uint8_t*, kChainRows>;

// One fixed step modulo n, n - step worked out once for a whole walk: a new place is then one
// comparison and one addition or subtraction.
struct StepModulo {
    StepModulo(std::uint32_t step, std::uint32_t n) : Step(step), Rest(n - step) {}
    std::uint32_t After(std::uint32_t a) const { return a >= Rest ? a - Rest : a + Step; }

    std::uint32_t Step;
    std::uint32_t Rest;
};

std::size_t PixelBytes(std::uint32_t width, int bitsPerPixel) {
    return (std::size_t{width} * static_cast<unsigned>(bitsPerPixel) + 7) / 8;
}

// Fetches the source run of a chain's walk `kFetchAhead` steps before it is read.
void FetchRun(ConstStoredRows from, MapPlace ahead, std::uint32_t rows, std::uint32_t n,
              std::size_t pixelBytes) {
    const std::uint8_t* run = from.Row(ahead.Y) + std::size_t{ahead.X} * pixelBytes;
    const std::size_t bytes = std::size_t{std::min(rows, n - ahead.X)} * pixelBytes;
    for (std::size_t at = 0; at < bytes; at += 64) {
        FetchForReading(run + at);
    }
    FetchForReading(run + bytes - 1);
}

// The pixels of a chain, in its rows y0, y0 + C, ..., y0 + (K - 1) C ((A, C) being the column
// step): going (A, C) on in the moved picture goes one pixel right in the source, so the pixel
// at j + kA in row k of the chain comes from the source of (j, y0) moved k pixels right. One walk
// over j fills all K rows and reads each source run of K pixels whole, where a row on its own
// would take one scattered pixel from each of n source rows. A pixel's `Bytes` bytes move
// together, whatever they hold.
template <int Bytes>
void GatherChainBytes(const MapSteps& mapSteps, ConstStoredRows from, const ChainRows& to,
                      std::uint32_t firstRow, std::uint32_t rows) {
    // A copy of its own, which no store of a pixel's bytes can alias, so it stays in registers.
    const MapSteps steps = mapSteps;
    const std::uint32_t n = steps.N;
    const MapPlace step = steps.SourceColumn;
    // Pixel j of row k lands at j + shift[k], less n from wrapAt[k] on.
    std::array<std::uint8_t*, kChainRows> rowStart{};
    std::array<std::uint32_t, kChainRows> shift{};
    std::array<std::uint32_t, kChainRows> wrapAt{};
    for (std::uint32_t k = 0, x = 0; k < rows; ++k) {
        rowStart[k] = to[k];
        shift[k] = x;
        wrapAt[k] = n - x;
        x = MapSteps::AddModulo(x, steps.Column.X, n);
    }
    std::array<std::uint32_t, kChainRows + 1> wraps{};
    std::copy(wrapAt.begin(), wrapAt.begin() + rows, wraps.begin());
    wraps[rows] = n;
    std::sort(wraps.begin(), wraps.begin() + rows + 1);

    MapPlace source = steps.Times(steps.SourceRow, firstRow);
    MapPlace ahead = steps.Step(source, steps.Times(step, kFetchAhead));
    std::uint32_t j = 0;
    for (std::uint32_t w = 0; w <= rows; ++w) {
        // Between two wraps every row's place is j plus a fixed offset.
        std::array<std::ptrdiff_t, kChainRows> offset{};
        for (std::uint32_t k = 0; k < rows; ++k) {
            const std::int64_t x = std::int64_t{shift[k]} - (j >= wrapAt[k] ? n : 0);
            offset[k] = static_cast<std::ptrdiff_t>(x) * Bytes;
        }
        for (; j < wraps[w]; ++j) {
            FetchRun(from, ahead, rows, n, Bytes);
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
            source = steps.Step(source, step);
            ahead = steps.Step(ahead, step);
        }
    }
}

// Below a byte a pixel, each row on its own: the bits of one byte come from several sources.
template <int Bits>
void GatherChainBits(const MapSteps& mapSteps, ConstStoredRows from, const ChainRows& to,
                     std::uint32_t firstRow, std::uint32_t rows) {
    const std::uint32_t n = mapSteps.N;
    const MapPlace step = mapSteps.SourceColumn;
    // The walk steps before it reads, so it starts a step before the row's first source: each
    // value is then packed as soon as it is read, and the loop keeps its variables in registers.
    const MapPlace back = mapSteps.Times(step, n - 1);
    const StepModulo stepX(step.X, n);
    const StepModulo stepY(step.Y, n);
    for (std::uint32_t k = 0, y = firstRow; k < rows; ++k) {
        MapPlace source = mapSteps.Step(mapSteps.Times(mapSteps.SourceRow, y), back);
        packed_bits::PackRow<Bits>(to[k], n, [&] {
            source.X = stepX.After(source.X);
            source.Y = stepY.After(source.Y);
            return packed_bits::At<Bits>(from.Row(source.Y), source.X);
        });
        y = MapSteps::AddModulo(y, mapSteps.Column.Y, n);
    }
}

// What fills a chain of rows at a depth.
using ChainGather = void (*)(const MapSteps&, ConstStoredRows, const ChainRows&, std::uint32_t,
                             std::uint32_t);

ChainGather ChainGatherFor(int bitsPerPixel) {
    switch (bitsPerPixel) {
        case 1:
            return &GatherChainBits<1>;
        case 2:
            return &GatherChainBits<2>;
        case 4:
            return &GatherChainBits<4>;
        case 8:
            return &GatherChainBytes<1>;
        case 16:
            return &GatherChainBytes<2>;
        case 24:
            return &GatherChainBytes<3>;
        case 32:
            return &GatherChainBytes<4>;
        case 48:
            return &GatherChainBytes<6>;
        case 64:
            return &GatherChainBytes<8>;
        default:
            throw std::invalid_argument("no stored row has " + std::to_string(bitsPerPixel) +
                                        " bits per pixel");
    }
}

}  // namespace

std::uint32_t MapPermutation::RowAt(std::uint32_t place) const {
    const std::uint32_t n = steps_.N;
    const std::uint32_t cycle = n / std::gcd(steps_.Column.Y, n);
    return static_cast<std::uint32_t>(
        (place / cycle + std::uint64_t{place % cycle} * steps_.Column.Y) % n);
}

template <typename RowAddress>
void MapPermutation::GatherChains(ConstStoredRows from, int bitsPerPixel, std::size_t rowBytes,
                                  std::uint32_t first, std::uint32_t end,
                                  RowAddress rowAddress) const {
    const ChainGather gatherChain = ChainGatherFor(bitsPerPixel);
    const std::uint32_t n = steps_.N;
    const std::size_t pixelBytes = PixelBytes(n, bitsPerPixel);
    if (first > end || end > n || rowBytes < pixelBytes) {
        throw std::invalid_argument("the rows to fill do not fit the picture");
    }
    // Rows a column step C apart form cycles of `cycle` rows, one through each c below
    // gcd(C, n); place m is row c + iC with c = m / cycle, i = m % cycle.
    const std::uint32_t rowStep = steps_.Column.Y;
    const std::uint32_t cycle = n / std::gcd(rowStep, n);
    for (std::uint32_t m = first; m < end;) {
        const std::uint32_t i = m % cycle;
        const std::uint32_t rows = std::min({end - m, cycle - i, kChainRows});
        const std::uint32_t firstRow = RowAt(m);
        ChainRows to{};
        for (std::uint32_t k = 0, y = firstRow; k < rows; ++k) {
            to[k] = rowAddress(m + k, y);
            y = MapSteps::AddModulo(y, rowStep, n);
        }
        gatherChain(steps_, from, to, firstRow, rows);
        for (std::uint32_t k = 0; k < rows; ++k) {
            std::memset(to[k] + pixelBytes, 0, rowBytes - pixelBytes);
        }
        m += rows;
    }
}

void MapPermutation::Gather(ConstStoredRows from, StoredRows to, int bitsPerPixel,
                            std::uint32_t first, std::uint32_t end) const {
    GatherChains(from, bitsPerPixel, to.RowBytes, first, end,
                 [&to](std::uint32_t /*place*/, std::uint32_t row) { return to.Row(row); });
}

void MapPermutation::GatherPlaces(ConstStoredRows from, StoredRows to, int bitsPerPixel,
                                  std::uint32_t first, std::uint32_t end) const {
    GatherChains(from, bitsPerPixel, to.RowBytes, first, end,
                 [&to](std::uint32_t place, std::uint32_t /*row*/) { return to.Row(place); });
}

}  // namespace engine
