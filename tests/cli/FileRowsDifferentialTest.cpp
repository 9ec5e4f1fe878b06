// The file-layout road of `scramble` against the decoding road it replaces for uncompressed BMP
// files: decode, move the values, encode. Both must write the same bytes and refuse the same
// files with the same messages.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cli/FramesJob.h"
#include "cli/ProgressBar.h"
#include "engine/permutation/Period.h"
#include "formats/PictureFile.h"
#include "support/Parallel.h"
#include "tests/bmp/BmpTestFiles.h"
#include "tests/bmp/WriterFixtures.h"
#include "tests/cli/FileRowsRoads.h"

using namespace file_rows_test;

namespace {

namespace fs = std::filesystem;

struct MadeFile {
    std::string Name;
    std::vector<std::uint8_t> Bytes;
};

std::vector<MadeFile> MadeFiles() {
    std::vector<MadeFile> files;
    const auto add = [&](const std::string& name, BmpFields fields) {
        files.push_back({name, BuildBmp(fields)});
    };
    for (int bits : {1, 4, 8, 16, 24, 32}) {
        // Widths off the byte and word boundaries leave padding bits and bytes, set here.
        for (std::int32_t side : {1, 5, 13, 33}) {
            add("bits" + std::to_string(bits) + "_side" + std::to_string(side), Square(side, bits));
            BmpFields topDown = Square(side, bits);
            topDown.Height = -side;
            add("topdown_bits" + std::to_string(bits) + "_side" + std::to_string(side), topDown);
        }
    }
    for (int bits : {1, 4, 8}) {
        BmpFields shortPalette = Square(11, bits);
        const std::size_t entries = bits == 1 ? 1 : 3;
        shortPalette.Palette = Grey(entries);
        shortPalette.ColoursUsed = static_cast<std::uint32_t>(entries);
        shortPalette.Pixels = PatternRows(11, bits, static_cast<std::uint8_t>(entries));
        add("short_palette_bits" + std::to_string(bits), shortPalette);
        // The same rows against the palette: some index lies beyond it.
        BmpFields beyond = Square(11, bits);
        beyond.Palette = Grey(entries);
        beyond.ColoursUsed = static_cast<std::uint32_t>(entries);
        add("index_beyond_palette_bits" + std::to_string(bits), beyond);
    }
    BmpFields os2 = Square(9, 8, 12);
    add("os2_core_bits8", os2);
    add("os2_core_bits4", Square(9, 4, 12));
    add("os2_v2_bits24", Square(9, 24, 64));
    // Bit fields: the colour masks, and the alpha mask where the header has room for one.
    const auto masked = [](int bits, std::uint32_t header, std::vector<std::uint32_t> masks,
                           std::uint32_t alpha) {
        BmpFields fields = Square(7, bits, header);
        fields.Compression = 3;
        fields.Masks = std::move(masks);
        if (header >= 56) {
            fields.Masks.push_back(alpha);
        }
        return fields;
    };
    for (std::uint32_t header : {40u, 52u, 56u, 108u, 124u}) {
        add("bitfields16_header" + std::to_string(header),
            masked(16, header, {0xF800, 0x07E0, 0x001F}, 0));
        add("bitfields32_header" + std::to_string(header),
            masked(32, header, {0x00FF0000, 0x0000FF00, 0x000000FF}, 0xFF000000));
    }
    BmpFields hinted = Square(6, 24);
    hinted.Palette = Grey(3);
    hinted.ColoursUsed = 3;
    add("bits24_with_palette", hinted);
    BmpFields cut = Square(6, 24);
    cut.Pixels.resize(cut.Pixels.size() - 2);  // the last row's padding only
    add("bits24_last_padding_left_out", cut);
    BmpFields truncated = Square(6, 24);
    truncated.Pixels.resize(truncated.Pixels.size() - 3);
    add("truncated", truncated);
    BmpFields wide = Square(6, 8);
    wide.Width = 7;
    add("not_square", wide);
    BmpFields longPalette = Square(6, 8);
    longPalette.ColoursUsed = 100000;
    add("palette_past_the_end", longPalette);
    BmpFields overlapping = Square(6, 16);
    overlapping.Compression = 3;
    overlapping.Masks = {0xFF00, 0x0FF0, 0x000F};
    add("overlapping_masks", overlapping);
    BmpFields far = Square(6, 8);
    far.PixelOffset = 100000;
    add("pixels_past_the_end", far);
    return files;
}

// The width field set to the height: a corpus picture of any header, palette, masks and offsets
// made square, so that it reaches the pixel road. Its rows are read shorter, as a square file of
// that width would store them.
std::vector<std::uint8_t> Squared(std::vector<std::uint8_t> bytes) {
    if (bytes.size() < 26) {
        return bytes;
    }
    const bool core = bytes[14] == 12 && bytes[15] == 0 && bytes[16] == 0 && bytes[17] == 0;
    if (core) {
        bytes[18] = bytes[20];
        bytes[19] = bytes[21];
        return bytes;
    }
    std::int32_t height = 0;
    for (int i = 3; i >= 0; --i) {
        height = static_cast<std::int32_t>(static_cast<std::uint32_t>(height) << 8 | bytes[22 + i]);
    }
    const auto width =
        static_cast<std::uint32_t>(height < 0 ? -static_cast<std::int64_t>(height) : height);
    for (int i = 0; i < 4; ++i) {
        bytes[18 + i] = static_cast<std::uint8_t>(width >> (8 * i));
    }
    return bytes;
}

struct Input {
    std::string Name;
    std::vector<std::uint8_t> Bytes;
};

void PrintTo(const Input& input, std::ostream* out) {
    *out << input.Name;
}

std::vector<Input> Inputs() {
    std::vector<Input> inputs;
    for (const bmp::testing::WriterFixture& fixture : bmp::testing::WriterFixtures()) {
        inputs.push_back({"writers_" + bmp::testing::CaseName(fixture.File),
                          bmp::testing::ReadBytes(bmp::testing::WritersDir() / fixture.File)});
    }
    for (MadeFile& made : MadeFiles()) {
        inputs.push_back({"made_" + made.Name, std::move(made.Bytes)});
    }
    for (const std::string folder : {"good", "questionable", "bad", "regressions"}) {
        for (const std::string& name : bmp::testing::BmpFilesIn(folder)) {
            const auto bytes = bmp::testing::ReadBytes(bmp::testing::DataDir() / folder / name);
            inputs.push_back(
                {"squared_" + bmp::testing::CaseName(folder + "/" + name), Squared(bytes)});
        }
    }
    return inputs;
}

class FileRowsDifferential : public ::testing::TestWithParam<Input> {
  protected:
    void TearDown() override {
        fs::remove(TempFile("in.bmp"));
        fs::remove(TempFile("out.bmp"));
    }
    std::string WriteInput() const {
        const fs::path path = TempFile("in.bmp");
        WriteAll(path, GetParam().Bytes);
        return path.string();
    }
};

std::vector<std::uint64_t> Counts(const std::string& input) {
    std::vector<std::uint64_t> counts = {0, 1, 2, 5, 1000000000};
    try {
        const auto period = engine::ToralPeriod(static_cast<std::uint32_t>(SquareSideOf(input)));
        counts.push_back(period - 1);
        counts.push_back(period);
    } catch (const std::exception&) {
        // refused from its headers: the counts above show it
    }
    return counts;
}

TEST_P(FileRowsDifferential, WritesWhatDecodingWroteAndRefusesWhatItRefused) {
    const std::string input = WriteInput();
    for (std::uint64_t count : Counts(input)) {
        SCOPED_TRACE("count " + std::to_string(count));
        const Outcome expected = DecodingRoad(input, count);
        EXPECT_EQ(ScrambleRoad(input, count, 1), expected);
        // Three threads share the rows unevenly; where there is one processor (an emulator
        // pinned to it), threads cannot be asked for.
        if (ProcessorCount() > 1) {
            EXPECT_EQ(ScrambleRoad(input, count, 3), expected);
        }
    }
}

// Frames move on from the previous frame; each must be the file that moving the input by its
// number of steps and encoding it gives, and a refused input is refused with the same words.
TEST_P(FileRowsDifferential, FramesAreWhatDecodingWritesForEachStepCount) {
    const std::string input = WriteInput();
    const fs::path folder = TempFile("frames");
    fs::remove_all(folder);
    std::ostringstream shown;
    ProgressBar progress(shown, false, FrameCount(10, 3));
    const Outcome written = OutcomeOf([&] {
        WriteFrames(input, folder.string(), 10, 3, std::nullopt, progress);
        return std::vector<std::uint8_t>{};
    });
    const Outcome unmoved = DecodingRoad(input, 0);
    EXPECT_EQ(written.Error, unmoved.Error);
    if (written.Error.empty()) {
        for (std::uint64_t frame = 0; frame < 4; ++frame) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            const Outcome expected = DecodingRoad(input, frame * 3);
            EXPECT_EQ(ReadAll(folder / FrameFileName(frame)), expected.Bytes);
        }
        EXPECT_FALSE(fs::exists(folder / FrameFileName(4)));
    }
    fs::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(Files, FileRowsDifferential, ::testing::ValuesIn(Inputs()),
                         [](const auto& info) { return info.param.Name; });

}  // namespace
