#pragma once

#include <gtest/gtest.h>

#include "formats/png/PngImage.h"

// Two PNG pictures are the same when everything a file keeps is: size, colour type, depth, every
// carried chunk and every pixel.
inline void ExpectSamePngChunks(const png::Image& actual, const png::Image& expected) {
    EXPECT_EQ(actual.Palette, expected.Palette);
    EXPECT_EQ(actual.Transparent, expected.Transparent);
    EXPECT_EQ(actual.Gamma, expected.Gamma);
    EXPECT_EQ(actual.Chroma, expected.Chroma);
    EXPECT_EQ(actual.SrgbIntent, expected.SrgbIntent);
    EXPECT_EQ(actual.Icc, expected.Icc);
    EXPECT_EQ(actual.Physical, expected.Physical);
    EXPECT_EQ(actual.Texts, expected.Texts);
}

inline void ExpectSamePng(const png::Image& actual, const png::Image& expected) {
    EXPECT_EQ(actual.Width, expected.Width);
    EXPECT_EQ(actual.Height, expected.Height);
    EXPECT_EQ(actual.Colour, expected.Colour);
    EXPECT_EQ(int{actual.BitDepth}, int{expected.BitDepth});
    ExpectSamePngChunks(actual, expected);
    EXPECT_EQ(actual.Pixels, expected.Pixels);
}
