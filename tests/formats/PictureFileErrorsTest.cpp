// A picture that cannot be read is reported with its file's name, and the kind of fault stays
// what the codec found, so callers can still tell a cut-short file from a malformed one.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "formats/PictureFile.h"
#include "formats/bmp/BmpErrors.h"
#include "formats/bmp/BmpFormat.h"
#include "formats/gif/GifErrors.h"
#include "formats/jpeg/JpegErrors.h"
#include "formats/jpeg/JpegFormat.h"
#include "formats/png/PngErrors.h"
#include "formats/png/PngFormat.h"
#include "support/Exceptions.h"

namespace formats {
namespace {

// Feeds damaged, mismatched and foreign files to LoadPicture, ReadPictureFile and SizeOf, and
// checks both the type of the exception and the text it carries. The BMP, JPEG and GIF suites
// share one pattern: a row pairs a file with a predicate, the test body loads the file, catches
// the reader's base error and hands it to the predicate. Two plain tests cover a PNG file, a file
// of no picture format, and a BMP file opened as a PNG one. Every path is built on the
// TORVELLE_TEST_DATA folder.
struct FaultCase {
    const char* Name;
    // Relative to the test data root, so that rows can draw on several folders; the JPEG and GIF
    // rows are relative to their own bad folder instead.
    const char* File;
    // Asks about the dynamic type behind the base reference. The rows return the pointer from a
    // dynamic_cast, which converts to true when the type matches and to false when it is null.
    std::function<bool(const bmp::Error&)> IsExpectedKind;
};

// GoogleTest finds this overload through the argument's namespace and prints the case by name;
// without it a failure would show the raw bytes of the struct.
void PrintTo(const FaultCase& value, std::ostream* out) {
    *out << value.Name;
}

class PictureFileFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(PictureFileFault, KeepsItsKindWithTheFileName) {
    // The macro is a string literal, joined to "/" by the compiler; the std::string around it is
    // what lets a const char* be appended.
    const std::string path = std::string(TORVELLE_TEST_DATA "/") + GetParam().File;
    try {
        LoadPicture(path);
        // Reached when nothing was thrown. An exception of an unrelated type passes the handler
        // below and GoogleTest reports it as a failure too.
        FAIL() << "no error";
    } catch (const bmp::Error& error) {
        // Catching by reference keeps the dynamic type. A rethrow that added the file name but
        // threw a plain bmp::Error would be caught here and then fail this check.
        EXPECT_TRUE(GetParam().IsExpectedKind(error)) << error.what();
        // With a start position of 0, rfind can match at the very beginning or not at all, so this
        // is a "starts with" test. The codec's own words after the prefix are left open.
        EXPECT_EQ(std::string(error.what()).rfind("Cannot read picture " + path + ": ", 0), 0u)
            << error.what();
    }
}

// The last argument turns Name into the end of the test's name, as in
// Faults/PictureFileFault.KeepsItsKindWithTheFileName/CutShort, so names must be unique and hold
// nothing but letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Faults, PictureFileFault,
    ::testing::Values(
        FaultCase{"CutShort", "cli/truncated-square.bmp",
                  [](const bmp::Error& e) { return dynamic_cast<const bmp::ETruncated*>(&e); }},
        FaultCase{"Malformed", "bmp/bad/badplanes.bmp",
                  [](const bmp::Error& e) { return dynamic_cast<const bmp::EMalformed*>(&e); }},
        FaultCase{"Unsupported", "bmp/questionable/rgba64.bmp",
                  [](const bmp::Error& e) { return dynamic_cast<const bmp::EUnsupported*>(&e); }}),
    [](const auto& info) { return std::string(info.param.Name); });

// The PNG reader's errors and the table's own refusal are named the same way.
TEST(PictureFileFault, EveryReaderNamesTheFileAndKeepsItsKind) {
    const std::string truncated = TORVELLE_TEST_DATA "/png/bad/truncated.png";
    try {
        LoadPicture(truncated);
        // ADD_FAILURE lets the test go on to the second file, where FAIL would return from it.
        ADD_FAILURE() << "no error";
    } catch (const png::Error& error) {
        EXPECT_EQ(std::string(error.what()).rfind("Cannot read picture " + truncated + ": ", 0), 0u)
            << error.what();
    }
    // A Python script stands for content that no format recognises. No codec is involved, so the
    // error is EInvalidGraphic and its whole message is compared, not just the prefix.
    const std::string stranger = TORVELLE_TEST_DATA "/png/make_fixtures.py";
    try {
        LoadPicture(stranger);
        ADD_FAILURE() << "no error";
    } catch (const EInvalidGraphic& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Cannot read picture " + stranger +
                      ": This is neither a BMP, a PNG, a JPEG, a WebP, a GIF nor a TIFF file.");
    }
}

