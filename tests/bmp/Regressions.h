#pragma once

// Every input that ever broke the BMP reader (tests/data/bmp/regressions), each with the outcome it
// must have now.
#include <ostream>

namespace bmp::testing {

// Also the exit codes of the death test that decodes each file.
enum class RegressionOutcome { RoundTrips = 10, Truncated, Malformed, Unsupported };

struct RegressionCase {
    const char* File;
    RegressionOutcome Expected;
};

inline void PrintTo(const RegressionCase& value, std::ostream* out) {
    *out << value.File;
}

inline constexpr RegressionCase kRegressions[] = {
    {"rle4-3080319-wide-entry-beyond-palette.bmp", RegressionOutcome::Malformed},
    {"rle4-3080319-wide-stream-ends-early.bmp", RegressionOutcome::Malformed},
    {"rle4-palette-runs-into-pixels.bmp", RegressionOutcome::RoundTrips},
};

}  // namespace bmp::testing
