#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/graphics/Graphics.h"
#include "support/Exceptions.h"
#include "tests/graphics/PictureFiles.h"
#include "tests/support/FileBytes.h"
#include "tests/support/FixtureFiles.h"
#include "tests/support/ScratchFolder.h"

using namespace picture_test;

namespace {

enum class Outcome { Bitmap, Icon, Metafile, OpenError, GraphicError };

struct LoadCase {
    const char* name;
    const char* fileName;
    Content content;
    Outcome outcome;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

void PrintTo(const LoadCase& c, std::ostream* out) {
    *out << c.name;
}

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
        picture_.OnChange = [this] { ++changes_; };
    }

    ScratchFolder folder_;
    TPicture picture_;
    int changes_ = 0;
};

TEST_P(PictureLoad, ChoosesTheKindByExtensionOrKeepsThePicture) {
    const LoadCase& c = GetParam();
    const std::string fileName = std::string(c.fileName).empty() ? "" : folder_.File(c.fileName);
    if (!fileName.empty()) {
        Make(fileName, c.content);
    }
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
            EXPECT_EQ(changes_, 1);
            return;
    }
    EXPECT_EQ(picture_.Graphic(), before);
    EXPECT_EQ(picture_.Width(), 8);
    EXPECT_EQ(picture_.Height(), 6);
    EXPECT_EQ(changes_, 0);
}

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
        LoadCase{"UnknownExtension", "a.png", Content::Bmp8x6, Outcome::GraphicError},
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
        picture.LoadFromFile("/nowhere/picture.Png");
        FAIL() << "no exception";
    } catch (const EInvalidGraphic& error) {
        EXPECT_EQ(error.Message(), "Unknown picture file extension (.png)");
    }
}

TEST(Picture, IsEmptyAtFirst) {
    TPicture picture;
    EXPECT_EQ(picture.Graphic(), nullptr);
    EXPECT_EQ(picture.Width(), 0);
    EXPECT_EQ(picture.Height(), 0);
}

class PictureCanvasRefused : public ::testing::TestWithParam<Content> {};

TEST_P(PictureCanvasRefused, UnlessThePictureHoldsABitmap) {
    ScratchFolder folder;
    TPicture picture;
    if (GetParam() != Content::Nothing) {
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
    const bmp::Image expected = TrueColourPicture(8, 6);
    for (std::int32_t y = 0; y < 6; ++y) {
        for (std::int32_t x = 0; x < 8; ++x) {
            const std::uint32_t rgb = expected.At(x, y);
            EXPECT_EQ(picture.Canvas().GetPixel(x, y),
                      RGBToColor(rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF));
        }
    }
}

TEST(PictureSave, OfAnEmptyPictureWritesNothing) {
    ScratchFolder folder;
    TPicture().SaveToFile(folder.File("nothing.bmp"));
    EXPECT_TRUE(folder.Names().empty());
}

TEST(PictureSave, WritesABitmapWhateverTheNameAndWithItsPixels) {
    ScratchFolder folder;
    Make(folder.File("p.bmp"), Content::CorpusPalette8);
    TPicture picture;
    picture.LoadFromFile(folder.File("p.bmp"));
    picture.Canvas().SetPixel(3, 4, picture.Canvas().GetPixel(100, 50));
    picture.SaveToFile(folder.File("saved.png"));
    const auto& original = dynamic_cast<TBitmap&>(*picture.Graphic()).Image();
    const bmp::Image saved = bmp::Decode(ReadBytes(folder.File("saved.png")));
    EXPECT_EQ(saved.BitsPerPixel, 8);
    EXPECT_EQ(saved.Palette, original.Palette);
    EXPECT_EQ(saved.Values, original.Values);
    EXPECT_EQ(saved.At(3, 4), original.At(100, 50));
}

class PictureSaveOriginalBytes : public ::testing::TestWithParam<Content> {};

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
    const std::string target = folder.File("missing/out.bmp");
    try {
        picture.SaveToFile(target);
        FAIL() << "no exception";
    } catch (const EFCreateError& error) {
        EXPECT_THAT(error.Message(), ::testing::StartsWith("Cannot create file " + target));
    }
}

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
    EXPECT_EQ(changes_, 1);
    EXPECT_NE(copy_.Graphic(), source_.Graphic());
    const TColor original = source_.Canvas().GetPixel(2, 2);
    copy_.Canvas().SetPixel(2, 2, original ^ 0xFFFFFF);
    EXPECT_EQ(source_.Canvas().GetPixel(2, 2), original);
    EXPECT_EQ(copy_.Canvas().GetPixel(2, 2), original ^ 0xFFFFFF);
    source_.Canvas().SetPixel(5, 1, 0);
    EXPECT_NE(copy_.Canvas().GetPixel(5, 1), 0u);
}

TEST_F(PictureAssign, OfAnEmptyPictureEmptiesThisOne) {
    copy_.Assign(source_);
    copy_.Assign(TPicture());
    EXPECT_EQ(copy_.Graphic(), nullptr);
    EXPECT_EQ(copy_.Width(), 0);
    EXPECT_EQ(changes_, 2);
}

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
    copy_.Assign(copy_);
    EXPECT_EQ(copy_.Width(), 8);
    EXPECT_EQ(copy_.Canvas().GetPixel(7, 5), colour);
}

// Taking moves the very graphic, so a bitmap keeps its canvas and whatever listens to it, and
// each picture hears of its change, the one emptied first.
TEST_F(PictureAssign, TakeFromMovesTheGraphicAndEmptiesTheOther) {
    std::vector<std::string> heard;
    source_.OnChange = [&heard] { heard.push_back("source"); };
    copy_.OnChange = [&heard] { heard.push_back("copy"); };
    TGraphic* const graphic = source_.Graphic();
    TCanvas* const canvas = &source_.Canvas();
    const TColor colour = source_.Canvas().GetPixel(7, 5);

    copy_.TakeFrom(source_);

    EXPECT_EQ(copy_.Graphic(), graphic);
    EXPECT_EQ(&copy_.Canvas(), canvas);
    EXPECT_EQ(copy_.Canvas().GetPixel(7, 5), colour);
    EXPECT_EQ(source_.Graphic(), nullptr);
    EXPECT_EQ(source_.Width(), 0);
    EXPECT_EQ(heard, (std::vector<std::string>{"source", "copy"}));
}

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
    copy_.TakeFrom(copy_);
    EXPECT_EQ(copy_.Graphic(), graphic);
    EXPECT_EQ(copy_.Width(), 8);
}

}  // namespace
