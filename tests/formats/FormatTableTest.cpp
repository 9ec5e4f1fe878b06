// The format table: each entry knows its own files by their content and no other entry's, reads
// their headers as its decoder reads them, and an output name's extension picks its entry.
#include "formats/FormatTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/PictureFile.h"
#include "formats/StoredPicture.h"
#include "formats/bmp/BmpFileRows.h"
#include "formats/bmp/BmpFormat.h"
#include "formats/bmp/BmpImage.h"
#include "formats/gif/GifFormat.h"
#include "formats/jpeg/JpegFormat.h"
#include "formats/png/PngFormat.h"
#include "formats/tiff/TiffFormat.h"
#include "formats/webp/WebpFormat.h"
#include "support/Exceptions.h"
#include "tests/bmp/BmpTestFiles.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TiffSamples.h"

namespace formats {
namespace {

namespace fs = std::filesystem;

struct Fixture {
    std::string Path;
    std::string Format;  // the entry's name
};

void PrintTo(const Fixture& fixture, std::ostream* out) {
    *out << fixture.Path;
}

// The files of `folder` ending in `extension`, sorted.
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

// Every readable test picture of each format, square or not, compressed or not (TIFF: one of each
// kind of layout).
std::vector<Fixture> Fixtures() {
    std::vector<Fixture> fixtures;
    for (const std::string& name : bmp::testing::BmpFilesIn("good")) {
        fixtures.push_back({(bmp::testing::DataDir() / "good" / name).string(), "bmp"});
    }
    for (const std::string& name : FilesIn(TORVELLE_TEST_DATA "/png", ".png")) {
        fixtures.push_back({name, "png"});
    }
    for (const std::string& name : FilesIn(TORVELLE_TEST_DATA "/jpeg", ".jpg")) {
        fixtures.push_back({name, "jpeg"});
    }
    for (const std::string& name : FilesIn(TORVELLE_TEST_DATA "/webp", ".webp")) {
        fixtures.push_back({name, "webp"});
    }
    for (const std::string& name : FilesIn(TORVELLE_TEST_DATA "/gif", ".gif")) {
        fixtures.push_back({name, "gif"});
    }
    for (const std::string& name : TiffSamples()) {
        fixtures.push_back({name, "tiff"});
    }
    return fixtures;
}

std::string CaseName(const Fixture& fixture) {
    return fixture.Format + "_" + bmp::testing::CaseName(fs::path(fixture.Path).filename());
}

class FormatOfFixture : public ::testing::TestWithParam<Fixture> {};

TEST_P(FormatOfFixture, IsItsOwnEntryAndNoOther) {
    const std::vector<std::uint8_t> bytes = ReadBytes(GetParam().Path);
    const PictureFormat& format = FormatOfContent(bytes);
    EXPECT_EQ(format.Name(), GetParam().Format);
    for (const PictureFormat* other : Formats()) {
        EXPECT_EQ(other->Sniff(bytes), other == &format) << other->Name();
    }
}

// The headers alone say the size the decoder finds, and whether the pixels lie in plain rows.
TEST_P(FormatOfFixture, HeadersTellTheDecodedSize) {
    const std::vector<std::uint8_t> bytes = ReadBytes(GetParam().Path);
    const PictureFormat& format = FormatOfContent(bytes);
    const std::size_t headersBytes = std::min(bytes.size(), format.HeadersBytes());
    const PictureHeaders fromStart =
        format.ReadHeaders(std::span<const std::uint8_t>(bytes).first(headersBytes));
    const PictureHeaders headers = format.ReadHeaders(bytes);
    const std::unique_ptr<StoredPicture> picture = format.Decode(bytes, headers);
    EXPECT_EQ(fromStart.Width, picture->Width());
    EXPECT_EQ(fromStart.Height, picture->Height());
    EXPECT_EQ(headers.Width, picture->Width());
    EXPECT_EQ(headers.Height, picture->Height());
    const bool plainRows =
        format.Name() == "bmp" && bmp::HasPlainRows(bmp::Decode(bytes).LoadedCompression);
    EXPECT_EQ(headers.PlainRows, plainRows);
}

INSTANTIATE_TEST_SUITE_P(Files, FormatOfFixture, ::testing::ValuesIn(Fixtures()),
                         [](const auto& info) { return CaseName(info.param); });

TEST(FormatTable, ContentNoEntryKnowsIsRefusedWithTheFormatsNamed) {
    const std::vector<std::vector<std::uint8_t>> strangers = {
        {},
        {'B'},
        {'G', 'I', 'F', '8', '8', 'a', 1, 0, 1, 0},  // no GIF version there is
        {'G', 'I', 'F', '8', '9'},
        {0x89, 'P', 'N', 'G'},  // cut inside the signature
        {0xFF, 0xD8},           // a JPEG start-of-image marker with nothing after it
        {0xFF, 0xD9, 0xFF, 0xE0},
        {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'E', 'B'},  // cut inside the RIFF header
        {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'},
        {'I', 'I', 42},     // a TIFF header cut inside its magic number
        {'I', 'M', 42, 0},  // byte orders that disagree
        {'M', 'M', 0, 44},  // neither TIFF's magic number nor BigTIFF's
    };
    for (const auto& bytes : strangers) {
        try {
            FormatOfContent(bytes);
            ADD_FAILURE() << "taken: " << bytes.size() << " bytes";
        } catch (const EInvalidGraphic& error) {
            EXPECT_STREQ(error.what(),
                         "This is neither a BMP, a PNG, a JPEG, a WebP, a GIF nor a TIFF file.");
        }
    }
}

struct NameCase {
    const char* FileName;
    const char* Input;     // the input's format
    const char* Expected;  // the format written
    bool Lossy = false;    // the input's headers say it was stored lossily
};

class FormatForOutputName : public ::testing::TestWithParam<NameCase> {};

// A name may ask for a format that is never written (the caller refuses it); with no extension
// of a format, a format that is only read, or a file stored lossily, gives way to PNG.
TEST_P(FormatForOutputName, ExtensionPicksTheEntryElseTheInputsFormatStays) {
    const PictureFormat* input = FormatNamed(GetParam().Input);
    ASSERT_NE(input, nullptr);
    PictureHeaders headers;
    headers.StoredLossily = GetParam().Lossy;
    EXPECT_EQ(FormatForName(GetParam().FileName, *input, headers).Name(), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Names, FormatForOutputName,
    ::testing::Values(NameCase{"out.png", "bmp", "png"}, NameCase{"out.bmp", "png", "bmp"},
                      NameCase{"OUT.PNG", "bmp", "png"}, NameCase{"Out.Bmp", "png", "bmp"},
                      NameCase{"dir/sub/out.png", "bmp", "png"},
                      NameCase{"picture.png.bmp", "png", "bmp"}, NameCase{"out", "png", "png"},
                      NameCase{"out", "bmp", "bmp"}, NameCase{"out.jpg", "bmp", "jpeg"},
                      NameCase{"OUT.JPEG", "png", "jpeg"}, NameCase{"out.jpe", "jpeg", "jpeg"},
                      NameCase{"out", "jpeg", "png"}, NameCase{"out.txt", "jpeg", "png"},
                      NameCase{"out.bmp", "jpeg", "bmp"}, NameCase{"out.png", "jpeg", "png"},
                      NameCase{"out", "webp", "webp"}, NameCase{"OUT.WEBP", "bmp", "webp"},
                      NameCase{"out.png", "webp", "png"}, NameCase{"out", "webp", "png", true},
                      NameCase{"out.dat", "webp", "png", true},
                      NameCase{"out.webp", "webp", "webp", true},
                      NameCase{"out.bmp", "webp", "bmp", true}, NameCase{"out.gif", "bmp", "gif"},
                      NameCase{"OUT.GIF", "jpeg", "gif"}, NameCase{"out", "gif", "gif"},
                      NameCase{"out.png", "gif", "png"}, NameCase{"out.tiff", "bmp", "tiff"},
                      NameCase{"OUT.TIF", "png", "tiff"}, NameCase{"out", "tiff", "tiff"},
                      NameCase{"out.png", "tiff", "png"}, NameCase{"out.tif.txt", "tiff", "tiff"},
                      NameCase{"out.png.txt", "bmp", "bmp"}, NameCase{"out.", "png", "png"},
                      NameCase{"folder.png/out", "bmp", "bmp"}),
    [](const auto& info) {
        return std::to_string(info.index) + "_" + info.param.Input + "_" +
               bmp::testing::CaseName(info.param.FileName);
    });

TEST(FormatTable, EveryEntryIsFoundByItsNameAlone) {
    ASSERT_EQ(Formats().size(), 6u);
    for (const PictureFormat* format : Formats()) {
        EXPECT_EQ(FormatNamed(format->Name()), format);
        EXPECT_GE(MostHeadersBytes(), format->HeadersBytes());
    }
    EXPECT_EQ(FormatNamed("bmp"), &BmpFormat());
    EXPECT_EQ(FormatNamed("png"), &PngFormat());
    EXPECT_EQ(FormatNamed("jpeg"), &JpegFormat());
    EXPECT_EQ(FormatNamed("webp"), &WebpFormat());
    EXPECT_EQ(FormatNamed("gif"), &GifFormat());
    EXPECT_EQ(FormatNamed("tiff"), &TiffFormat());
    for (const char* unknown : {"", "PNG", "jpg", "tif", "bm", "WebP", "GIF"}) {
        EXPECT_EQ(FormatNamed(unknown), nullptr) << unknown;
    }
}

// Names, titles and extensions are what options, messages and file names show: each its own.
TEST(FormatTable, NamesTitlesAndExtensionsAreDistinct) {
    std::vector<std::string_view> names, extensions;
    for (const PictureFormat* format : Formats()) {
        names.push_back(format->Name());
        EXPECT_FALSE(format->Extensions().empty()) << format->Name();
        for (std::string_view extension : format->Extensions()) {
            EXPECT_EQ(extension.find('.'), std::string_view::npos) << extension;
            extensions.push_back(extension);
        }
    }
    std::sort(names.begin(), names.end());
    std::sort(extensions.begin(), extensions.end());
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
    EXPECT_EQ(std::adjacent_find(extensions.begin(), extensions.end()), extensions.end());
    EXPECT_EQ(BmpFormat().Title(), "BMP");
    EXPECT_EQ(PngFormat().Title(), "PNG");
    EXPECT_EQ(JpegFormat().Title(), "JPEG");
    EXPECT_EQ(WebpFormat().Title(), "WebP");
    EXPECT_EQ(GifFormat().Title(), "GIF");
    EXPECT_EQ(TiffFormat().Title(), "TIFF");
}

// Every shape of the exchange form: what a format given a read-only format's pictures must hold.
std::vector<PixelShape> ExchangeShapes() {
    std::vector<PixelShape> shapes;
    for (int depth : {1, 2, 4, 8, 16}) {
        shapes.push_back({SampleLayout::Gray, depth});
        if (depth <= 8) {
            shapes.push_back({SampleLayout::Palette, depth});
        }
        if (depth >= 8) {
            for (SampleLayout layout :
                 {SampleLayout::GrayAlpha, SampleLayout::Rgb, SampleLayout::Rgba}) {
                shapes.push_back({layout, depth});
            }
        }
    }
    return shapes;
}

TEST(FormatTable, AFormatOnlyReadGivesWayToOneThatWritesEveryShape) {
    for (const PictureFormat* format : Formats()) {
        const PictureFormat& written = FormatWrittenFor(*format);
        if (format->Writes()) {
            EXPECT_EQ(&written, format) << format->Name();
            continue;
        }
        EXPECT_TRUE(written.Writes()) << format->Name();
        for (const PixelShape& shape : ExchangeShapes()) {
            EXPECT_EQ(written.WhyNotHeld(shape), "") << format->Name();
        }
    }
    EXPECT_FALSE(JpegFormat().Writes());
    EXPECT_EQ(&FormatWrittenFor(JpegFormat()), &PngFormat());
}

// What the headers say of the coding decides: a lossy WebP is written as PNG by default, a
// lossless one as WebP, and the formats that do not say keep theirs.
TEST(FormatTable, AFileStoredLossilyGivesWayToPng) {
    for (const auto& [name, written] :
         {std::pair{"webp/pillow-lossy.webp", "png"},
          std::pair{"webp/cwebp-lossy-alpha.webp", "png"},
          std::pair{"webp/pillow-lossless.webp", "webp"}, std::pair{"webp/pillow-icc.webp", "webp"},
          std::pair{"png/rgb8-15.png", "png"}, std::pair{"jpeg/pillow-420.jpg", "png"}}) {
        const PictureFile file = ReadPictureFile(std::string(TORVELLE_TEST_DATA "/") + name);
        EXPECT_EQ(FormatWrittenFor(*file.Format, file.Headers).Name(), written) << name;
    }
    const PictureFile bmp = ReadPictureFile((bmp::testing::DataDir() / "good/rgb24.bmp").string());
    EXPECT_EQ(&FormatWrittenFor(*bmp.Format, bmp.Headers), &BmpFormat());
}

}  // namespace
}  // namespace formats
