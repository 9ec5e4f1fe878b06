// Replays every input that ever broke the reader: each must now be refused with a picture error
// or decode to a picture that survives a round trip.
#include <gtest/gtest.h>

#include "BmpImage.h"
#include "BmpTestFiles.h"
#include "Exceptions.h"

namespace bmp::testing {
namespace {

class RegressionTest : public ::testing::TestWithParam<std::string> {};

TEST_P(RegressionTest, IsRefusedOrRoundTrips) {
    const std::vector<std::uint8_t> bytes = ReadBytes(DataDir() / "regressions" / GetParam());
    Image first;
    try {
        first = Decode(bytes);
    } catch (const EInvalidGraphic& refusal) {
        SUCCEED() << refusal.what();
        return;
    }
    const Image second = Decode(Encode(first));
    EXPECT_EQ(second.BitsPerPixel, first.BitsPerPixel);
    EXPECT_EQ(second.Palette, first.Palette);
    EXPECT_EQ(second.Values, first.Values);
}

INSTANTIATE_TEST_SUITE_P(Regressions, RegressionTest,
                         ::testing::ValuesIn(BmpFilesIn("regressions")),
                         [](const auto& info) { return CaseName(info.param); });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(RegressionTest);

}  // namespace
}  // namespace bmp::testing
