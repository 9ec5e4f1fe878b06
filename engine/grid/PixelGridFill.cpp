#include "engine/grid/PixelGridFill.h"

#include <algorithm>
#include <exception>
#include <new>
#include <stop_token>
#include <system_error>
#include <thread>
#include <vector>

namespace engine {

namespace pixel_grid_detail {
namespace {

// A picture is stored row by row; reading 16 columns at once uses a whole 64-byte line of 4-byte
// values from every row it touches instead of one value of it.
constexpr std::int32_t kColumnsPerRead = 16;

// Below this many records a second thread costs more to start than it saves.
constexpr std::size_t kRecordsWorthASecondThread = std::size_t{1} << 18;

struct ColumnRange {
    std::int32_t First;
    std::int32_t Last;  // one past
};

// Everything one thread needs to fill its columns; `colours` is its own.
struct FillJob {
    TMappedPixel* Records;
    std::int32_t Height;
    const std::vector<Extended>& RowValues;
    const ReadColumnsFn& Read;
};

// Every row's Y is the same in every column: encoded once here instead of once per record.
std::vector<Extended> RowValuesOf(std::int32_t height) {
    std::vector<Extended> rows(static_cast<std::size_t>(height));
    for (std::int32_t row = 0; row < height; ++row) {
        rows[static_cast<std::size_t>(row)] = Extended::FromWhole(static_cast<std::uint64_t>(row));
    }
    return rows;
}

void WriteColumn(const FillJob& job, std::int32_t column, const TColor* colours) {
    const Extended x = Extended::FromWhole(static_cast<std::uint64_t>(column));
    TMappedPixel* records =
        job.Records + static_cast<std::size_t>(column) * static_cast<std::size_t>(job.Height);
    for (std::int32_t row = 0; row < job.Height; ++row) {
        new (records + row)
            TMappedPixel{x, job.RowValues[static_cast<std::size_t>(row)], colours[row]};
    }
}

void FillColumns(const FillJob& job, ColumnRange range, std::vector<TColor>& colours,
                 std::stop_token stop) {
    const std::size_t height = static_cast<std::size_t>(job.Height);
    for (std::int32_t first = range.First; first < range.Last; first += kColumnsPerRead) {
        if (stop.stop_requested()) {
            return;
        }
        const std::int32_t columns = std::min(kColumnsPerRead, range.Last - first);
        job.Read(first, columns,
                 std::span<TColor>(colours.data(), static_cast<std::size_t>(columns) * height));
        for (std::int32_t c = 0; c < columns; ++c) {
            WriteColumn(job, first + c, colours.data() + static_cast<std::size_t>(c) * height);
        }
    }
}

std::vector<TColor> ColourBuffer(std::int32_t height) {
    return std::vector<TColor>(static_cast<std::size_t>(kColumnsPerRead) *
                               static_cast<std::size_t>(height));
}

}  // namespace

void FillRecords(TMappedPixel* records, std::int32_t width, std::int32_t height,
                 const ReadColumnsFn& read, bool allowSecondThread) {
    const std::vector<Extended> rowValues = RowValuesOf(height);
    const FillJob job{records, height, rowValues, read};
    std::vector<TColor> colours = ColourBuffer(height);
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (!allowSecondThread || count < kRecordsWorthASecondThread || width < 2 * kColumnsPerRead) {
        FillColumns(job, {0, width}, colours, {});
        return;
    }
    // Most of the time goes to the system handing out fresh pages for the records, which two
    // processors do side by side nearly twice as fast as one.
    const std::int32_t half = (width / 2 + kColumnsPerRead - 1) / kColumnsPerRead * kColumnsPerRead;
    std::vector<TColor> helperColours = ColourBuffer(height);
    std::exception_ptr helperFailure;
    std::jthread helper;
    try {
        helper = std::jthread([&](std::stop_token stop) {
            try {
                FillColumns(job, {half, width}, helperColours, stop);
            } catch (...) {
                helperFailure = std::current_exception();
            }
        });
    } catch (const std::system_error&) {
        // No thread to be had, as in a process short of memory: one thread does the same work.
        FillColumns(job, {half, width}, helperColours, {});
    }
    // On a failure here, leaving the scope asks the helper to stop and waits for it.
    FillColumns(job, {0, half}, colours, {});
    if (helper.joinable()) {
        helper.join();
    }
    if (helperFailure) {
        std::rethrow_exception(helperFailure);
    }
}

}  // namespace pixel_grid_detail

}  // namespace engine
