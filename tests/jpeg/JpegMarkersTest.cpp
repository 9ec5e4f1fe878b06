// The markers before the frame header, read without the JPEG library: the EXIF orientation as
// viewers take it, headers behind megabytes of metadata, and an ICC profile split over markers.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <span>
#include <string>

#include "formats/jpeg/JpegErrors.h"
#include "formats/jpeg/JpegImage.h"
#include "tests/support/FileBytes.h"
#include "tests/support/JpegSegments.h"
#include "tests/support/Netpbm.h"

namespace {

namespace fs = std::filesystem;
using jpeg_segments::Bytes;

const fs::path kData = TORVELLE_TEST_DATA "/jpeg";

Bytes Fixture(const std::string& name) {
    return ReadBytes(kData / name);
}

// An EXIF block of one IFD0 whose entries are `tags` (tag, type, count, value), written in
// either byte order, its IFD0 at `ifdOffset` (from the TIFF header's start).
struct Entry {
    std::uint16_t Tag;
    std::uint16_t Type;
    std::uint32_t Count;
    std::uint16_t Value;
};

void Put(Bytes& out, std::uint32_t value, int bytes, bool little) {
    for (int i = 0; i < bytes; ++i) {
        const int shift = little ? 8 * i : 8 * (bytes - 1 - i);
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

Bytes Exif(bool little, const std::vector<Entry>& entries, std::uint32_t ifdOffset = 8) {
    Bytes out = jpeg_segments::Text(std::string("Exif\0\0", 6));
    out.push_back(little ? 'I' : 'M');
    out.push_back(little ? 'I' : 'M');
    Put(out, 42, 2, little);
    Put(out, ifdOffset, 4, little);
    Put(out, static_cast<std::uint32_t>(entries.size()), 2, little);
    for (const Entry& entry : entries) {
        Put(out, entry.Tag, 2, little);
        Put(out, entry.Type, 2, little);
        Put(out, entry.Count, 4, little);
        Put(out, entry.Value, 2, little);
        Put(out, 0, 2, little);
    }
    Put(out, 0, 4, little);  // no next IFD
    return out;
}

constexpr std::uint16_t kOrientation = 0x0112;
constexpr std::uint16_t kShort = 3;
constexpr std::uint16_t kLong = 4;
const Entry kMake{0x010F, 2, 4, 0};  // an ASCII tag before the orientation, as cameras write

Bytes App1(const Bytes& payload) {
    return jpeg_segments::Segment(0xE1, payload);
}

struct OrientationCase {
    const char* Name;
    Bytes Segments;  // right after the start of the image
    int Expected;
};

void PrintTo(const OrientationCase& value, std::ostream* out) {
    *out << value.Name;
}

Bytes Cut(Bytes bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

Bytes Joined(const Bytes& first, const Bytes& second) {
    Bytes all = first;
    all.insert(all.end(), second.begin(), second.end());
    return all;
}

std::vector<OrientationCase> OrientationCases() {
    const Bytes six = Exif(true, {{kOrientation, kShort, 1, 6}});
    const Bytes xmp = jpeg_segments::Text(std::string("http://ns.adobe.com/xap/1.0/\0<x/>", 34));
    return {
        {"LittleEndian", App1(six), 6},
        {"BigEndian", App1(Exif(false, {{kOrientation, kShort, 1, 3}})), 3},
        {"AfterAnotherTag", App1(Exif(false, {kMake, {kOrientation, kShort, 1, 7}})), 7},
        {"ExifAfterXmp", Joined(App1(xmp), App1(Exif(false, {{kOrientation, kShort, 1, 5}}))), 5},
        {"OnlyTheFirstExifCounts",
         Joined(App1(six), App1(Exif(true, {{kOrientation, kShort, 1, 3}}))), 6},
        // Viewers show these as stored.
        {"OutOfRange", App1(Exif(true, {{kOrientation, kShort, 1, 9}})), 1},
        {"Zero", App1(Exif(true, {{kOrientation, kShort, 1, 0}})), 1},
        {"NotAShort", App1(Exif(true, {{kOrientation, kLong, 1, 6}})), 1},
        {"TwoValues", App1(Exif(true, {{kOrientation, kShort, 2, 6}})), 1},
        {"IfdPastTheBlock", App1(Exif(true, {{kOrientation, kShort, 1, 6}}, 4000)), 1},
        {"EntryCutShort",
         App1(Cut(Exif(true, {kMake, {kOrientation, kShort, 1, 6}}), 6 + 8 + 2 + 12 + 10)), 1},
        {"NoTiffHeader", App1(Cut(six, 6 + 5)), 1},
        {"NotExif", App1(Joined(jpeg_segments::Text("Exit"), Bytes{0, 0, 'I', 'I'})), 1},
    };
}

class JpegExifOrientation : public testing::TestWithParam<OrientationCase> {};

TEST_P(JpegExifOrientation, IsReadWithinItsBlock) {
    const Bytes file = jpeg_segments::AfterStart(Fixture("pillow-420.jpg"), GetParam().Segments);
    const jpeg::HeaderSummary headers = jpeg::ReadHeaders(file);
    EXPECT_EQ(headers.Orientation, GetParam().Expected);
    const bool quarter = GetParam().Expected >= 5;
    EXPECT_EQ(headers.Width, quarter ? 21u : 33u);
    EXPECT_EQ(headers.Height, quarter ? 33u : 21u);
}

INSTANTIATE_TEST_SUITE_P(Blocks, JpegExifOrientation, testing::ValuesIn(OrientationCases()),
                         [](const auto& info) { return std::string(info.param.Name); });

// 40 segments of 64 KB between the EXIF block and the frame header, as a phone's depth map or a
// large profile may lie there: read from the start, the headers tell how far they go, step by
// step, until the frame header is among the bytes.
TEST(JpegHeadersFarIn, AreFoundBehindMegabytesOfMetadata) {
    const Bytes file = jpeg_segments::BeforeFrame(Fixture("pillow-orientation-6-dpi.jpg"),
                                                  jpeg_segments::Filler(40, 65533));
    const std::span<const std::uint8_t> all(file);
    std::size_t have = jpeg::kHeadersBytes;
    EXPECT_GT(jpeg::HeadersBytesOf(all.first(have)), have);
    EXPECT_THROW(jpeg::ReadHeaders(all.first(have)), jpeg::ETruncated);
    int steps = 0;
    for (std::size_t needed; (needed = jpeg::HeadersBytesOf(all.first(have))) > have; ++steps) {
        ASSERT_LE(needed, file.size());
        have = needed;
    }
    EXPECT_GE(steps, 30);
    EXPECT_LT(have, file.size());
    const jpeg::HeaderSummary headers = jpeg::ReadHeaders(all.first(have));
    EXPECT_EQ(headers.Width, 21u);
    EXPECT_EQ(headers.Height, 33u);
    EXPECT_EQ(headers.Orientation, 6);
    EXPECT_TRUE(jpeg::Decode(file).Pixels ==
                ReadNetpbm(kData / "pillow-orientation-6-dpi.ppm").Samples);
}

TEST(JpegHeadersFarIn, BytesOfAnotherFormatNeedNoMore) {
    const Bytes png = ReadBytes(TORVELLE_TEST_DATA "/png/rgb8-15.png");
    EXPECT_EQ(jpeg::HeadersBytesOf(png), png.size());
}

// APP2 "ICC_PROFILE" markers: the sequence number and count, then a part of the profile.
Bytes IccMarker(int sequence, int count, std::span<const std::uint8_t> part) {
    Bytes payload = jpeg_segments::Text(std::string("ICC_PROFILE\0", 12));
    payload.push_back(static_cast<std::uint8_t>(sequence));
    payload.push_back(static_cast<std::uint8_t>(count));
    payload.insert(payload.end(), part.begin(), part.end());
    return jpeg_segments::Segment(0xE2, payload);
}

TEST(JpegColourProfile, IsPutTogetherInTheOrderOfItsSequenceNumbers) {
    const Bytes profile = Fixture("lcms-srgb.icc");
    const std::span<const std::uint8_t> whole(profile);
    const std::size_t half = profile.size() / 2;
    const Bytes markers =
        Joined(IccMarker(2, 2, whole.subspan(half)), IccMarker(1, 2, whole.first(half)));
    const jpeg::Image image =
        jpeg::Decode(jpeg_segments::AfterStart(Fixture("pillow-420.jpg"), markers));
    EXPECT_TRUE(image.IccProfile == profile);
}

TEST(JpegColourProfile, MarkersThatDoNotFitTogetherAreRefused) {
    const Bytes profile = Fixture("lcms-srgb.icc");
    const Bytes marker = IccMarker(3, 2, profile);
    EXPECT_THROW(jpeg::Decode(jpeg_segments::AfterStart(Fixture("pillow-420.jpg"), marker)),
                 jpeg::EMalformed);
}

}  // namespace
