#include "tests/bmp/ImageAssertions.h"

#include <gtest/gtest.h>

#include <cstddef>

void ExpectSameStoredPicture(const bmp::Image& actual, const bmp::Image& expected) {
    EXPECT_EQ(actual.Width, expected.Width);
    EXPECT_EQ(actual.Height, expected.Height);
    EXPECT_EQ(actual.BitsPerPixel, expected.BitsPerPixel);
    EXPECT_EQ(actual.Palette, expected.Palette);
    EXPECT_EQ(actual.Masks.Red, expected.Masks.Red);
    EXPECT_EQ(actual.Masks.Green, expected.Masks.Green);
    EXPECT_EQ(actual.Masks.Blue, expected.Masks.Blue);
    EXPECT_EQ(actual.Masks.Alpha, expected.Masks.Alpha);
    EXPECT_EQ(actual.XPelsPerMeter, expected.XPelsPerMeter);
    EXPECT_EQ(actual.YPelsPerMeter, expected.YPelsPerMeter);
    EXPECT_TRUE(actual.Colour == expected.Colour) << "the colour spaces differ";
    ASSERT_EQ(actual.Values.size(), expected.Values.size());
    EXPECT_TRUE(actual.Values == expected.Values);
    for (std::size_t i = 0; i < expected.Values.size(); ++i) {
        ASSERT_EQ(bmp::RgbOfValue(actual, actual.Values[i]),
                  bmp::RgbOfValue(expected, expected.Values[i]))
            << "pixel " << i;
    }
}
