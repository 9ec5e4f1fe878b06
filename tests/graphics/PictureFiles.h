#pragma once

// The files the picture tests load and save: a picture of each kind the picture class tells apart,
// and the ways a name can fail to be one.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/bmp/BmpImage.h"
#include "tests/support/FileBytes.h"
#include "tests/support/FixtureFiles.h"
#include "tests/support/ScratchFolder.h"

namespace picture_test {

// A 24-bit picture whose every pixel differs from its neighbours.
inline bmp::Image TrueColourPicture(std::int32_t width, std::int32_t height) {
    bmp::Image image;
    image.Width = width;
    image.Height = height;
    image.BitsPerPixel = 24;
    for (std::int32_t i = 0; i < width * height; ++i) {
        image.Values.push_back(static_cast<std::uint32_t>(i * 0x010305 + 0x203040) & 0xFFFFFF);
    }
    return image;
}

inline std::vector<std::uint8_t> BmpBytes(std::int32_t width, std::int32_t height) {
    return bmp::Encode(TrueColourPicture(width, height));
}

enum class Content {
    Bmp8x6,
    CorpusPalette8,
    Icon32,
    Wmf,
    Emf,
    PngLogo16,         // Pillow's, a palette with a transparent entry
    Png16BitGray13,    // deeper than the canvas's colours
    PngRgbaVarying17,  // an alpha that differs from pixel to pixel
    PngGrayAlphaVarying14,
    Jpeg33x21,  // Pillow's, 4:2:0
    Garbage,
    Empty,
    Nothing,
    Folder
};

inline void Make(const std::string& fileName, Content content) {
    switch (content) {
        case Content::Bmp8x6:
            return WriteBytes(fileName, BmpBytes(8, 6));
        case Content::CorpusPalette8:
            return WriteBytes(fileName, ReadBytes(TORVELLE_TEST_DATA "/graphics/corpus-pal8.bmp"));
        case Content::Icon32:
            return WriteBytes(fileName, IconFile({{32, 32, 40}}));
        case Content::Wmf:
            return WriteBytes(fileName, WmfFile({0, 0, 1440, 2880, 1440}));
        case Content::Emf:
            return WriteBytes(fileName, EmfFile({}, {0, 0, 2540, 1270}));
        case Content::PngLogo16:
            return WriteBytes(fileName,
                              ReadBytes(TORVELLE_TEST_DATA "/window/pillow-logo-trns-16.png"));
        case Content::Png16BitGray13:
            return WriteBytes(fileName, ReadBytes(TORVELLE_TEST_DATA "/png/gray16-13.png"));
        case Content::PngRgbaVarying17:
            return WriteBytes(fileName, ReadBytes(TORVELLE_TEST_DATA "/png/rgba8-17.png"));
        case Content::PngGrayAlphaVarying14:
            return WriteBytes(fileName, ReadBytes(TORVELLE_TEST_DATA "/png/graya8-14.png"));
        case Content::Jpeg33x21:
            return WriteBytes(fileName, ReadBytes(TORVELLE_TEST_DATA "/jpeg/pillow-420.jpg"));
        case Content::Garbage:
            return WriteBytes(fileName, std::vector<std::uint8_t>(300, 0xA5));
        case Content::Empty:
            return WriteBytes(fileName, {});
        case Content::Nothing:
            return;
        case Content::Folder:
            std::filesystem::create_directory(fileName);
            return;
    }
}

}  // namespace picture_test
