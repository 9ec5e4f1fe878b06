/*
 * Checks how icons and metafiles are measured from their bytes, and with which message a malformed
 * file is refused. Two kinds of case drive four parameterized suites: a size case pairs a fixture
 * with the width and height expected of it, a refused case pairs one with the end of the
 * exception's message. The fixtures are built in memory, and most of the refused ones start as a
 * whole file in which one field is overwritten or the tail cut, so that measuring gets as far as
 * the check under test. The measuring functions are given bytes and no file name, so the format
 * has to show in the content.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "platform/graphics/IconFormat.h"
#include "platform/graphics/MetafileFormat.h"
#include "support/Exceptions.h"
#include "support/LittleEndian.h"
#include "tests/support/FixtureFiles.h"

namespace {

struct SizeCase {
    const char* name;
    // A function rather than the bytes themselves, so the fixture is built inside the running test
    // and not while the cases are being registered.
    std::function<std::vector<std::uint8_t>()> file;
    std::int32_t width;
    std::int32_t height;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. Without it a failing case would be printed as raw bytes, as the struct has no stream
// operator.
void PrintTo(const SizeCase& c, std::ostream* out) {
    *out << c.name;
}

// Gives the tests of both size suites their case's name in place of an index. GoogleTest accepts
// letters, digits and underscores here and wants the names within a suite to differ.
std::string CaseName(const ::testing::TestParamInfo<SizeCase>& info) {
    return info.param.name;
}

class IconSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(IconSize, IsTheFirstImagesSize) {
    const PictureSize size = MeasureIcon(GetParam().file());
    EXPECT_EQ(size.Width, GetParam().width);
    EXPECT_EQ(size.Height, GetParam().height);
}

INSTANTIATE_TEST_SUITE_P(Cases, IconSize,
                         ::testing::Values(SizeCase{"Square16",
                                                    [] {
                                                        // The numbers are width, height and the length of
                                                        // the image's data in bytes.
                                                        return IconFile({{16, 16, 40}});
                                                    },
                                                    16, 16},
                                           SizeCase{"Oblong48By32",
                                                    [] {
                                                        return IconFile({{48, 32, 40}});
                                                    },
                                                    48, 32},
                                           SizeCase{"ZeroMeans256",
                                                    [] {
                                                        // The directory keeps each side in one byte, which
                                                        // cannot hold 256, so a stored 0 stands for it.
                                                        return IconFile({{0, 0, 40}});
                                                    },
                                                    256, 256},
                                           SizeCase{
                                               "FirstOfSeveral",
                                               [] {
                                                   // The second image has more data, yet the first in
                                                   // directory order decides the size.
                                                   return IconFile({{32, 32, 10}, {16, 16, 20}});
                                               },
                                               32, 32},
                                           SizeCase{"TrailingBytesAllowed",
                                                    [] {
                                                        auto file = IconFile({{24, 24, 8}});
                                                        // Five zero bytes that no directory entry refers to;
                                                        // they must not count as damage.
                                                        file.resize(file.size() + 5);
                                                        return file;
                                                    },
                                                    24, 24}),
                         CaseName);

// A file that must be refused. The test puts "Invalid icon: " or "Invalid metafile: " before the
// reason and compares the whole message, so a refusal by some other check fails the test too.
struct RefusedCase {
    const char* name;
    std::function<std::vector<std::uint8_t>()> file;
    const char* reason;  // the end of the message
};

void PrintTo(const RefusedCase& c, std::ostream* out) {
    *out << c.name;
}

std::string RefusedName(const ::testing::TestParamInfo<RefusedCase>& info) {
    return info.param.name;
}

// Sets a little-endian 16- or 32-bit field of a fixture.
std::vector<std::uint8_t> With(std::vector<std::uint8_t> file, std::size_t at, std::uint32_t value,
                               int bytes) {
    // A wrong offset in a case would otherwise write past the vector. The exception is not an
    // EInvalidGraphic, so the refusal tests let it through and GoogleTest reports the case as
    // failed.
    if (at + static_cast<std::size_t>(bytes) > file.size()) {
        throw std::out_of_range("the field lies past the end of the fixture");
    }
    // Widths other than 2 are written as 32 bits, though the check above goes by the width passed
    // in; pass 2 or 4.
    if (bytes == 2) {
        little_endian::Put16(file, at, static_cast<std::uint16_t>(value));
    } else {
        little_endian::Put32(file, at, value);
    }
    return file;
}

class IconRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(IconRefused, WithEInvalidGraphicGivingTheReason) {
    try {
        MeasureIcon(GetParam().file());
        // FAIL records the failure and returns from the test, so the handler below sees nothing
        // but exceptions from the measuring or the fixture.
        FAIL() << "no exception";
    } catch (const EInvalidGraphic& error) {
        EXPECT_EQ(error.Message(), std::string("Invalid icon: ") + GetParam().reason);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IconRefused,
    ::testing::Values(
        RefusedCase{"Empty", [] { return std::vector<std::uint8_t>(); },
                    "the file is too short for an icon directory"},
        RefusedCase{"ShorterThanTheDirectory",
                    [] {
                        // Five bytes, one short of the six that hold the reserved word, the type
                        // and the image count.
                        return std::vector<std::uint8_t>{0, 0, 1, 0, 1};
                    },
                    "the file is too short for an icon directory"},
        RefusedCase{"ReservedWordNotZero", [] { return With(IconFile({{}}), 0, 1, 2); },
                    "the file does not start with an icon directory"},
        RefusedCase{"CursorType", [] { return With(IconFile({{}}), 2, 2, 2); },
                    "the file does not start with an icon directory"},
        RefusedCase{"NoImages", [] { return With(IconFile({{}}), 4, 0, 2); },
                    "the directory holds no image"},
        RefusedCase{"DirectoryPastTheEnd",
                    [] {
                        // Nine entries of 16 bytes after the 6-byte start would end at byte 150,
                        // while the file has 6 + 16 + 8 = 30 bytes.
                        return With(IconFile({{16, 16, 8}}), 4, 9, 2);
                    },
                    "the directory runs past the end of the file"},
        RefusedCase{"ImageDataPastTheEnd",
                    [] {
                        // Entries start at byte 6 and keep their data length at offset 8. The data
                        // is the last 40 bytes of the file, so a length of 41 reaches one byte too
                        // far.
                        return With(IconFile({{16, 16, 40}}), 6 + 8, 41, 4);
                    },
                    "an image lies outside the file"},
        RefusedCase{"ImageOffsetPastTheEnd",
                    [] {
                        // The data offset is at 12 within the entry. Added in 32 bits, 0xFFFFFFF0
                        // + 40 wraps round to 24, which lies inside the file, so this case catches
                        // a bounds check that overflows.
                        return With(IconFile({{16, 16, 40}}), 6 + 12, 0xFFFFFFF0, 4);
                    },
                    "an image lies outside the file"},
        RefusedCase{"ImageInsideTheDirectory",
                    [] {
                        // Bytes 2 to 5 are inside the file but belong to the directory, so
                        // comparing with the file's end alone would let this through.
                        return With(IconFile({{16, 16, 4}}), 6 + 12, 2, 4);
                    },
                    "an image lies outside the file"},
        RefusedCase{"ImageWithoutData",
                    [] {
                        // A length of zero stays within the file's bounds, hence a check and a
                        // message of its own.
                        return With(IconFile({{16, 16, 40}}), 6 + 8, 0, 4);
                    },
                    "an image has no data"},
        RefusedCase{"SecondImagePastTheEnd",
                    [] {
                        // The second entry starts at 6 + 16 = 22. The first image is sound and
                        // would give a size, so this shows that the later entries are checked as
                        // well.
                        return With(IconFile({{16, 16, 8}, {16, 16, 8}}), 22 + 8, 9, 4);
                    },
                    "an image lies outside the file"},
        RefusedCase{"BitmapFile",
                    [] {
                        ByteWriter file;
                        // The letters fill the word that has to be zero in an icon, so the file is
                        // refused at its first two bytes.
                        file.U8('B').U8('M').U32(70).U32(0).U32(54).Zeros(16);
                        return file.Bytes();
                    },
                    "the file does not start with an icon directory"}),
    RefusedName);

class MetafileSize : public ::testing::TestWithParam<SizeCase> {};

// A placeable WMF is measured as box side * 96 / units per inch, an EMF as frame side * 96 / 2540,
// since its frame is in hundredths of a millimetre.
TEST_P(MetafileSize, IsMeasuredAt96PixelsPerInch) {
    const PictureSize size = MeasureMetafile(GetParam().file());
    EXPECT_EQ(size.Width, GetParam().width);
    EXPECT_EQ(size.Height, GetParam().height);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MetafileSize,
    ::testing::Values(SizeCase{"WmfTwoInchesByOne",
                               [] {
                                   // Left, top, right, bottom and units per inch: 2880 / 1440 is
                                   // two inches, or 192 pixels, and 1440 / 1440 is one, or 96.
                                   return WmfFile({0, 0, 2880, 1440, 1440});
                               },
                               192, 96},
                      SizeCase{"WmfOffsetBox",
                               [] {
                                   // The size comes from differences, not from the right and
                                   // bottom edges: 1540 - 100 = 1440 and 920 - 200 = 720 units.
                                   return WmfFile({100, 200, 1540, 920, 1440});
                               },
                               96, 48},
                      SizeCase{"WmfNegativeCoordinates",
                               [] {
                                   return WmfFile({-720, -720, 720, 720, 1440});
                               },
                               96, 96},
                      SizeCase{"WmfReversedBox",
                               [] {
                                   // Right and bottom lie before left and top; the differences of
                                   // -1440 have to count by their magnitude.
                                   return WmfFile({1440, 1440, 0, 0, 1440});
                               },
                               96, 96},
                      SizeCase{"WmfRoundsToNearest",
                               [] {
                                   // The height is 999 * 96 / 1000 = 95.904, which cutting off the
                                   // fraction would turn into 95.
                                   return WmfFile({0, 0, 1000, 999, 1000});
                               },
                               96, 96},
                      SizeCase{"WmfRoundsDown",
                               [] {
                                   // The width is 1001 * 96 / 2000 = 48.048, so rounding up would
                                   // be wrong here. A box without height is measured as 0 and not
                                   // refused.
                                   return WmfFile({0, 0, 1001, 0, 2000});
                               },
                               48, 0},
                      SizeCase{"WmfLargest",
                               [] {
                                   // The widest box 16-bit coordinates allow: 65535 units at one
                                   // per inch give 65535 * 96 = 6291360. The difference itself no
                                   // longer fits a signed 16-bit number.
                                   return WmfFile({-32768, 0, 32767, 1, 1});
                               },
                               6291360, 96},
                      SizeCase{"EmfFrameOfOneInch",
                               [] {
                                   return EmfFile({0, 0, 10, 10}, {0, 0, 2540, 2540});
                               },
                               96, 96},
                      SizeCase{"EmfFrameNotBounds",
                               [] {
                                   // The first rectangle is the bounds and the second the frame.
                                   // The frame is 5080 by 1270, two inches by a half, and the
                                   // bounds must have no influence.
                                   return EmfFile({0, 0, 999, 999}, {1000, 0, 6080, 1270});
                               },
                               192, 48},
                      SizeCase{
                          "EmfHugeFrame",
                          [] {
                              // The frame is 4294967295 wide, too much for a signed 32-bit
                              // difference, and the product with 96 needs 64 bits. Divided by 2540
                              // it is 162329472.57, rounded up. The lowest value is written as a
                              // subtraction because 2147483648 does not fit an int literal.
                              return EmfFile({0, 0, 1, 1}, {-2147483647 - 1, 0, 2147483647, 0});
                          },
                          162329473, 0}),
    CaseName);

class MetafileRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(MetafileRefused, WithEInvalidGraphicGivingTheReason) {
    try {
        MeasureMetafile(GetParam().file());
        FAIL() << "no exception";
    } catch (const EInvalidGraphic& error) {
        EXPECT_EQ(error.Message(), std::string("Invalid metafile: ") + GetParam().reason);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MetafileRefused,
    ::testing::Values(
        RefusedCase{"Empty", [] { return std::vector<std::uint8_t>(); },
                    "the file is neither a placeable WMF nor an EMF"},
        RefusedCase{"WmfWithoutPlaceableHeader",
                    [] {
                        auto file = WmfFile({});
                        // Drops the 22 bytes of the placeable header. What remains begins with the
                        // standard WMF header, which holds no box to measure.
                        return std::vector<std::uint8_t>(file.begin() + 22, file.end());
                    },
                    "the file is neither a placeable WMF nor an EMF"},
        RefusedCase{"WmfWrongChecksum", [] { return With(WmfFile({}), 20, 0x1234, 2); },
                    "the placeable header's checksum is wrong"},
        RefusedCase{"WmfZeroUnitsPerInch",
                    [] {
                        // Zero would be the divisor when the box is turned into pixels, so it has
                        // to be refused before that.
                        auto file = WmfFile({0, 0, 100, 100, 0});
                        return file;
                    },
                    "the units per inch are zero"},
        RefusedCase{"WmfCutAfterPlaceableHeader",
                    [] {
                        auto file = WmfFile({});
                        // Leaves the 22 bytes of the placeable header and 8 of the 18 of the
                        // standard header.
                        file.resize(30);
                        return file;
                    },
                    "the file is too short for a placeable metafile"},
        RefusedCase{"WmfWrongStandardHeader", [] { return With(WmfFile({}), 24, 7, 2); },
                    "the metafile header after the placeable header is missing"},
        RefusedCase{"EmfTooShort",
                    [] {
                        auto file = EmfFile({}, {0, 0, 100, 100});
                        // One byte less than the 88 of the smallest EMF header.
                        file.resize(87);
                        return file;
                    },
                    "the file is too short for an enhanced metafile header"},
        RefusedCase{"EmfWithoutSignature",
                    [] {
                        // The signature field at byte 40 is filled with four spaces in place of
                        // the " EMF" mark.
                        return With(EmfFile({}, {0, 0, 100, 100}), 40, 0x20202020, 4);
                    },
                    "the enhanced metafile signature is missing"},
        RefusedCase{"EmfHeaderLargerThanFile",
                    [] {
                        // The header's own size is at byte 4. This one claims more bytes than the
                        // file has, and the next case fewer than the 88 a header needs.
                        return With(EmfFile({}, {0, 0, 100, 100}), 4, 4096, 4);
                    },
                    "the enhanced metafile header has a wrong size"},
        RefusedCase{"EmfHeaderTooSmall",
                    [] {
                        return With(EmfFile({}, {0, 0, 100, 100}), 4, 80, 4);
                    },
                    "the enhanced metafile header has a wrong size"},
        RefusedCase{"IconFile", [] { return IconFile({{}}); },
                    "the file is neither a placeable WMF nor an EMF"}),
    RefusedName);

}  // namespace
