// The grids built by columns that are large enough to share the work with a second thread, whatever
// the processors: a program of their own, since qemu-user hangs before a second thread starts.
#include <gtest/gtest.h>

#include "tests/engine/PixelGridCases.h"

namespace pixel_grid_test {

INSTANTIATE_TEST_SUITE_P(Shapes, PixelGridByColumns,
                         testing::Values(ShapeCase{"TwoThreadsSquare", 512, 512},
                                         ShapeCase{"TwoThreadsShortLastBlock", 1001, 300},
                                         ShapeCase{"TwoThreadsFewColumns", 33, 9000}),
                         ShapeName);

INSTANTIATE_TEST_SUITE_P(Columns, PixelGridByColumnsFailure,
                         testing::Values(ColumnFailureCase{"FirstThreadsFirstColumn", 600, 0},
                                         ColumnFailureCase{"SecondThreadsFirstColumn", 600, 304},
                                         ColumnFailureCase{"SecondThreadsLastColumn", 600, 599}),
                         FailureName);

}  // namespace pixel_grid_test