// A caller that knows the format a file must be of (the window, from its extension) has one of
// another refused from its content, before any pixel is decoded.
TEST(PictureFileOfAFormat, OfAnotherFormatIsRefusedNamingBoth) {
    const std::string bmp = TORVELLE_TEST_DATA "/cli/pal4-12.bmp";
    // One text serves both calls below: reading the file and asking for its size must refuse it in
    // the same words.
    const std::string refusal =
        "Cannot read picture " + bmp + ": This is a BMP file, not a PNG file.";
    try {
        ReadPictureFile(bmp, PngFormat());
        ADD_FAILURE() << "no error";
    } catch (const EInvalidGraphic& error) {
        EXPECT_EQ(error.what(), refusal);
    }
    try {
        SizeOf(bmp, PngFormat());
        ADD_FAILURE() << "no error";
    } catch (const EInvalidGraphic& error) {
        EXPECT_EQ(error.what(), refusal);
    }
    // The same file is accepted when the format asked for is the right one. Formats are compared
    // by address, so BmpFormat() has to return the same object on each call.
    EXPECT_EQ(ReadPictureFile(bmp, BmpFormat()).Format, &BmpFormat());
    const std::string jpeg = TORVELLE_TEST_DATA "/jpeg/pillow-420.jpg";
    // The sides differ, 33 by 21, so a swapped width and height would show.
    EXPECT_EQ(SizeOf(jpeg, JpegFormat()).Width, 33u);
    EXPECT_EQ(SizeOf(jpeg, JpegFormat()).Height, 21u);
}

struct JpegFaultCase {
    const char* Name;
    const char* File;
    std::function<bool(const jpeg::Error&)> IsExpectedKind;
};

void PrintTo(const JpegFaultCase& value, std::ostream* out) {
    *out << value.Name;
}

// A suite has one parameter type, and the predicate here takes a jpeg::Error, hence a fixture
// apart from the BMP one.
class JpegFileFault : public ::testing::TestWithParam<JpegFaultCase> {};

TEST_P(JpegFileFault, KeepsItsKindWithTheFileName) {
    const std::string path = std::string(TORVELLE_TEST_DATA "/jpeg/bad/") + GetParam().File;
    try {
        LoadPicture(path);
        FAIL() << "no error";
    } catch (const jpeg::Error& error) {
        // The message is streamed so that a wrong kind can be told from the output, where the
        // predicate alone would show just false.
        EXPECT_TRUE(GetParam().IsExpectedKind(error)) << error.what();
        EXPECT_EQ(std::string(error.what()).rfind("Cannot read picture " + path + ": ", 0), 0u)
            << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, JpegFileFault,
    ::testing::Values(JpegFaultCase{"CutShort", "truncated.jpg",
                                    [](const jpeg::Error& e) {
                                        return dynamic_cast<const jpeg::ETruncated*>(&e);
                                    }},
                      JpegFaultCase{"Malformed", "restart-marker-in-scan.jpg",
                                    [](const jpeg::Error& e) {
                                        return dynamic_cast<const jpeg::EMalformed*>(&e);
                                    }},
                      JpegFaultCase{"Unsupported", "pillow-cmyk.jpg",
                                    [](const jpeg::Error& e) {
                                        // An intact file can belong here as well: this kind stands
                                        // for content the reader does not take, as opposed to
                                        // content that is cut or broken.
                                        return dynamic_cast<const jpeg::EUnsupported*>(&e);
                                    }}),
    [](const auto& info) { return std::string(info.param.Name); });

struct GifFaultCase {
    const char* Name;
    const char* File;
    std::function<bool(const gif::Error&)> IsExpectedKind;
};

void PrintTo(const GifFaultCase& value, std::ostream* out) {
    *out << value.Name;
}

class GifFileFault : public ::testing::TestWithParam<GifFaultCase> {};

TEST_P(GifFileFault, KeepsItsKindWithTheFileName) {
    const std::string path = std::string(TORVELLE_TEST_DATA "/gif/bad/") + GetParam().File;
    try {
        LoadPicture(path);
        FAIL() << "no error";
    } catch (const gif::Error& error) {
        // The handler has already established that the GIF reader's error family survived the
        // added file name; the predicate narrows it to the one kind the row expects.
        EXPECT_TRUE(GetParam().IsExpectedKind(error)) << error.what();
        EXPECT_EQ(std::string(error.what()).rfind("Cannot read picture " + path + ": ", 0), 0u)
            << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, GifFileFault,
    ::testing::Values(
        GifFaultCase{"CutShort", "truncated.gif",
                     [](const gif::Error& e) { return dynamic_cast<const gif::ETruncated*>(&e); }},
        GifFaultCase{"Malformed", "lzw-code-size-12.gif",
                     [](const gif::Error& e) { return dynamic_cast<const gif::EMalformed*>(&e); }},
        GifFaultCase{
            "Unsupported", "pillow-animated-3-frames.gif",
            [](const gif::Error& e) { return dynamic_cast<const gif::EUnsupported*>(&e); }}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace formats
