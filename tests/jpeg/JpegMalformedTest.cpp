// Damaged, cut, lying and unsupported files are refused with a message of the right kind, and
// never with gray where the pixels ran out; the JPEG library says nothing on the way.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <span>
#include <string>

#include "formats/jpeg/JpegErrors.h"
#include "formats/jpeg/JpegImage.h"
#include "tests/support/FileBytes.h"
#include "tests/support/JpegSegments.h"
#include "tests/support/LargestAllocation.h"

namespace {

namespace fs = std::filesystem;
using jpeg_segments::Bytes;

const fs::path kData = TORVELLE_TEST_DATA "/jpeg";

enum class Kind { Truncated, Malformed, Unsupported };

bool IsOfKind(const jpeg::Error& error, Kind kind) {
    switch (kind) {
        case Kind::Truncated:
            return dynamic_cast<const jpeg::ETruncated*>(&error) != nullptr;
        case Kind::Malformed:
            return dynamic_cast<const jpeg::EMalformed*>(&error) != nullptr;
        case Kind::Unsupported:
            return dynamic_cast<const jpeg::EUnsupported*>(&error) != nullptr;
    }
    return false;
}

struct BadCase {
    const char* File;  // under tests/data/jpeg
    Kind Expected;
    const char* Says;
    bool FromHeaders;  // refused by ReadHeaders already, before the library is called
};

void PrintTo(const BadCase& bad, std::ostream* out) {
    *out << bad.File;
}

const BadCase kBadFiles[] = {
    {"bad/pillow-cmyk.jpg", Kind::Unsupported,
     "The JPEG file's colours are CMYK (four components), which Torvelle cannot hold exactly.",
     true},
    {"bad/precision-12.jpg", Kind::Unsupported, "samples have 12 bits", true},
    {"bad/lossless.jpg", Kind::Unsupported, "is lossless (SOF3)", true},
    {"bad/claims-65520x65520.jpg", Kind::Unsupported,
     "claims 65520 x 65520 pixels, more than this program accepts (268435456)", true},
    {"bad/claims-16384x16384.jpg", Kind::Truncated,
     "too short to hold the 6291456 blocks of pixels its header claims", false},
    {"bad/truncated.jpg", Kind::Truncated, "ends before its picture does", false},
    {"bad/truncated-progressive.jpg", Kind::Truncated, "ends before its picture does", false},
    {"bad/restart-marker-in-scan.jpg", Kind::Malformed,
     "The JPEG file is damaged: premature end of data segment", false},
    {"../png/rgb8-15.png", Kind::Malformed, "This is not a JPEG file", true},
};

class JpegBadFile : public testing::TestWithParam<BadCase> {};

TEST_P(JpegBadFile, IsRefusedWithItsKindAndAMessageAndNothingOnStandardError) {
    const BadCase& bad = GetParam();
    const Bytes file = ReadBytes(kData / bad.File);
    testing::internal::CaptureStderr();
    try {
        jpeg::Decode(file);
        ADD_FAILURE() << "decoded";
    } catch (const jpeg::Error& error) {
        EXPECT_TRUE(IsOfKind(error, bad.Expected)) << error.what();
        EXPECT_NE(std::string(error.what()).find(bad.Says), std::string::npos) << error.what();
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    if (bad.FromHeaders) {
        EXPECT_THROW(jpeg::ReadHeaders(file), jpeg::Error);
    } else {
        EXPECT_NO_THROW(jpeg::ReadHeaders(file));
    }
}

INSTANTIATE_TEST_SUITE_P(Files, JpegBadFile, testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::to_string(info.index); });

// Cut anywhere, from within the markers to just before the end-of-image marker, a file is
// refused as cut short, whatever its coding: the library would fill the rest with gray.
TEST(JpegCutShort, IsRefusedWhereverItEnds) {
    for (const char* name : {"pillow-420.jpg", "pillow-progressive.jpg", "cjpeg-arithmetic.jpg",
                             "cjpeg-restart.jpg", "magick-gray-progressive-17x30.jpg"}) {
        const Bytes whole = ReadBytes(kData / name);
        const std::size_t frame = jpeg_segments::FrameOffset(whole);
        for (std::size_t size : {std::size_t{3}, frame, frame + 6, whole.size() / 2,
                                 whole.size() * 9 / 10, whole.size() - 2, whole.size() - 1}) {
            SCOPED_TRACE(std::string(name) + " cut to " + std::to_string(size) + " bytes");
            const std::span<const std::uint8_t> cut = std::span(whole).first(size);
            EXPECT_THROW(jpeg::Decode(cut), jpeg::ETruncated);
        }
    }
}

TEST(JpegCap, APictureOverTheCapIsRefusedFromItsFirstBytesAndNeverAllocated) {
    const Bytes file = ReadBytes(kData / "bad/claims-65520x65520.jpg");
    const std::span<const std::uint8_t> start = std::span(file).first(jpeg::HeadersBytesOf(file));
    EXPECT_LT(start.size(), 1000u);
    EXPECT_THROW(jpeg::ReadHeaders(start), jpeg::EUnsupported);
    largest_allocation::Reset();
    EXPECT_THROW(jpeg::Decode(file), jpeg::EUnsupported);
    EXPECT_LT(largest_allocation::Bytes(), std::size_t{1} << 16);
}

TEST(JpegCap, TheCallersCapHoldsAsWell) {
    const Bytes file = ReadBytes(kData / "pillow-420.jpg");
    EXPECT_THROW(jpeg::ReadHeaders(file, 33 * 21 - 1), jpeg::EUnsupported);
    largest_allocation::Reset();
    EXPECT_THROW(jpeg::Decode(file, 33 * 21 - 1), jpeg::EUnsupported);
    EXPECT_LT(largest_allocation::Bytes(), std::size_t{33 * 21 * 3});
    EXPECT_EQ(jpeg::Decode(file, 33 * 21).Width, 33u);
}

// What the markers themselves show to be wrong, before the library is called.
TEST(JpegMarkers, ThatMakeNoSenseAreRefused) {
    const Bytes good = ReadBytes(kData / "pillow-420.jpg");
    const std::size_t frame = jpeg_segments::FrameOffset(good);
    Bytes scanFirst = good;
    scanFirst[frame + 1] = 0xDA;  // SOS where the frame header was
    Bytes garbage = good;
    garbage[2] = 0x12;  // no marker after the start of the image
    Bytes shortLength = good;
    shortLength[frame + 3] = 1;  // the frame header's length says 1 byte
    shortLength[frame + 2] = 0;
    Bytes noComponents = good;
    noComponents[frame + 9] = 0;
    for (const Bytes& file : {scanFirst, garbage, shortLength, noComponents}) {
        EXPECT_THROW(jpeg::ReadHeaders(file), jpeg::EMalformed);
        EXPECT_THROW(jpeg::Decode(file), jpeg::EMalformed);
    }
}

}  // namespace
