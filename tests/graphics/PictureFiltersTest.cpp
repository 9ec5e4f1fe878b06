// What the file dialogs offer for pictures: every kind the picture opens, each format by its
// extensions, and the name a picture is saved under in the format it is written in.
#include "platform/graphics/PictureFilters.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/FormatTable.h"
#include "formats/bmp/BmpFormat.h"
#include "formats/jpeg/JpegFormat.h"
#include "formats/png/PngFormat.h"

namespace {

// Cuts the text at each separator and keeps empty parts, so the result has one part more than the
// text has separators, and an empty text gives a single empty part.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    for (;;) {
        const auto end = text.find(separator, start);
        // At the last part end is npos, and the huge count that results is cut back by substr to
        // what is left of the text.
        parts.push_back(text.substr(start, end - start));
        if (end == std::string::npos) {
            return parts;
        }
        start = end + 1;
    }
}

// The filter is one string of alternating descriptions and pattern lists, as in "Icons
// (*.ico)|*.ico". Apart from the formats of the table it holds three kinds: all pictures, icons
// and metafiles.
TEST(PictureOpenFilter, OffersAllKindsTogetherThenEachKind) {
    const std::vector<std::string> parts = Split(PictureOpenFilter(), '|');
    // Stops the test on an odd count, since the loop reads parts[i + 1] for each description.
    ASSERT_EQ(parts.size() % 2, 0u);
    std::vector<std::string> kinds;
    for (std::size_t i = 0; i < parts.size(); i += 2) {
        kinds.push_back(parts[i]);
        // The patterns a description shows are the ones it filters by.
        EXPECT_EQ(parts[i].substr(parts[i].find('(')), "(" + parts[i + 1] + ")") << parts[i];
    }
    // Formats that land in the format table later come between JPEG and the icons.
    ASSERT_EQ(kinds.size(), formats::Formats().size() + 3);
    // The count asserted above also makes front() and the index from the end below valid.
    EXPECT_THAT(kinds.front(), ::testing::StartsWith("All pictures ("));
    EXPECT_THAT(kinds, ::testing::IsSupersetOf({"BMP pictures (*.bmp)", "PNG pictures (*.png)",
                                                "JPEG pictures (*.jpg;*.jpeg;*.jpe)"}));
    EXPECT_EQ(kinds[kinds.size() - 2], "Icons (*.ico)");
    EXPECT_EQ(kinds.back(), "Metafiles (*.wmf;*.emf)");
    // All pictures: every pattern of the kinds after it, and nothing else.
    std::vector<std::string> each;
    // Part 1 is the list of all pictures itself, so the lists to gather start at part 3.
    for (std::size_t i = 3; i < parts.size(); i += 2) {
        for (const std::string& pattern : Split(parts[i], ';')) {
            each.push_back(pattern);
        }
    }
    // Comparing the vectors also checks the order and that no pattern is listed twice by mistake.
    EXPECT_EQ(Split(parts[1], ';'), each);
}

TEST(PictureSaveFilter, OffersTheFormatsOwnFiles) {
    EXPECT_EQ(PictureSaveFilter(formats::PngFormat()), "PNG pictures (*.png)|*.png");
    EXPECT_EQ(PictureSaveFilter(formats::BmpFormat()), "BMP pictures (*.bmp)|*.bmp");
}

struct NameCase {
    const char* Given;
    // The function and not its result, so the format is fetched when the test runs rather than
    // while the cases are registered.
    const formats::PictureFormat& (*Format)();
    const char* Expected;
};

void PrintTo(const NameCase& c, std::ostream* out) {
    *out << c.Given;
}

class FileNameForFormat : public ::testing::TestWithParam<NameCase> {};

TEST_P(FileNameForFormat, HasTheFormatsExtension) {
    // An extension belonging to the format is kept, one of another picture format is replaced, and
    // an unknown one is left in place with the new extension added after it.
    EXPECT_EQ(FileNameFor(GetParam().Given, GetParam().Format()), GetParam().Expected);
}

// The cases cover the limits of those rules: an empty name stays empty, "/a/b.PNG" keeps its
// capitals, "/a/b.jpe" counts as a JPEG name, and in "/a.png/b" the dot belongs to the folder. The
// tests are named by index because the paths hold slashes and dots, which test names may not.
INSTANTIATE_TEST_SUITE_P(Names, FileNameForFormat,
                         ::testing::Values(NameCase{"", formats::PngFormat, ""},
                                           NameCase{"/a/b.png", formats::PngFormat, "/a/b.png"},
                                           NameCase{"/a/b.PNG", formats::PngFormat, "/a/b.PNG"},
                                           NameCase{"/a/b.jpg", formats::PngFormat, "/a/b.png"},
                                           NameCase{"/a/b.JPEG", formats::PngFormat, "/a/b.png"},
                                           NameCase{"/a/b.bmp", formats::PngFormat, "/a/b.png"},
                                           NameCase{"/a/b.png", formats::BmpFormat, "/a/b.bmp"},
                                           NameCase{"/a/b", formats::PngFormat, "/a/b.png"},
                                           NameCase{"/a/b.txt", formats::PngFormat, "/a/b.txt.png"},
                                           NameCase{"/a.png/b", formats::BmpFormat, "/a.png/b.bmp"},
                                           NameCase{"/a/b.jpe", formats::JpegFormat, "/a/b.jpe"}),
                         [](const auto& info) { return std::to_string(info.index); });

}  // namespace
