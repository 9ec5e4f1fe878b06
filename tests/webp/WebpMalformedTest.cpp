// Damaged, cut, lying, animated and oversized files are refused with a message of the right kind,
// and never with what the library decoded before the data ran out; the library says nothing on
// the way.
#include <gtest/gtest.h>

#include <ostream>
#include <span>
#include <string>

#include "formats/webp/WebpErrors.h"
#include "formats/webp/WebpImage.h"
#include "tests/support/LargestAllocation.h"
#include "tests/support/WebpChunkFiles.h"

namespace {

using webp_files::Bytes;
using webp_files::Fixture;

enum class Kind { Truncated, Malformed, Unsupported };

bool IsOfKind(const webp::Error& error, Kind kind) {
    switch (kind) {
        case Kind::Truncated:
            return dynamic_cast<const webp::ETruncated*>(&error) != nullptr;
        case Kind::Malformed:
            return dynamic_cast<const webp::EMalformed*>(&error) != nullptr;
        case Kind::Unsupported:
            return dynamic_cast<const webp::EUnsupported*>(&error) != nullptr;
    }
    return false;
}

struct BadCase {
    const char* File;  // under tests/data/webp
    Kind Expected;
    const char* Says;
    bool FromHeaders;  // refused by ReadHeaders already, before the library is called
};

void PrintTo(const BadCase& bad, std::ostream* out) {
    *out << bad.File;
}

const BadCase kBadFiles[] = {
    {"bad/pillow-animated-3.webp", Kind::Unsupported,
     "The WebP file is an animation of 3 frames; Torvelle takes still pictures only.", true},
    {"bad/img2webp-animated-2.webp", Kind::Unsupported, "is an animation of 2 frames", true},
    {"bad/canvas-16384x16384.webp", Kind::Malformed,
     "The WebP file's picture is 33 x 21 pixels, but its canvas (VP8X) is 16384 x 16384.", true},
    {"bad/canvas-20000x20000.webp", Kind::Unsupported,
     "The WebP file claims 20000 x 20000 pixels, more than this program accepts (268435456).",
     true},
    {"bad/cut-lossless.webp", Kind::Truncated,
     "The WebP file ends before its RIFF container does (100 of its 200 bytes).", false},
    {"bad/cut-lossy.webp", Kind::Truncated, "ends before its RIFF container does", false},
    {"bad/riff-size-too-long.webp", Kind::Truncated, "(200 of its 308 bytes)", false},
    {"bad/riff-size-too-short.webp", Kind::Malformed,
     "The WebP file's chunk 'VP8L' at byte 12 runs past the end of its RIFF container.", true},
    {"bad/no-picture.webp", Kind::Malformed,
     "The WebP file holds no picture: it has no VP8 or VP8L chunk.", true},
    {"bad/lossless-version-1.webp", Kind::Malformed,
     "The WebP file's lossless picture (VP8L) is of version 1; version 0 is the only one.", true},
    {"../png/rgb8-15.png", Kind::Malformed, "This is not a WebP file", true},
};

class WebpBadFile : public testing::TestWithParam<BadCase> {};

TEST_P(WebpBadFile, IsRefusedWithItsKindAndAMessageAndNothingOnStandardError) {
    const BadCase& bad = GetParam();
    const Bytes file = Fixture(bad.File);
    testing::internal::CaptureStderr();
    try {
        webp::Decode(file);
        ADD_FAILURE() << "decoded";
    } catch (const webp::Error& error) {
        EXPECT_TRUE(IsOfKind(error, bad.Expected)) << error.what();
        EXPECT_NE(std::string(error.what()).find(bad.Says), std::string::npos) << error.what();
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    if (bad.FromHeaders) {
        EXPECT_THROW(webp::ReadHeaders(file), webp::Error);
    } else {
        EXPECT_NO_THROW(webp::ReadHeaders(file));
    }
}

INSTANTIATE_TEST_SUITE_P(Files, WebpBadFile, testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::to_string(info.index); });

const char* const kCutFixtures[] = {"pillow-lossy.webp", "pillow-lossless.webp",
                                    "cwebp-lossy-alpha.webp", "pillow-lossless-alpha-exact.webp",
                                    "webpmux-icc-exif-xmp.webp"};

// Cut anywhere past its RIFF header, a file is refused as cut short: its container says how long
// it is.
TEST(WebpCutShort, IsRefusedWhereverItEnds) {
    for (const char* name : kCutFixtures) {
        const Bytes whole = Fixture(name);
        for (std::size_t size = 12; size < whole.size(); ++size) {
            SCOPED_TRACE(std::string(name) + " cut to " + std::to_string(size) + " bytes");
            EXPECT_THROW(webp::Decode(std::span(whole).first(size)), webp::ETruncated);
        }
    }
}

// Sizes made to agree with a cut inside the picture's or the alpha's data, so that only the
// library can tell: it refuses, or (where the bytes cut were never needed) decodes the whole
// picture. It never gives back what it decoded before the data ran out, nor reads on into the
// chunks after the picture's.
TEST(WebpCutShort, InsideThePictureWithTheSizesMadeToAgreeIsRefused) {
    for (const char* name : kCutFixtures) {
        const Bytes whole = Fixture(name);
        const webp::Image expected = webp::Decode(whole);
        const std::vector<webp_files::Chunk> chunks = webp_files::ChunksOf(whole);
        int refused = 0;
        int cuts = 0;
        for (std::size_t c = 0; c < chunks.size(); ++c) {
            const std::string& tag = chunks[c].Tag;
            if (tag != "VP8 " && tag != "VP8L" && tag != "ALPH") {
                continue;
            }
            for (std::size_t size = 0; size < chunks[c].Payload.size(); ++size, ++cuts) {
                SCOPED_TRACE(std::string(name) + ": " + tag + " cut to " + std::to_string(size));
                auto cut = chunks;
                cut[c].Payload.resize(size);
                try {
                    const webp::Image image = webp::Decode(webp_files::Assemble(cut));
                    EXPECT_TRUE(image.Pixels == expected.Pixels);
                    EXPECT_EQ(image.HasAlpha, expected.HasAlpha);
                } catch (const webp::Error&) {
                    ++refused;
                }
            }
        }
        EXPECT_GT(refused, cuts * 9 / 10) << name;
    }
}

TEST(WebpCap, APictureOverTheCapIsRefusedFromItsFirstBytesAndNeverAllocated) {
    for (const char* name : {"bad/canvas-20000x20000.webp", "bad/canvas-16384x16384.webp"}) {
        const Bytes file = Fixture(name);
        const auto start = std::span(file).first(webp::HeadersBytesOf(file));
        EXPECT_LT(start.size(), 100u) << name;
        EXPECT_THROW(webp::ReadHeaders(start), webp::Error) << name;
        largest_allocation::Reset();
        EXPECT_THROW(webp::Decode(file), webp::Error) << name;
        EXPECT_LT(largest_allocation::Bytes(), std::size_t{1} << 16) << name;
    }
}

TEST(WebpCap, TheCallersCapHoldsAsWell) {
    for (const char* name : {"pillow-lossless.webp", "pillow-lossy-alpha.webp"}) {
        const Bytes file = Fixture(name);
        EXPECT_THROW(webp::ReadHeaders(file, 33 * 21 - 1), webp::EUnsupported);
        largest_allocation::Reset();
        EXPECT_THROW(webp::Decode(file, 33 * 21 - 1), webp::EUnsupported);
        EXPECT_LT(largest_allocation::Bytes(), std::size_t{33 * 21 * 3});
        EXPECT_EQ(webp::Decode(file, 33 * 21).Width, 33u);
    }
}

struct PatchCase {
    const char* Name;
    const char* Fixture;
    std::size_t At;
    std::vector<std::uint8_t> Bytes;  // written over the fixture's from At
    const char* Says;
};

void PrintTo(const PatchCase& patch, std::ostream* out) {
    *out << patch.Name;
}

// pillow-icc.webp: VP8X (at 12), ICCP (at 30, 596 bytes), VP8L (at 626). pillow-lossy.webp: VP8
// at 12, its frame tag at 20 and start code at 23.
const PatchCase kPatches[] = {
    {"ContainerTooSmall", "pillow-lossy.webp", 4, {11, 0, 0, 0}, "gives a size of 11 bytes"},
    {"ExtendedHeaderOfNineBytes", "pillow-icc.webp", 16, {9}, "(VP8X) has 9 bytes instead of 10"},
    {"ChunkPastTheContainer",
     "pillow-icc.webp",
     34,
     {0xFF, 0xFF, 0, 0},
     "chunk 'ICCP' at byte 30 runs past the end"},
    {"NoKeyFrame", "pillow-lossy.webp", 20, {0x51}, "does not start with a key frame"},
    {"NoStartCode", "pillow-lossy.webp", 23, {0x9D, 0x02}, "(VP8) has no start code"},
    {"NoLosslessSignature", "pillow-icc.webp", 634, {0x2E}, "(VP8L) has no signature"},
};

class WebpPatchedHeader : public testing::TestWithParam<PatchCase> {};

// What the chunks themselves show to be wrong, before the library is called.
TEST_P(WebpPatchedHeader, IsRefusedAsMalformed) {
    const PatchCase& patch = GetParam();
    Bytes file = Fixture(patch.Fixture);
    std::copy(patch.Bytes.begin(), patch.Bytes.end(), file.begin() + patch.At);
    try {
        webp::ReadHeaders(file);
        ADD_FAILURE() << "read";
    } catch (const webp::EMalformed& error) {
        EXPECT_NE(std::string(error.what()).find(patch.Says), std::string::npos) << error.what();
    }
    EXPECT_THROW(webp::Decode(file), webp::EMalformed);
}

INSTANTIATE_TEST_SUITE_P(Cases, WebpPatchedHeader, testing::ValuesIn(kPatches),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(WebpPictureHeader, ThatTheChunkCannotHoldIsRefused) {
    const Bytes file = webp_files::Assemble({{"VP8 ", {0xF0, 0x08, 0x00, 0x9D}}});
    try {
        webp::ReadHeaders(file);
        ADD_FAILURE() << "read";
    } catch (const webp::EMalformed& error) {
        EXPECT_STREQ(error.what(),
                     "The WebP file's picture chunk 'VP8 ' is too short to hold its header.");
    }
}

// A profile longer than the first bytes read: the headers ask for as many more as they need, and
// an animation for the whole file, whose frames are counted.
TEST(WebpHeadersBytes, GoAsFarAsThePicturesHeaderOrTheAnimationsEnd) {
    auto chunks = webp_files::ChunksOf(Fixture("pillow-icc.webp"));
    chunks[1].Payload.resize(200000, 0x5A);
    const Bytes file = webp_files::Assemble(chunks);
    const std::size_t pictureHeaderEnd = 12 + 18 + 8 + 200000 + 8 + 5;  // VP8X ICCP VP8L
    const auto first = std::span(file).first(webp::kHeadersBytes);
    EXPECT_EQ(webp::HeadersBytesOf(first), 12 + 18 + 8 + 200000 + 8);
    EXPECT_THROW(webp::ReadHeaders(first), webp::ETruncated);
    EXPECT_EQ(webp::HeadersBytesOf(file), pictureHeaderEnd);
    EXPECT_EQ(webp::ReadHeaders(std::span(file).first(pictureHeaderEnd)).Width, 33u);

    const Bytes animation = Fixture("bad/pillow-animated-3.webp");
    EXPECT_EQ(webp::HeadersBytesOf(std::span(animation).first(40)), animation.size());
}

}  // namespace
