/*
 * Checks the picture class from loading to saving against real files in a scratch folder. Loading
 * picks a bitmap, icon or metafile by the name's extension and must leave the old picture and its
 * listener untouched when it fails. Saving goes by what the picture holds and not by the name:
 * icons and metafiles give back their bytes, a PNG or JPEG becomes a PNG. Other tests cover the
 * canvas, copying against taking over a graphic, and the size read from the headers alone. Results
 * are read back through the decoders, so a test compares samples and palettes and not just the
 * absence of an error.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <utility>

#include "formats/PictureFile.h"
#include "formats/StoredPicture.h"
#include "platform/graphics/Graphics.h"
#include "support/Exceptions.h"
#include "tests/graphics/PictureFiles.h"
#include "tests/support/FileBytes.h"
#include "tests/support/FixtureFiles.h"
#include "tests/support/ScratchFolder.h"

using namespace picture_test;

namespace {

// What a load must lead to: the first three name the graphic the picture then holds, the last two
// the exception it throws.
enum class Outcome { Bitmap, Icon, Metafile, OpenError, GraphicError };

struct LoadCase {
    const char* name;
    const char* fileName;
    Content content;
    Outcome outcome;
    // The refused cases leave both sides out; their tests expect the old picture's size instead.
    std::int32_t width = 0;
    std::int32_t height = 0;
};

void PrintTo(const LoadCase& c, std::ostream* out) {
    *out << c.name;
}

// Tests the dynamic type of the graphic. An empty picture gives false, since a dynamic_cast of a
// null pointer is null, and so do the two error outcomes.
bool HoldsKind(const TPicture& picture, Outcome kind) {
    switch (kind) {
        case Outcome::Bitmap:
            return dynamic_cast<TBitmap*>(picture.Graphic()) != nullptr;
        case Outcome::Icon:
            return dynamic_cast<TIcon*>(picture.Graphic()) != nullptr;
        case Outcome::Metafile:
            return dynamic_cast<TMetafile*>(picture.Graphic()) != nullptr;
        default:
            return false;
    }
}

class PictureLoad : public ::testing::TestWithParam<LoadCase> {
  protected:
    // A picture already showing something, as in the window, counting its changes.
    PictureLoad() {
        Make(folder_.File("start.bmp"), Content::Bmp8x6);
        picture_.LoadFromFile(folder_.File("start.bmp"));
        // Set after the first load, so that load is not counted and the tests start from zero.
        picture_.OnChange = [this] { ++changes_; };
    }

    ScratchFolder folder_;
    TPicture picture_;
    int changes_ = 0;
};

TEST_P(PictureLoad, ChoosesTheKindByExtensionOrKeepsThePicture) {
    const LoadCase& c = GetParam();
    // The empty name is passed on as it is; joined to the folder it would become a path and no
    // longer test an empty name.
    const std::string fileName = std::string(c.fileName).empty() ? "" : folder_.File(c.fileName);
    if (!fileName.empty()) {
        Make(fileName, c.content);
    }
    // Kept to show after a refused load that the very same object is still there, not an equal one
    // loaded again.
    TGraphic* const before = picture_.Graphic();
    switch (c.outcome) {
        case Outcome::OpenError:
            EXPECT_THROW(picture_.LoadFromFile(fileName), EFOpenError);
            break;
        case Outcome::GraphicError:
            EXPECT_THROW(picture_.LoadFromFile(fileName), EInvalidGraphic);
            break;
        default:
            picture_.LoadFromFile(fileName);
            EXPECT_TRUE(HoldsKind(picture_, c.outcome));
            EXPECT_EQ(picture_.Width(), c.width);
            EXPECT_EQ(picture_.Height(), c.height);
            // A successful load tells the listener exactly once, even though it replaces a graphic
            // that was already there.
            EXPECT_EQ(changes_, 1);
            // The checks after the switch are for refused loads.
            return;
    }
    // The picture from the constructor, 8 by 6, must have survived, and the listener must not have
    // heard of the attempt.
    EXPECT_EQ(picture_.Graphic(), before);
    EXPECT_EQ(picture_.Width(), 8);
    EXPECT_EQ(picture_.Height(), 6);
    EXPECT_EQ(changes_, 0);
}

// The extension chooses the kind in either case of letters, and the content then has to match it:
// a BMP named .png is refused. WMF and EMF are the exception, as an EMF under a .wmf name loads. A
// missing file or a folder is an open error, while a file that opens with bad content is a graphic
// error. The metafile sizes follow from their boxes: 1440 by 2880 units at 1440 per inch give 96
// by 192 pixels.
INSTANTIATE_TEST_SUITE_P(
    Cases, PictureLoad,
    ::testing::Values(
        LoadCase{"LowerCaseBmp", "a.bmp", Content::Bmp8x6, Outcome::Bitmap, 8, 6},
        LoadCase{"UpperCaseBmp", "A.BMP", Content::Bmp8x6, Outcome::Bitmap, 8, 6},
        LoadCase{"MixedCaseBmp", "a.bMp", Content::Bmp8x6, Outcome::Bitmap, 8, 6},
        LoadCase{"DotsInTheName", "a.b.c.bmp", Content::Bmp8x6, Outcome::Bitmap, 8, 6},
        LoadCase{"CorpusPalette8", "pal8.bmp", Content::CorpusPalette8, Outcome::Bitmap, 127, 64},
        LoadCase{"Icon", "i.ico", Content::Icon32, Outcome::Icon, 32, 32},
        LoadCase{"UpperCaseIcon", "I.ICO", Content::Icon32, Outcome::Icon, 32, 32},
        LoadCase{"Wmf", "m.wmf", Content::Wmf, Outcome::Metafile, 96, 192},
        LoadCase{"UpperCaseWmf", "M.WMF", Content::Wmf, Outcome::Metafile, 96, 192},
        LoadCase{"Emf", "m.emf", Content::Emf, Outcome::Metafile, 96, 48},
        LoadCase{"EmfUnderWmfName", "m.wmf", Content::Emf, Outcome::Metafile, 96, 48},
        LoadCase{"Png", "p.png", Content::PngLogo16, Outcome::Bitmap, 16, 16},
        LoadCase{"UpperCasePng", "P.PNG", Content::PngLogo16, Outcome::Bitmap, 16, 16},
        LoadCase{"Jpeg", "j.jpg", Content::Jpeg33x21, Outcome::Bitmap, 33, 21},
        LoadCase{"UpperCaseJpeg", "J.JPEG", Content::Jpeg33x21, Outcome::Bitmap, 33, 21},
        LoadCase{"JpegUnderJpeName", "j.jpe", Content::Jpeg33x21, Outcome::Bitmap, 33, 21},
        LoadCase{"BmpUnderPngName", "a.png", Content::Bmp8x6, Outcome::GraphicError},
        LoadCase{"PngUnderJpegName", "p.jpg", Content::PngLogo16, Outcome::GraphicError},
        LoadCase{"JpegUnderBmpName", "j.bmp", Content::Jpeg33x21, Outcome::GraphicError},
        LoadCase{"GarbagePng", "g.png", Content::Garbage, Outcome::GraphicError},
        LoadCase{"EmptyJpeg", "e.jpg", Content::Empty, Outcome::GraphicError},
        LoadCase{"MissingPng", "none.png", Content::Nothing, Outcome::OpenError},
        LoadCase{"SixteenBitPng", "d.png", Content::Png16BitGray13, Outcome::GraphicError},
        LoadCase{"VaryingAlphaPng", "v.png", Content::PngRgbaVarying17, Outcome::GraphicError},
        LoadCase{"UnknownExtension", "a.tga", Content::Bmp8x6, Outcome::GraphicError},
        LoadCase{"NoExtension", "bitmap", Content::Bmp8x6, Outcome::GraphicError},
        LoadCase{"TrailingDot", "a.bmp.", Content::Bmp8x6, Outcome::GraphicError},
        LoadCase{"EmptyName", "", Content::Nothing, Outcome::GraphicError},
        LoadCase{"MissingFile", "none.bmp", Content::Nothing, Outcome::OpenError},
        LoadCase{"FolderNamedBmp", "d.bmp", Content::Folder, Outcome::OpenError},
        LoadCase{"GarbageBmp", "g.bmp", Content::Garbage, Outcome::GraphicError},
        LoadCase{"EmptyBmp", "e.bmp", Content::Empty, Outcome::GraphicError},
        LoadCase{"BmpUnderIconName", "b.ico", Content::Bmp8x6, Outcome::GraphicError},
        LoadCase{"IconUnderBmpName", "i.bmp", Content::Icon32, Outcome::GraphicError},
        LoadCase{"IconUnderEmfName", "i.emf", Content::Icon32, Outcome::GraphicError},
        LoadCase{"GarbageIcon", "g.ico", Content::Garbage, Outcome::GraphicError},
        LoadCase{"GarbageWmf", "g.wmf", Content::Garbage, Outcome::GraphicError}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Picture, NamesAnUnknownExtensionInItsMessage) {
    TPicture picture;
    try {
        // The folder does not exist, so an attempt to open the file would end in an open error.
        // The extension has to be judged first, and the message shows it in lower case.
        picture.LoadFromFile("/nowhere/picture.Tga");
        FAIL() << "no exception";
    } catch (const EInvalidGraphic& error) {
        EXPECT_EQ(error.Message(), "Unknown picture file extension (.tga)");
    }
}

// The sizes can be asked for without a graphic and are then zero.
TEST(Picture, IsEmptyAtFirst) {
    TPicture picture;
    EXPECT_EQ(picture.Graphic(), nullptr);
    EXPECT_EQ(picture.Width(), 0);
    EXPECT_EQ(picture.Height(), 0);
}

// Runs for an empty picture and for those kinds that have no pixels to draw on; both get the same
// message.
class PictureCanvasRefused : public ::testing::TestWithParam<Content> {};

TEST_P(PictureCanvasRefused, UnlessThePictureHoldsABitmap) {
    ScratchFolder folder;
    TPicture picture;
    if (GetParam() != Content::Nothing) {
        // The extension has to fit the content, or the load would fail before the canvas is asked
        // for.
        const std::string fileName = folder.File(GetParam() == Content::Icon32 ? "p.ico"
                                                 : GetParam() == Content::Wmf  ? "p.wmf"
                                                                               : "p.emf");
        Make(fileName, GetParam());
        picture.LoadFromFile(fileName);
    }
    try {
        picture.Canvas();
        FAIL() << "no exception";
    } catch (const EInvalidOperation& error) {
        EXPECT_EQ(error.Message(), "Can only modify an image if it contains a bitmap");
    }
}

// Shared by the canvas and the saving suites. Contents not listed come out as "Empty", so a
// further one needs its own case here, or two tests of a suite would get the same name.
std::string KindName(const ::testing::TestParamInfo<Content>& info) {
    switch (info.param) {
        case Content::Icon32:
            return "Icon";
        case Content::Wmf:
            return "Wmf";
        case Content::Emf:
            return "Emf";
        default:
            return "Empty";
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, PictureCanvasRefused,
                         ::testing::Values(Content::Nothing, Content::Icon32, Content::Wmf,
                                           Content::Emf),
                         KindName);

TEST(Picture, CanvasOfABitmapReadsItsPixels) {
    ScratchFolder folder;
    Make(folder.File("p.bmp"), Content::Bmp8x6);
    TPicture picture;
    picture.LoadFromFile(folder.File("p.bmp"));
    // The file was encoded from this same generated picture, so its values are what the canvas
    // must show.
    const bmp::Image expected = TrueColourPicture(8, 6);
    for (std::int32_t y = 0; y < 6; ++y) {
        for (std::int32_t x = 0; x < 8; ++x) {
            // Values are kept as 0xRRGGBB: 0x203040 gives red 0x20, green 0x30 and blue 0x40. The
            // red needs no mask because the generator keeps the values within 24 bits.
            const std::uint32_t rgb = expected.At(x, y);
            EXPECT_EQ(picture.Canvas().GetPixel(x, y),
                      RGBToColor(rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF));
        }
    }
}

TEST(PictureSave, OfAnEmptyPictureWritesNothing) {
    ScratchFolder folder;
    // Saving without a graphic neither throws nor leaves an empty file behind.
    TPicture().SaveToFile(folder.File("nothing.bmp"));
    EXPECT_TRUE(folder.Names().empty());
}

TEST(PictureSave, WritesABitmapWhateverTheNameAndWithItsPixels) {
    ScratchFolder folder;
    Make(folder.File("p.bmp"), Content::CorpusPalette8);
    TPicture picture;
    picture.LoadFromFile(folder.File("p.bmp"));
    // The colour is taken from another pixel, so it is already in the palette and the picture can
    // stay at 8 bits.
    picture.Canvas().SetPixel(3, 4, picture.Canvas().GetPixel(100, 50));
    picture.SaveToFile(folder.File("saved.png"));
    // The cast to a reference throws if the graphic is not a bitmap, which ends the test instead
    // of reading through a null pointer.
    const auto& original = dynamic_cast<TBitmap&>(*picture.Graphic()).Image();
    // Decoding as BMP proves the format in spite of the .png name.
    const bmp::Image saved = bmp::Decode(ReadBytes(folder.File("saved.png")));
    EXPECT_EQ(saved.BitsPerPixel, 8);
    EXPECT_EQ(saved.Palette, original.Palette);
    EXPECT_EQ(saved.Values, original.Values);
    EXPECT_EQ(saved.At(3, 4), original.At(100, 50));
}

class PictureSaveOriginalBytes : public ::testing::TestWithParam<Content> {};

// The file is written back byte for byte, even under a .bmp name; nothing is converted to a
// bitmap.
TEST_P(PictureSaveOriginalBytes, OfAnIconOrMetafile) {
    ScratchFolder folder;
    const std::string source = folder.File(GetParam() == Content::Icon32 ? "p.ico" : "p.emf");
    Make(source, GetParam());
    TPicture picture;
    picture.LoadFromFile(source);
    picture.SaveToFile(folder.File("copy.bmp"));
    EXPECT_EQ(ReadBytes(folder.File("copy.bmp")), ReadBytes(source));
}

INSTANTIATE_TEST_SUITE_P(Kinds, PictureSaveOriginalBytes,
                         ::testing::Values(Content::Icon32, Content::Emf), KindName);

TEST(PictureSave, ThatCannotCreateTheFileSaysSo) {
    ScratchFolder folder;
    Make(folder.File("p.bmp"), Content::Bmp8x6);
    TPicture picture;
    picture.LoadFromFile(folder.File("p.bmp"));
    // The folder "missing" does not exist, and saving is not expected to create it.
    const std::string target = folder.File("missing/out.bmp");
    try {
        picture.SaveToFile(target);
        FAIL() << "no exception";
    } catch (const EFCreateError& error) {
        // Just the start is compared, which leaves room for a cause after the file name.
        EXPECT_THAT(error.Message(), ::testing::StartsWith("Cannot create file " + target));
    }
}

// A loaded source of 8 by 6 pixels and an empty copy whose changes are counted. The source has no
// listener unless a test sets one.
class PictureAssign : public ::testing::Test {
  protected:
    PictureAssign() {
        Make(folder_.File("p.bmp"), Content::Bmp8x6);
        source_.LoadFromFile(folder_.File("p.bmp"));
        copy_.OnChange = [this] { ++changes_; };
    }

    ScratchFolder folder_;
    TPicture source_;
    TPicture copy_;
    int changes_ = 0;
};

TEST_F(PictureAssign, CopiesDeeplyInBothDirections) {
    copy_.Assign(source_);
    // Checked before the pixels are touched, so the count is that of the assignment alone.
    EXPECT_EQ(changes_, 1);
    EXPECT_NE(copy_.Graphic(), source_.Graphic());
    const TColor original = source_.Canvas().GetPixel(2, 2);
    // Flipping all 24 bits gives a colour that is sure to differ from the original.
    copy_.Canvas().SetPixel(2, 2, original ^ 0xFFFFFF);
    EXPECT_EQ(source_.Canvas().GetPixel(2, 2), original);
    EXPECT_EQ(copy_.Canvas().GetPixel(2, 2), original ^ 0xFFFFFF);
    source_.Canvas().SetPixel(5, 1, 0);
    // The source pixel has just been made black. The generated values of an 8 by 6 picture run
    // from 0x203040 to 0x4FBE2B, so a black pixel here could come from nothing but shared storage.
    EXPECT_NE(copy_.Canvas().GetPixel(5, 1), 0u);
}

TEST_F(PictureAssign, OfAnEmptyPictureEmptiesThisOne) {
    copy_.Assign(source_);
    // The second change counted below: being emptied is reported like being filled.
    copy_.Assign(TPicture());
    EXPECT_EQ(copy_.Graphic(), nullptr);
    EXPECT_EQ(copy_.Width(), 0);
    EXPECT_EQ(changes_, 2);
}

// The copy must come out as an icon and not as a bitmap or the base class, so copying has to go by
// the graphic's dynamic type.
TEST_F(PictureAssign, OfAnIconCopiesItsKindAndSize) {
    Make(folder_.File("i.ico"), Content::Icon32);
    source_.LoadFromFile(folder_.File("i.ico"));
    copy_.Assign(source_);
    EXPECT_NE(dynamic_cast<TIcon*>(copy_.Graphic()), nullptr);
    EXPECT_EQ(copy_.Width(), 32);
    EXPECT_EQ(copy_.Height(), 32);
}

TEST_F(PictureAssign, ToItselfKeepsThePicture) {
    copy_.Assign(source_);
    const TColor colour = copy_.Canvas().GetPixel(7, 5);
    // An assignment that dropped the old graphic before copying would lose the picture here.
    copy_.Assign(copy_);
    EXPECT_EQ(copy_.Width(), 8);
    EXPECT_EQ(copy_.Canvas().GetPixel(7, 5), colour);
}

// Taking moves the very graphic, so a bitmap keeps its canvas and whatever listens to it, and
// each picture hears of its change, the one emptied first.
TEST_F(PictureAssign, TakeFromMovesTheGraphicAndEmptiesTheOther) {
    // Both listeners write to one list, which records their order as well as their number.
    std::vector<std::string> heard;
    source_.OnChange = [&heard] { heard.push_back("source"); };
    copy_.OnChange = [&heard] { heard.push_back("copy"); };
    // The pointers and the colour are noted beforehand, because the source has no graphic left to
    // ask after the move.
    TGraphic* const graphic = source_.Graphic();
    TCanvas* const canvas = &source_.Canvas();
    const TColor colour = source_.Canvas().GetPixel(7, 5);

    copy_.TakeFrom(source_);

    EXPECT_EQ(copy_.Graphic(), graphic);
    // A listener or a holder of the canvas pointer stays valid only if the canvas has moved along
    // with its graphic at the same address.
    EXPECT_EQ(&copy_.Canvas(), canvas);
    EXPECT_EQ(copy_.Canvas().GetPixel(7, 5), colour);
    EXPECT_EQ(source_.Graphic(), nullptr);
    EXPECT_EQ(source_.Width(), 0);
    EXPECT_EQ(heard, (std::vector<std::string>{"source", "copy"}));
}

// Taking from an empty picture is not ignored: it empties the target and counts as the second
// change after the assignment.
TEST_F(PictureAssign, TakeFromAnEmptyPictureEmptiesThisOne) {
    copy_.Assign(source_);
    TPicture empty;
    copy_.TakeFrom(empty);
    EXPECT_EQ(copy_.Graphic(), nullptr);
    EXPECT_EQ(copy_.Width(), 0);
    EXPECT_EQ(changes_, 2);
}

TEST_F(PictureAssign, TakeFromItselfKeepsThePicture) {
    copy_.Assign(source_);
    TGraphic* const graphic = copy_.Graphic();
    // Source and target are one object, so moving the graphic over and then emptying the source
    // would leave nothing.
    copy_.TakeFrom(copy_);
    EXPECT_EQ(copy_.Graphic(), graphic);
    EXPECT_EQ(copy_.Width(), 8);
}

// Samples the canvas's colours cannot carry are refused as EColoursLoseValues, which the window
// tells apart from a file it cannot read, with the reason in a sentence.
TEST(Picture, SamplesTheColoursCannotCarryAreRefusedWithTheReason) {
    ScratchFolder folder;
    // Grey samples of 16 bits, then RGB and grey with an alpha that varies from pixel to pixel.
    // The load suite expects EInvalidGraphic for the first two of these files, so the exception
    // caught here has to be catchable as that too.
    const std::pair<Content, const char*> cases[] = {
        {Content::Png16BitGray13,
         "This picture keeps more than 8 bits for a colour, which the window can neither show "
         "nor save unchanged."},
        {Content::PngRgbaVarying17,
         "This picture keeps a transparency for each pixel beside its colours, which the window "
         "cannot move with them."},
        {Content::PngGrayAlphaVarying14,
         "This picture keeps a transparency for each pixel beside its colours, which the window "
         "cannot move with them."},
    };
    for (const auto& [content, reason] : cases) {
        Make(folder.File("p.png"), content);
        // A new picture for each content, so that the check for an empty one at the end of the
        // loop is not affected by the case before.
        TPicture picture;
        try {
            picture.LoadFromFile(folder.File("p.png"));
            // Unlike FAIL this does not return, so the remaining contents are still tried.
            ADD_FAILURE() << "taken: " << reason;
        } catch (const EColoursLoseValues& error) {
            EXPECT_EQ(error.Message(), reason);
        }
        EXPECT_EQ(picture.Graphic(), nullptr);
    }
}

// The stored picture of a file, as the format table's reader decodes it.
formats::ExchangePicture Decoded(const std::string& fileName) {
    // The stored picture lives until the end of this statement; the decoded one is returned by
    // value and outlasts it.
    return formats::LoadPicture(fileName)->TakeExchange();
}

// A PNG picture is written as PNG whatever the name, with its own palette and transparency, and
// the pixels its canvas moved.
TEST(PictureSave, WritesAPngAsPngWhateverTheNameWithTheMovedPixels) {
    ScratchFolder folder;
    Make(folder.File("logo.png"), Content::PngLogo16);
    TPicture picture;
    picture.LoadFromFile(folder.File("logo.png"));
    const TColor corner = picture.Canvas().GetPixel(0, 0);  // the transparent entry
    const TColor middle = picture.Canvas().GetPixel(8, 8);
    // With equal colours the swap below would change nothing and the test would prove nothing.
    ASSERT_NE(corner, middle);
    // Both colours were read beforehand, so the two writes exchange the pixels; reading the second
    // one here would give back the value just written.
    picture.Canvas().SetPixel(0, 0, middle);
    picture.Canvas().SetPixel(8, 8, corner);

    picture.SaveToFile(folder.File("saved.bmp"));

    const std::vector<std::uint8_t> saved = ReadBytes(folder.File("saved.bmp"));
    // Guards the indexing below. The letters of the PNG signature stand at bytes 1 to 3, after the
    // byte 0x89.
    ASSERT_GE(saved.size(), 8u);
    EXPECT_EQ(saved[1], 'P');
    EXPECT_EQ(saved[2], 'N');
    EXPECT_EQ(saved[3], 'G');
    const formats::ExchangePicture before = Decoded(folder.File("logo.png"));
    const formats::ExchangePicture after = Decoded(folder.File("saved.bmp"));
    EXPECT_EQ(after.Shape.Layout, formats::SampleLayout::Palette);
    EXPECT_EQ(after.Shape.BitDepth, before.Shape.BitDepth);
    // Stops the test before the optional is dereferenced in the next check.
    ASSERT_TRUE(after.Transparent.has_value());
    EXPECT_EQ(after.Transparent->PaletteAlpha, before.Transparent->PaletteAlpha);
    std::vector<std::uint8_t> expected = before.Samples;
    // Samples are palette indexes, one element per pixel, row after row. The picture is 16 wide,
    // so the pixel at (8, 8) is element 8 * 16 + 8 = 136. Comparing indexes and not colours shows
    // that the transparent entry has kept its place in the palette.
    std::swap(expected[0], expected[8 * 16 + 8]);
    EXPECT_EQ(after.Samples, expected);
}

// A JPEG picture is written as PNG, its samples as the JPEG reader decoded them.
TEST(PictureSave, WritesAJpegAsPng) {
    ScratchFolder folder;
    Make(folder.File("photo.jpg"), Content::Jpeg33x21);
    TPicture picture;
    picture.LoadFromFile(folder.File("photo.jpg"));
    // The format to save in is settled by the load already, before a file name is given.
    EXPECT_EQ(dynamic_cast<TBitmap&>(*picture.Graphic()).SavedFormat().Name(), "png");

    picture.SaveToFile(folder.File("photo.jpg.out"));

    // Neither ".out" nor the .bmp name in the test before tells that the file is a PNG, so this
    // reader has to go by the content.
    const std::unique_ptr<formats::StoredPicture> saved =
        formats::LoadPicture(folder.File("photo.jpg.out"));
    EXPECT_EQ(saved->Format().Name(), "png");
    // PNG stores without loss, so the samples must be equal and not merely close.
    EXPECT_EQ(saved->TakeExchange().Samples, Decoded(folder.File("photo.jpg")).Samples);
}

// A copy keeps the file the picture came from, and its own pixels.
TEST(PictureAssignOfAPng, CopiesTheFileAndThePixelsApart) {
    ScratchFolder folder;
    Make(folder.File("logo.png"), Content::PngLogo16);
    TPicture source;
    source.LoadFromFile(folder.File("logo.png"));
    TPicture copy;
    copy.Assign(source);
    copy.SaveToFile(folder.File("copy.png"));
    source.SaveToFile(folder.File("source.png"));
    // Before a pixel is changed, the copy writes the very same bytes as its source.
    EXPECT_EQ(ReadBytes(folder.File("copy.png")), ReadBytes(folder.File("source.png")));

    // Changes the copy alone, by giving its transparent corner the colour of the middle.
    copy.Canvas().SetPixel(0, 0, copy.Canvas().GetPixel(8, 8));
    copy.SaveToFile(folder.File("copy.png"));
    source.SaveToFile(folder.File("source.png"));
    EXPECT_NE(ReadBytes(folder.File("copy.png")), ReadBytes(folder.File("source.png")));
    // The bytes above differ, and this shows which side changed: the source still has the samples
    // of the file it was loaded from.
    EXPECT_EQ(Decoded(folder.File("source.png")).Samples, Decoded(folder.File("logo.png")).Samples);
}

// A fixture, the name it is copied to and the size expected. The name matters because its
// extension selects the headers to read.
struct HeadersCase {
    const char* Name;
    const char* FileName;             // in the test's folder
    const char* Fixture;              // under tests/data
    std::optional<PictureSize> Size;  // none: no size from the headers
};

void PrintTo(const HeadersCase& c, std::ostream* out) {
    *out << c.Name;
}

class PictureSizeFromHeaders : public ::testing::TestWithParam<HeadersCase> {};

// 33 bytes that claim 16384 x 8192 pixels, and a JPEG whose EXIF orientation turns it: every
// format opened as a bitmap is measured by its own headers, upright.
TEST_P(PictureSizeFromHeaders, IsWhatTheHeadersOfTheNamedFormatClaim) {
    ScratchFolder folder;
    const std::string fileName = folder.File(GetParam().FileName);
    // Copied byte for byte under the new name, which lets one fixture serve for several spellings
    // of the extension.
    WriteBytes(fileName, ReadBytes(std::string(TORVELLE_TEST_DATA "/") + GetParam().Fixture));
    const std::optional<PictureSize> size = TPicture::SizeFromHeaders(fileName);
    // Stops the test if just one of the two has a size, so the expected one can be dereferenced
    // below whenever the other is there.
    ASSERT_EQ(size.has_value(), GetParam().Size.has_value());
    if (size) {
        EXPECT_EQ(size->Width, GetParam().Size->Width);
        EXPECT_EQ(size->Height, GetParam().Size->Height);
    }
}

// The PNG claim ends after its header chunk, so its size must come without any pixel data. The
// turned JPEG gives 21 by 33 where the upright one gives 33 by 21. An icon is not opened as a
// bitmap and so has no size here, which is an empty result and not an error.
INSTANTIATE_TEST_SUITE_P(
    Cases, PictureSizeFromHeaders,
    ::testing::Values(HeadersCase{"PngClaim", "claim.png", "png/bad/headers-only-16384x8192.png",
                                  PictureSize{16384, 8192}},
                      HeadersCase{"UpperCasePng", "CLAIM.PNG",
                                  "png/bad/headers-only-16384x8192.png", PictureSize{16384, 8192}},
                      HeadersCase{"Jpeg", "photo.jpeg", "jpeg/pillow-420.jpg", PictureSize{33, 21}},
                      HeadersCase{"TurnedJpeg", "photo.jpg", "jpeg/pillow-orientation-6-dpi.jpg",
                                  PictureSize{21, 33}},
                      HeadersCase{"Bmp", "claim.bmp", "cli/headers-only-3000x2000.bmp",
                                  PictureSize{3000, 2000}},
                      HeadersCase{"Icon", "icon.ico", "icon/wide-48x32.ico", std::nullopt}),
    [](const auto& info) { return std::string(info.param.Name); });

// A file whose content is of another format than its name says has no size: loading refuses it.
TEST(PictureSizeFromHeadersOfAnotherFormat, IsRefused) {
    // A mismatch throws, unlike the icon's empty result above, so a caller has to be ready for
    // both. It is tried with a BMP named .png and with a PNG named .jpg.
    ScratchFolder folder;
    Make(folder.File("bitmap.png"), Content::Bmp8x6);
    EXPECT_THROW(TPicture::SizeFromHeaders(folder.File("bitmap.png")), EInvalidGraphic);
    Make(folder.File("logo.jpg"), Content::PngLogo16);
    EXPECT_THROW(TPicture::SizeFromHeaders(folder.File("logo.jpg")), EInvalidGraphic);
}

}  // namespace
