#pragma once

#include <string>
#include <vector>

// A few of the TIFF test pictures, one of each kind of layout (16 bits with a predictor, a 4-bit
// palette, CCITT min-is-white, tiles with separate planes, BigTIFF, big-endian, associated alpha,
// gray with alpha), for the tests that go over the pictures of every format: the TIFF tests read
// all of tests/data/tiff, and each case of a test runs as a program of its own.
inline std::vector<std::string> TiffSamples() {
    std::vector<std::string> paths;
    for (const char* name :
         {"pillow-rgb8.tif", "magick-rgb16-lzw-predictor.tif", "magick-palette4.tif",
          "magick-gray1-group4.tif", "tiffcp-tiled-separate.tif", "tiffcp-bigtiff.tif",
          "tiffcp-big-endian16.tif", "magick-rgba-associated.tif", "pillow-gray-alpha.tif"}) {
        paths.push_back(std::string(TORVELLE_TEST_DATA "/tiff/") + name);
    }
    return paths;
}
