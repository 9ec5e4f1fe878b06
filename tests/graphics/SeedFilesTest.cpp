// The icon and metafile files the fuzzers start from, measured as the readers must measure them,
// so the seeds stay what their names say: a seed that is refused for the wrong reason would
// leave the fuzzer exploring nothing.
#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>

#include "platform/graphics/IconFormat.h"
#include "platform/graphics/MetafileFormat.h"
#include "support/Exceptions.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ScratchFolder.h"

namespace {

struct SeedCase {
    std::string File;                 // under tests/data
    std::optional<PictureSize> Size;  // none: refused
};

void PrintTo(const SeedCase& c, std::ostream* out) {
    *out << c.File;
}

PictureSize Measure(const std::string& file) {
    const std::vector<std::uint8_t> bytes = ReadBytes(TORVELLE_TEST_DATA "/" + file);
    return file.rfind("icon/", 0) == 0 ? MeasureIcon(bytes) : MeasureMetafile(bytes);
}

class SeedFile : public ::testing::TestWithParam<SeedCase> {};

TEST_P(SeedFile, MeasuresAsItsNameSays) {
    if (!GetParam().Size) {
        EXPECT_THROW(Measure(GetParam().File), EInvalidGraphic);
        return;
    }
    const PictureSize size = Measure(GetParam().File);
    EXPECT_EQ(size.Width, GetParam().Size->Width);
    EXPECT_EQ(size.Height, GetParam().Size->Height);
}

INSTANTIATE_TEST_SUITE_P(
    Seeds, SeedFile,
    ::testing::Values(SeedCase{"icon/one-16.ico", PictureSize{16, 16}},
                      SeedCase{"icon/two-sizes.ico", PictureSize{16, 16}},
                      SeedCase{"icon/wide-48x32.ico", PictureSize{48, 32}},
                      SeedCase{"icon/png-256.ico", PictureSize{256, 256}},
                      SeedCase{"icon/cut-short.ico", std::nullopt},
                      SeedCase{"metafile/placeable-32.wmf", PictureSize{32, 32}},
                      SeedCase{"metafile/placeable-inches.wmf", PictureSize{96, 48}},
                      SeedCase{"metafile/placeable-bad-checksum.wmf", std::nullopt},
                      SeedCase{"metafile/enhanced-square.emf", PictureSize{32, 32}},
                      SeedCase{"metafile/enhanced-flipped.emf", PictureSize{96, 48}}),
    [](const auto& info) {
        std::string name = info.param.File;
        for (char& c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c))) {
                c = '_';
            }
        }
        return name;
    });

}  // namespace
