#include "engine/permutation/ShearPermutation.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/permutation/Period.h"
#include "engine/permutation/ShearCycles.h"
#include "engine/permutation/ShearMatrix.h"
#include "engine/permutation/ShearMoves.h"
#include "engine/permutation/ShearPixels.h"
#include "support/Parallel.h"

namespace engine {

namespace {

// Up to this many steps a pixel, stepping every pixel on its own beats walking the cycles: the
// pixels' steps overlap where a cycle's must follow each other, and the source need not be
// marked nor walked three times.
constexpr std::uint64_t kSteppedCounts = 8;

// Rows handed to a thread at a time (for the cat map's gather, in its order of places: the rows
// one walk of the gather fills together); enough to make handing them out cost nothing, few
// enough that the threads finish together.
constexpr std::uint32_t kBandRows = 32;

// A move along cycles is shared out in parts of about as many pixels, a few for each thread, so
// that a thread slowed by longer cycles or by the system leaves the others work to take.
constexpr unsigned kCyclePartsPerThread = 4;

std::size_t PixelBytes(std::uint32_t width, int bitsPerPixel) {
    return (std::size_t{width} * static_cast<unsigned>(bitsPerPixel) + 7) / 8;
}

void CheckRowBytes(StoredRows to, std::uint32_t width, int bitsPerPixel) {
    if (to.RowBytes < PixelBytes(width, bitsPerPixel)) {
        throw std::invalid_argument("the rows to fill are too short for their pixels");
    }
}

// The depths the cat map's gather takes.
bool CatMapGathers(int bitsPerPixel) {
    switch (bitsPerPixel) {
        case 1:
        case 4:
        case 8:
        case 16:
        case 24:
        case 32:
            return true;
        default:
            return false;
    }
}

// Calls fill(bandFirst, bandEnd) once for each band of kBandRows rows (or places) that together
// make [first, end), on up to `threads` threads.
template <typename Fill>
void ForEachBand(std::uint32_t first, std::uint32_t end, unsigned threads, const Fill& fill) {
    const std::size_t bands = (std::size_t{end - first} + kBandRows - 1) / kBandRows;
    ForEachInParallel(bands, threads, [&](std::size_t index) {
        const auto bandFirst = static_cast<std::uint32_t>(first + index * kBandRows);
        fill(bandFirst, std::min(end, bandFirst + kBandRows));
    });
}

// Zeroes what follows each row's pixels, its last byte included when pixels fill it only in
// part: the moves below set each pixel's own bits and nothing else.
void ClearPadding(StoredRows to, std::uint32_t width, std::uint32_t end, int bitsPerPixel) {
    const std::size_t wholeBytes = std::size_t{width} * static_cast<unsigned>(bitsPerPixel) / 8;
    for (std::uint32_t y = to.FirstRow; y < end; ++y) {
        std::memset(to.Row(y) + wholeBytes, 0, to.RowBytes - wholeBytes);
    }
}

}  // namespace

ShearPermutation::ShearPermutation(std::uint32_t width, std::uint32_t height, ShearKey key,
                                   std::uint64_t count, ShearDirection direction)
    : width_(width),
      height_(height),
      count_(count),
      forward_(direction == ShearDirection::Forward),
      knownToMoveNothing_(count == 0) {
    CheckShearKey(key);
    if (width == height && width != 0) {
        const TMapMatrix moved = ShearMatrixPower(width, key, count);
        knownToMoveNothing_ = IsIdentityModulo(moved, width);
        squareSource_ = forward_ ? InverseModulo(moved, width) : moved;
        if (key.A % width == 1 % width && key.B % width == 1 % width) {
            const std::uint64_t period = ToralPeriod(width);
            catMap_.emplace(width, forward_ ? count : (period - count % period) % period);
        }
    } else {
        stepper_.emplace(width, height, key);
        // A single row or column shifts by multiples of 0.
        knownToMoveNothing_ = knownToMoveNothing_ || width == 1 || height == 1;
    }
}

template <typename Pixels>
void ShearPermutation::MoveWith(ConstStoredRows from, StoredRows to, unsigned threads) const {
    // Rows filled by a gather are whole bytes of the destination, so threads may share them
    // out; a move along cycles writes scattered pixels, which below 8 bits share their bytes.
    if (squareSource_) {
        ForEachBand(0, height_, threads, [&](std::uint32_t first, std::uint32_t end) {
            shear_moves::GatherSquare<Pixels>(from, to, width_, *squareSource_, first, end);
        });
    } else if (count_ <= kSteppedCounts) {
        ForEachBand(0, height_, threads, [&](std::uint32_t first, std::uint32_t end) {
            shear_moves::GatherByStepping<Pixels>(from, to, *stepper_, count_, forward_, first,
                                                  end);
        });
    } else {
        const unsigned parts = Pixels::kOwnBytes ? threads * kCyclePartsPerThread : 1;
        const ShearCycleStarts starts(*stepper_, parts, shear_moves::kKeptCycle);
        // Each part's kept places are set aside before the threads start: their work must not
        // throw.
        std::vector<std::vector<ShearPlace>> kept(starts.Parts());
        for (std::vector<ShearPlace>& places : kept) {
            places.reserve(shear_moves::kKeptCycle);
        }
        ForEachInParallel(starts.Parts(), Pixels::kOwnBytes ? threads : 1, [&](std::size_t part) {
            shear_moves::MoveAlongCycles<Pixels>(from, to, *stepper_, starts,
                                                 static_cast<unsigned>(part), count_, forward_,
                                                 kept[part]);
        });
    }
}

void ShearPermutation::Move(ConstStoredRows from, StoredRows to, int bitsPerPixel,
                            unsigned threads) const {
    if (catMap_ && CatMapGathers(bitsPerPixel)) {
        CheckRowBytes(to, width_, bitsPerPixel);  // the threads' work must not throw
        ForEachBand(0, width_, threads, [&](std::uint32_t first, std::uint32_t end) {
            catMap_->Gather(from, to, bitsPerPixel, first, end);
        });
        return;
    }
    WithPixelsOf(bitsPerPixel, [&](auto pixels) {
        CheckRowBytes(to, width_, bitsPerPixel);
        ClearPadding(to, width_, height_, bitsPerPixel);
        MoveWith<decltype(pixels)>(from, to, threads);
    });
}

std::uint32_t ShearPermutation::RowAt(std::uint32_t place, int bitsPerPixel) const {
    return catMap_ && CatMapGathers(bitsPerPixel) ? catMap_->RowAt(place) : place;
}

void ShearPermutation::MovePlaces(ConstStoredRows from, StoredRows to, std::uint32_t end,
                                  int bitsPerPixel, unsigned threads) const {
    if (!squareSource_) {
        throw std::logic_error("only a square's moved picture is made a band at a time");
    }
    const std::uint32_t first = to.FirstRow;
    if (first > end || end > height_) {
        throw std::invalid_argument("the rows to fill do not fit the picture");
    }
    if (catMap_ && CatMapGathers(bitsPerPixel)) {
        CheckRowBytes(to, width_, bitsPerPixel);  // the threads' work must not throw
        ForEachBand(first, end, threads, [&](std::uint32_t bandFirst, std::uint32_t bandEnd) {
            catMap_->GatherPlaces(from, to, bitsPerPixel, bandFirst, bandEnd);
        });
        return;
    }
    // Any other key moves by the matrix, whose places are the rows themselves.
    WithPixelsOf(bitsPerPixel, [&](auto pixels) {
        CheckRowBytes(to, width_, bitsPerPixel);
        ClearPadding(to, width_, end, bitsPerPixel);
        ForEachBand(first, end, threads, [&](std::uint32_t bandFirst, std::uint32_t bandEnd) {
            shear_moves::GatherSquare<decltype(pixels)>(from, to, width_, *squareSource_, bandFirst,
                                                        bandEnd);
        });
    });
}

}  // namespace engine
