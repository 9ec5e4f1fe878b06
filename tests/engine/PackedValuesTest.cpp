/*
 * Checks that PackedValues keeps 32-bit values in one to four bytes each, and that both ways of
 * reading them, MapPermutation's Scatter and UnpackValues, give them back unchanged. It also
 * checks which width BytesPerValue picks for a pixel depth, that storage handed in is used again,
 * and that values, widths and depths out of range throw.
 */
#include "engine/permutation/PackedValues.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/permutation/MapPermutation.h"

using namespace engine;

namespace {

class PackedValuesWidth : public testing::TestWithParam<int> {};

// Every width keeps each value whole, including its top byte, through packing and a move that
// leaves everything in place (a whole period: the period of 3 is 4), and through unpacking.
TEST_P(PackedValuesWidth, KeepsEveryValueExactly) {
    const int bytes = GetParam();
    // The largest value of the width, such as 0xFFFFFF for three bytes. Four bytes need their own
    // branch, since shifting a 32-bit 1 by 32 is undefined.
    const std::uint32_t top = bytes == 4 ? 0xFFFFFFFFu : (1u << (8 * bytes)) - 1;
    // Nine values, because the move below works on a square of side 3. Each fits the width, so
    // none is refused, and the mask 0x01020304 leaves a different number in each byte, which shows
    // bytes stored in the wrong order.
    const std::vector<std::uint32_t> values{
        0, 1, top, top - 1, top / 3, 0x80u, top & 0x01020304u, top & 0xA5A5A5A5u, 7};
    const PackedValues packed(values, bytes);
    ASSERT_EQ(packed.Size(), values.size());
    ASSERT_EQ(packed.BytesPerValue(), bytes);
    std::vector<std::uint32_t> back(9);
    MapPermutation(3, 4).Scatter(packed, back);
    EXPECT_EQ(back, values);
    std::vector<std::uint32_t> unpacked(9);
    // The packed bytes do not tell their width, so the caller must pass the one they were packed
    // with.
    UnpackValues(packed.Data(), bytes, unpacked);
    EXPECT_EQ(unpacked, values);
}

INSTANTIATE_TEST_SUITE_P(Bytes, PackedValuesWidth, testing::Values(1, 2, 3, 4),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "Bytes";
                         });

TEST(PackedValues, RefusesAValueWiderThanItsWidth) {
    // One byte ends at 255 and three bytes at 0xFFFFFF, so 256 and 0x1000000 are each the first
    // value too large.
    EXPECT_THROW(PackedValues(std::vector<std::uint32_t>{1, 256}, 1), std::invalid_argument);
    EXPECT_THROW(PackedValues(std::vector<std::uint32_t>{0x1000000}, 3), std::invalid_argument);
    EXPECT_THROW(PackedValues(std::vector<std::uint32_t>{1}, 0), std::invalid_argument);
    EXPECT_THROW(PackedValues(std::vector<std::uint32_t>{1}, 5), std::invalid_argument);
}

TEST(PackedValues, UnpackingRefusesAWidthNoValueHas) {
    // Five bytes are enough for one value even at the refused width of 5.
    const std::uint8_t bytes[5] = {};
    std::vector<std::uint32_t> values(1);
    EXPECT_THROW(UnpackValues(bytes, 0, values), std::invalid_argument);
    EXPECT_THROW(UnpackValues(bytes, 5, values), std::invalid_argument);
}

TEST(PackedValues, ReusesTheMemoryItIsGiven) {
    std::vector<std::uint8_t> storage(64);
    // Taken before the move, after which storage no longer owns the buffer. The 16 values of 3
    // bytes need 48 bytes, which fit in the 64 given.
    const std::uint8_t* memory = storage.data();
    const PackedValues packed(std::vector<std::uint32_t>(16, 0x123456), 3, std::move(storage));
    EXPECT_EQ(packed.Data(), memory);
    EXPECT_EQ(packed.Size(), 16u);
}

struct DepthCase {
    std::uint16_t Bits;
    int Bytes;
};

void PrintTo(const DepthCase& depthCase, std::ostream* out) {
    *out << depthCase.Bits << " bits";
}

class BytesPerValueTest : public testing::TestWithParam<DepthCase> {};

// A depth below 8 bits still takes a whole byte per value; only the rows of a file pack several
// pixels into one.
TEST_P(BytesPerValueTest, FitsTheDepth) {
    EXPECT_EQ(BytesPerValue(GetParam().Bits), GetParam().Bytes);
}

INSTANTIATE_TEST_SUITE_P(Depths, BytesPerValueTest,
                         testing::Values(DepthCase{1, 1}, DepthCase{2, 1}, DepthCase{4, 1},
                                         DepthCase{8, 1}, DepthCase{16, 2}, DepthCase{24, 3},
                                         DepthCase{32, 4}),
                         [](const testing::TestParamInfo<DepthCase>& info) {
                             return std::to_string(info.param.Bits) + "Bits";
                         });

TEST(BytesPerValue, RefusesImpossibleDepths) {
    // Depths of 0 and 33 lie just outside the range of 1 to 32 bits that a 32-bit value can hold.
    EXPECT_THROW(BytesPerValue(0), std::invalid_argument);
    EXPECT_THROW(BytesPerValue(33), std::invalid_argument);
}

}  // namespace
