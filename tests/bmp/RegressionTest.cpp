// Every file kept in tests/data/bmp/regressions has its expected outcome in kRegressions, so the
// death test that replays them (RegressionDeathTest.cpp) leaves none out.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "tests/bmp/BmpTestFiles.h"
#include "tests/bmp/Regressions.h"
#include "tests/support/AddressSpace.h"
#include "tests/support/FileBytes.h"

namespace bmp::testing {
namespace {

TEST(RegressionFiles, EachHasItsExpectedOutcome) {
    for (const std::string& file : BmpFilesIn("regressions")) {
        EXPECT_TRUE(std::any_of(std::begin(kRegressions), std::end(kRegressions),
                                [&](const RegressionCase& c) { return file == c.File; }))
            << file << " has no expected outcome in kRegressions";
    }
}

}  // namespace
}  // namespace bmp::testing
