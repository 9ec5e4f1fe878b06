#include "ToralMap.h"

#include <emmintrin.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>
#include <string>

#include "MapMatrix.h"

namespace {

__extension__ typedef unsigned __int128 WideProduct;

// A run streams through the records while the caller scatters colours all over the picture;
// under that load the hardware prefetcher falls behind, so the run asks for records this far
// ahead itself.
constexpr std::uintptr_t kPrefetchBytes = 64 * sizeof(TMappedPixel);

// Address arithmetic in integers: the address may lie past the end of the grid, which a
// prefetch tolerates but pointer arithmetic does not.
void PrefetchForWriting(const TMappedPixel* record, std::uintptr_t distance) {
    __builtin_prefetch(
        reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(record) + distance), 1);
}

// Remainders modulo a fixed n below 2^31 by Barrett reduction: one wide multiplication instead
// of a division, which dominates the cost of a pixel otherwise.
class TModulus {
  public:
    explicit TModulus(std::uint64_t n) : n_(n), reciprocal_(UINT64_MAX / n) {}

    // For a < 2^63 the estimated quotient is at most one short, so one correction suffices.
    std::uint64_t Reduce(std::uint64_t a) const {
        const std::uint64_t quotient =
            static_cast<std::uint64_t>((static_cast<WideProduct>(a) * reciprocal_) >> 64);
        const std::uint64_t remainder = a - quotient * n_;
        return remainder >= n_ ? remainder - n_ : remainder;
    }

  private:
    std::uint64_t n_;
    std::uint64_t reciprocal_;
};

std::int32_t TruncateToIndex(long double value) {
    // Converting NaN or a value beyond the 32-bit range to an integer is undefined; such a
    // position can only come from a record overwritten from outside.
    if (!(value > -2147483649.0L && value < 2147483648.0L)) {
        throw std::out_of_range("a pixel record holds a position that cannot be painted");
    }
    return static_cast<std::int32_t>(value);
}

// The step-by-step floating-point walk, exactly as the map is defined. Used for records whose
// position is not a whole number inside the grid, which the integer paths cannot represent.
void MoveStepByStep(TMappedPixel& record, std::int32_t W, std::int32_t H, std::int32_t count,
                    TPixelWriterRef write) {
    long double x = record.X;
    long double y = record.Y;
    for (std::int32_t step = 0; step < count; ++step) {
        const TToralPoint next = ToralStep(x, y, W, H);
        x = next.X;
        y = next.Y;
    }
    record.X = x;
    record.Y = y;
    write(TruncateToIndex(x), TruncateToIndex(y), record.Color);
}

// Writes both packed positions, 20 bytes, with one 16-byte and one 4-byte store built in
// registers: fewer stores per pixel leave more room in the store buffer for the caller's
// scattered writes, which dominate the cost of a run.
void Store(TMappedPixel& record, std::uint64_t x, std::uint64_t y, TPixelWriterRef write) {
    static_assert(offsetof(TMappedPixel, X) == 0 && offsetof(TMappedPixel, Y) == 10);
    const Extended::TBits newX = Extended::WholeBits(x);
    const Extended::TBits newY = Extended::WholeBits(y);
    const std::uint64_t middle = newX.SignAndExponent | (newY.Mantissa << 16);
    const std::uint32_t tail = static_cast<std::uint32_t>(newY.Mantissa >> 48) |
                               (static_cast<std::uint32_t>(newY.SignAndExponent) << 16);
    unsigned char* bytes = reinterpret_cast<unsigned char*>(&record);
    _mm_storeu_si128(
        reinterpret_cast<__m128i*>(bytes),
        _mm_set_epi64x(static_cast<long long>(middle), static_cast<long long>(newX.Mantissa)));
    std::memcpy(bytes + 16, &tail, sizeof tail);
    write(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), record.Color);
}

// W = H = n: the count-th power of the matrix moves every pixel in one step, so the cost does
// not depend on the count.
void RunSquare(std::span<TMappedPixel> records, std::int32_t n, std::int32_t count,
               TPixelWriterRef write, TColumnDoneRef columnDone) {
    const std::uint32_t modulus = static_cast<std::uint32_t>(n);
    const TMapMatrix m = count > 0 ? ToralMatrixPower(modulus, static_cast<std::uint64_t>(count))
                                   : TMapMatrix{1, 0, 0, 1};
    const TModulus mod(modulus);
    TMappedPixel* record = records.data();
    for (std::int32_t column = 0; column < n; ++column) {
        for (std::int32_t row = 0; row < n; ++row, ++record) {
            PrefetchForWriting(record, kPrefetchBytes);
            std::uint64_t x = 0;
            std::uint64_t y = 0;
            if (record->X.ToWholeBelow(modulus, x) && record->Y.ToWholeBelow(modulus, y)) {
                // Entries and coordinates are below 2^31, so each sum stays below 2^63.
                Store(*record, mod.Reduce(m.A * x + m.B * y), mod.Reduce(m.C * x + m.D * y), write);
            } else {
                MoveStepByStep(*record, n, n, count, write);
            }
        }
        columnDone();
    }
}

// W != H: the map is not a power of one matrix modulo one number, so each pixel takes every step.
void RunRectangle(std::span<TMappedPixel> records, std::int32_t W, std::int32_t H,
                  std::int32_t count, TPixelWriterRef write, TColumnDoneRef columnDone) {
    const std::uint64_t width = static_cast<std::uint64_t>(W);
    const std::uint64_t height = static_cast<std::uint64_t>(H);
    TMappedPixel* record = records.data();
    for (std::int32_t column = 0; column < W; ++column) {
        for (std::int32_t row = 0; row < H; ++row, ++record) {
            std::uint64_t x = 0;
            std::uint64_t y = 0;
            if (record->X.ToWholeBelow(width, x) && record->Y.ToWholeBelow(height, y)) {
                for (std::int32_t step = 0; step < count; ++step) {
                    const std::uint64_t nextX = (x + y) % width;
                    y = (x + 2 * y) % height;
                    x = nextX;
                }
                Store(*record, x, y, write);
            } else {
                MoveStepByStep(*record, W, H, count, write);
            }
        }
        columnDone();
    }
}

}  // namespace

TToralPoint ToralStep(long double x, long double y, std::int32_t W, std::int32_t H) {
    const long double width = W;
    const long double height = H;
    // The remainder is taken in double precision; for whole numbers below 2^53 it is exact.
    const long double nextX = std::fmod(static_cast<double>(x + y), static_cast<double>(width));
    const long double nextY =
        std::fmod(static_cast<double>(2 * y + x), static_cast<double>(height));
    return {nextX, nextY};
}

void RunToralMapWith(TPixelGrid& grid, std::int32_t W, std::int32_t H, std::int32_t count,
                     TPixelWriterRef write, TColumnDoneRef columnDone) {
    if (grid.Width() != W || grid.Height() != H) {
        throw std::invalid_argument("the pixel grid is " + std::to_string(grid.Width()) + " x " +
                                    std::to_string(grid.Height()) + " but the run was asked for " +
                                    std::to_string(W) + " x " + std::to_string(H));
    }
    if (W == H && W > 0) {
        RunSquare(grid.Records(), W, count, write, columnDone);
    } else {
        RunRectangle(grid.Records(), W, H, count, write, columnDone);
    }
}
