// A stored picture given samples keeps everything but its pixels: given the samples of its pixels
// moved, it writes the very file its own Move writes, in every format and shape the tests hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/permutation/ShearPermutation.h"
#include "formats/FormatTable.h"
#include "formats/MovingPicture.h"
#include "formats/PictureFile.h"
#include "formats/PictureWithSamples.h"
#include "formats/StoredPicture.h"
#include "formats/bmp/BmpFormat.h"
#include "formats/bmp/BmpImage.h"
#include "tests/bmp/BmpTestFiles.h"
#include "tests/support/FileBytes.h"

namespace formats {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> FilesIn(const fs::path& folder, const std::string& extension) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() == extension) {
            names.push_back(entry.path().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Every readable test picture of each format, square or not, with or without chunks.
std::vector<std::string> Fixtures() {
    std::vector<std::string> fixtures;
    for (const std::string& name : bmp::testing::BmpFilesIn("good")) {
        fixtures.push_back((bmp::testing::DataDir() / "good" / name).string());
    }
    for (const char* folder : {"/png", "/png/chunks", "/window"}) {
        for (const std::string& name : FilesIn(std::string(TORVELLE_TEST_DATA) + folder, ".png")) {
            fixtures.push_back(name);
        }
    }
    for (const char* folder : {"/jpeg", "/window"}) {
        for (const std::string& name : FilesIn(std::string(TORVELLE_TEST_DATA) + folder, ".jpg")) {
            fixtures.push_back(name);
        }
    }
    return fixtures;
}

std::unique_ptr<StoredPicture> Decoded(const std::vector<std::uint8_t>& bytes) {
    const PictureFormat& format = FormatOfContent(bytes);
    return format.Decode(bytes, format.ReadHeaders(bytes));
}

class SamplesOfFixture : public ::testing::TestWithParam<std::string> {};

TEST_P(SamplesOfFixture, TakenAfterAMoveWriteWhatTheMoveWrites) {
    const std::vector<std::uint8_t> bytes = ReadBytes(GetParam());
    std::unique_ptr<StoredPicture> moved = Decoded(bytes);
    const engine::ShearPermutation steps(moved->Width(), moved->Height(), engine::ShearKey{1, 1},
                                         3);
    if (moved->Shape().BitDepth > 16) {
        // The exchange form has no samples for such channels, so none can be taken either.
        EXPECT_THROW(Decoded(bytes)->TakeSamples({}), std::invalid_argument);
        return;
    }
    moved->Move(steps, 1);
    std::unique_ptr<StoredPicture> reference = Decoded(bytes);
    reference->Move(steps, 1);
    const std::vector<std::uint8_t> samples = moved->TakeExchange().Samples;

    std::unique_ptr<StoredPicture> taking = Decoded(bytes);
    taking->TakeSamples(samples);

    if (taking->Format().Writes()) {
        EXPECT_TRUE(taking->Encode() == reference->Encode());
    }
    EXPECT_TRUE(taking->TakeExchange().Samples == samples);
}

// The samples of a picture moved elsewhere, encoded from its file, give the file the command line
// writes for it (in PNG for a JPEG file).
TEST_P(SamplesOfFixture, EncodedWithItsFileAreWhatTheCommandLineWrites) {
    std::unique_ptr<StoredPicture> moved = LoadPicture(GetParam());
    const engine::ShearPermutation steps(moved->Width(), moved->Height(), engine::ShearKey{1, 1},
                                         5);
    if (moved->Shape().BitDepth > 16) {
        return;  // no samples; the test above
    }
    moved->Move(steps, 1);
    const PictureFile file = ReadPictureFile(GetParam());
    const PictureFormat& written = FormatWrittenFor(*file.Format);
    MovingPicture commandLine(ReadPictureFile(GetParam()), written);
    const std::span<const std::uint8_t> expected = commandLine.MoveOn(steps);
    if (written.Name() == "bmp" && file.Headers.PlainRows) {
        // The command line moves such a file in its own rows, keeping its every byte; the
        // window keeps BMP files on that road.
        return;
    }
    EXPECT_TRUE(EncodeWithSamples(file, moved->TakeExchange().Samples, written) ==
                std::vector<std::uint8_t>(expected.begin(), expected.end()));
}

INSTANTIATE_TEST_SUITE_P(Files, SamplesOfFixture, ::testing::ValuesIn(Fixtures()),
                         [](const auto& info) {
                             const fs::path path(info.param);
                             return bmp::testing::CaseName(path.parent_path().filename().string() +
                                                           "_" + path.filename().string());
                         });

// 4 x 4, 5-6-5: a 5-bit channel's levels widen to 0, 8, 16, ..., 255.
std::vector<std::uint8_t> Rgb565() {
    bmp::Image image;
    image.Width = image.Height = 4;
    image.BitsPerPixel = 16;
    image.Masks = {0xF800, 0x07E0, 0x001F, 0};
    for (std::uint32_t i = 0; i < 16; ++i) {
        image.Values.push_back(i * 4099 & 0xFFFF);
    }
    return bmp::Encode(image);
}

struct RefusedSamples {
    const char* Name;
    std::vector<std::uint8_t> (*File)();
    // Changes the picture's own samples into ones it cannot take.
    void (*Spoil)(std::vector<std::uint8_t>& samples);
};

void PrintTo(const RefusedSamples& value, std::ostream* out) {
    *out << value.Name;
}

// 8 bits for each index, two palette entries.
std::vector<std::uint8_t> TwoEntryPalette() {
    return ReadBytes(TORVELLE_TEST_DATA "/png/chunks/imagemagick-palette.png");
}
std::vector<std::uint8_t> Gray4() {
    return ReadBytes(TORVELLE_TEST_DATA "/png/gray4-11.png");
}
std::vector<std::uint8_t> Jpeg() {
    return ReadBytes(TORVELLE_TEST_DATA "/window/pillow-420-24.jpg");
}

class RefusesSamples : public ::testing::TestWithParam<RefusedSamples> {};

TEST_P(RefusesSamples, ThrowsAndKeepsItsPixels) {
    const std::vector<std::uint8_t> bytes = GetParam().File();
    std::unique_ptr<StoredPicture> picture = Decoded(bytes);
    std::vector<std::uint8_t> samples = Decoded(bytes)->TakeExchange().Samples;
    GetParam().Spoil(samples);

    EXPECT_THROW(picture->TakeSamples(samples), std::invalid_argument);

    EXPECT_TRUE(picture->TakeExchange().Samples == Decoded(bytes)->TakeExchange().Samples);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusesSamples,
    ::testing::Values(RefusedSamples{"OneShort", Gray4, [](auto& samples) { samples.pop_back(); }},
                      RefusedSamples{"OneOver", Jpeg, [](auto& samples) { samples.push_back(0); }},
                      RefusedSamples{"IndexPastThePalette", TwoEntryPalette,
                                     [](auto& samples) { samples[7] = 2; }},
                      RefusedSamples{"GrayBeyondItsDepth", Gray4,
                                     [](auto& samples) { samples.back() = 16; }},
                      RefusedSamples{"BetweenTheLevelsOfAChannel", Rgb565,
                                     [](auto& samples) { samples[5] = 1; }}),
    [](const auto& info) { return std::string(info.param.Name); });

// Bits no mask covers stay where they are, as the window's canvas keeps them.
TEST(TakeSamples, BmpKeepsTheBitsNoMaskCoversInPlace) {
    bmp::Image image;
    image.Width = image.Height = 2;
    image.BitsPerPixel = 32;
    image.Masks = {0xFF0000, 0x00FF00, 0x0000FF, 0};
    image.Values = {0x11000001, 0x22000002, 0x33000003, 0x44000004};
    const std::vector<std::uint8_t> file = bmp::Encode(image);
    std::unique_ptr<StoredPicture> picture = Decoded(file);

    picture->TakeSamples({0, 0, 4, 0, 0, 3, 0, 0, 2, 0, 0, 1});

    EXPECT_EQ(bmp::Decode(picture->Encode()).Values,
              (std::vector<std::uint32_t>{0x11000004, 0x22000003, 0x33000002, 0x44000001}));
}

}  // namespace
}  // namespace formats
