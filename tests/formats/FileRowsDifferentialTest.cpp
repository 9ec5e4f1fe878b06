// The file-rows road a moving picture takes for uncompressed BMP files staying BMP, against the
// decoding road it replaces: decode, move the values, encode. Both must write the same bytes and
// refuse the same files with the same messages, for one move and for frames that move on from
// each other.
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/permutation/ShearPeriod.h"
#include "engine/permutation/ShearPermutation.h"
#include "files/ContentInPieces.h"
#include "formats/MovingPicture.h"
#include "formats/PictureConversion.h"
#include "formats/PictureFile.h"
#include "formats/bmp/BmpFormat.h"
#include "formats/bmp/BmpImage.h"
#include "support/LittleEndian.h"
#include "support/Parallel.h"
#include "tests/bmp/BmpBuilder.h"
#include "tests/bmp/BmpTestFiles.h"
#include "tests/bmp/ImageAssertions.h"
#include "tests/bmp/WriterFixtures.h"
#include "tests/support/FileBytes.h"

namespace formats {
namespace {

namespace fs = std::filesystem;

// Memory comes filled with a pattern instead of zeros, so a byte of the output that the file-layout
// road forgets to write (padding, a header field) shows, as it would on a reused block.
const int kFreshMemoryPatterned = mallopt(M_PERTURB, 0x5A);
using bmp::testing::BmpFields;
using bmp::testing::BuildBmp;
using bmp::testing::PixelOffsetOf;

struct Outcome {
    std::vector<std::uint8_t> Bytes;
    std::string Error;  // the kind and message of a refusal; empty when written
};

bool operator==(const Outcome& a, const Outcome& b) {
    return a.Bytes == b.Bytes && a.Error == b.Error;
}

void PrintTo(const Outcome& outcome, std::ostream* out) {
    *out << (outcome.Error.empty() ? std::to_string(outcome.Bytes.size()) + " bytes"
                                   : outcome.Error);
}

template <class Run>
Outcome OutcomeOf(Run run) {
    try {
        return {run(), ""};
    } catch (const std::exception& error) {
        return {{}, std::string(typeid(error).name()) + ": " + error.what()};
    }
}

// A name of its own for each running test: CTest runs the cases side by side.
fs::path TempFile(const std::string& name) {
    return fs::path(::testing::TempDir()) / (std::to_string(::getpid()) + "-" + name);
}

// The decoding road: decode, move the values, encode the picture anew.
Outcome DecodingRoad(const std::string& input, std::uint64_t count, engine::ShearKey key = {}) {
    return OutcomeOf([&] {
        std::unique_ptr<StoredPicture> picture = LoadPicture(input);
        picture->Move(engine::ShearPermutation(picture->Width(), picture->Height(), key, count), 1);
        return ConvertTo(std::move(picture), BmpFormat()).Picture->Encode();
    });
}

std::vector<std::uint8_t> Copied(std::span<const std::uint8_t> file) {
    return {file.begin(), file.end()};
}

// The picture in `input` on its way into BMP files, as `scramble` and `frames` take it.
struct Moving {
    std::uint32_t Width;
    std::uint32_t Height;
    MovingPicture Picture;

    engine::ShearPermutation Steps(std::uint64_t count, engine::ShearKey key = {}) const {
        return engine::ShearPermutation(Width, Height, key, count);
    }
};

Moving StartMoving(const std::string& input) {
    PictureFile file = ReadPictureFile(input);
    const std::uint32_t width = file.Width();
    const std::uint32_t height = file.Height();
    return {width, height, MovingPicture(std::move(file), BmpFormat())};
}

Outcome MovingRoad(const std::string& input, std::uint64_t count, unsigned threads,
                   engine::ShearKey key = {}) {
    return OutcomeOf([&] {
        Moving moving = StartMoving(input);
        return Copied(moving.Picture.MoveOn(moving.Steps(count, key), threads));
    });
}

// The same move as the last one, its file made in pieces while it is written.
Outcome LastMove(const std::string& input, std::uint64_t count, unsigned threads,
                 engine::ShearKey key = {}) {
    return OutcomeOf([&] {
        Moving moving = StartMoving(input);
        const std::unique_ptr<files::ContentInPieces> content =
            moving.Picture.MoveOnceMore(moving.Steps(count, key), threads);
        return Copied(files::CollectWhole(*content).Bytes());
    });
}

// A picture of `width` x `height` with `bits` a pixel whose stored bytes (padding too) are a
// pattern, so every pixel differs from its neighbours and the padding is not zero.
std::vector<std::uint8_t> PatternRows(std::int32_t width, std::int32_t height, int bits,
                                      std::uint8_t limit = 0) {
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
    std::vector<std::uint8_t> pixels(rowBytes * static_cast<std::size_t>(height));
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<std::uint8_t>(i * 37 + i / 7);
        if (limit != 0) {  // a short palette: keep every index below `limit`
            const int perByte = bits < 8 ? 8 / bits : 1;
            std::uint8_t byte = 0;
            for (int k = 0; k < perByte; ++k) {
                byte = static_cast<std::uint8_t>(byte << (bits < 8 ? bits : 8) |
                                                 (i + static_cast<std::size_t>(k) * 3) % limit);
            }
            pixels[i] = byte;
        }
    }
    return pixels;
}

std::vector<std::uint32_t> Grey(std::size_t entries) {
    std::vector<std::uint32_t> palette;
    for (std::size_t i = 0; i < entries; ++i) {
        palette.push_back(
            static_cast<std::uint32_t>(i * 0x010101 * 255 / std::max<std::size_t>(entries - 1, 1)));
    }
    return palette;
}

BmpFields Rectangle(std::int32_t width, std::int32_t height, int bits,
                    std::uint32_t headerSize = 40) {
    BmpFields fields;
    fields.HeaderSize = headerSize;
    fields.Width = width;
    fields.Height = height;
    fields.BitCount = static_cast<std::uint16_t>(bits);
    if (bits <= 8) {
        fields.Palette = Grey(std::size_t{1} << bits);
    }
    fields.Pixels = PatternRows(width, height, bits);
    return fields;
}

BmpFields Square(std::int32_t side, int bits, std::uint32_t headerSize = 40) {
    return Rectangle(side, side, bits, headerSize);
}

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
        // Wide and tall, one side a multiple of the other, a single row and a single column.
        for (const auto& [width, height] : {std::pair{13, 5}, std::pair{4, 17}, std::pair{6, 18},
                                            std::pair{33, 1}, std::pair{1, 9}}) {
            const std::string size = std::to_string(width) + "x" + std::to_string(height);
            add("bits" + std::to_string(bits) + "_" + size, Rectangle(width, height, bits));
            BmpFields topDown = Rectangle(width, height, bits);
            topDown.Height = -height;
            add("topdown_bits" + std::to_string(bits) + "_" + size, topDown);
        }
    }
    for (int bits : {1, 4, 8}) {
        BmpFields shortPalette = Square(11, bits);
        const std::size_t entries = bits == 1 ? 1 : 3;
        shortPalette.Palette = Grey(entries);
        shortPalette.ColoursUsed = static_cast<std::uint32_t>(entries);
        shortPalette.Pixels = PatternRows(11, 11, bits, static_cast<std::uint8_t>(entries));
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
                          ReadBytes(bmp::testing::WritersDir() / fixture.File)});
    }
    for (MadeFile& made : MadeFiles()) {
        inputs.push_back({"made_" + made.Name, std::move(made.Bytes)});
    }
    for (const std::string folder : {"good", "questionable", "bad", "regressions"}) {
        for (const std::string& name : bmp::testing::BmpFilesIn(folder)) {
            const auto bytes = ReadBytes(bmp::testing::DataDir() / folder / name);
            inputs.push_back({"corpus_" + bmp::testing::CaseName(folder + "/" + name), bytes});
        }
    }
    return inputs;
}

class FileRowsDifferential : public ::testing::TestWithParam<Input> {
  protected:
    void TearDown() override { fs::remove(TempFile("in.bmp")); }
    std::string WriteInput() const {
        const fs::path path = TempFile("in.bmp");
        WriteBytes(path, GetParam().Bytes);
        return path.string();
    }
};

// The period of the picture in `input` when the file can be read and it fits in 64 bits. A
// refused file's period is not looked for: the other counts show the refusal, and a rectangle's
// period walks every pixel's cycle, which for the 3080319 x 64 pictures some damaged files claim
// takes longer than the rest of this program together.
std::optional<std::uint64_t> PeriodOf(const std::string& input, engine::ShearKey key) {
    if (!DecodingRoad(input, 0).Error.empty()) {
        return std::nullopt;
    }
    try {
        const PictureSize size = SizeOf(input);
        return engine::ShearPeriod(size.Width, size.Height, key).ToUint64();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Whether `input`'s pixels lie in plain rows, which move in the file itself; a run-length file is
// decoded and encoded anew.
bool HasPlainRows(const std::string& input) {
    try {
        return ReadPictureFile(input).Headers.PlainRows;
    } catch (const std::exception&) {
        return false;
    }
}

std::vector<std::uint64_t> Counts(std::optional<std::uint64_t> period) {
    std::vector<std::uint64_t> counts = {0, 1, 2, 5, 1000000000};
    if (period) {
        counts.push_back(*period - 1);
        counts.push_back(*period);
    }
    return counts;
}

// The road's file, judged against the decoding road's: the same refusal with the same words, or
// a file that decodes to the same picture.
void ExpectSamePictureOrRefusal(const Outcome& written, const Outcome& decoded) {
    ASSERT_EQ(written.Error, decoded.Error);
    if (!decoded.Error.empty()) {
        return;
    }
    const bmp::Image fromRows = bmp::Decode(written.Bytes);
    bmp::Image fromDecoding = bmp::Decode(decoded.Bytes);
    // The encoder puts an alpha mask in a version 4 header, which says sRGB when the picture has
    // no colour space; the rows road keeps the file's own shorter header, which says nothing.
    bmp::ColourSpace alphaHeader;
    alphaHeader.Type = bmp::kSrgb;
    if (!fromRows.Colour && fromDecoding.Colour == alphaHeader) {
        fromDecoding.Colour.reset();
    }
    ExpectSameStoredPicture(fromRows, fromDecoding);
}

// Whether a Windows header's colour count makes the palette run past where the pixels start: such
// a file is written plainly, its headers anew.
bool DeclaredPaletteRunsIntoPixels(const std::vector<std::uint8_t>& file) {
    const std::uint32_t header = little_endian::U32(file, 14);
    if (header < 40) {
        return false;
    }
    const std::uint32_t masksAfter = header == 40 && little_endian::U32(file, 30) == 3 ? 12 : 0;
    const std::uint64_t paletteEnd =
        14 + std::uint64_t{header} + masksAfter + 4 * std::uint64_t{little_endian::U32(file, 46)};
    return paletteEnd > little_endian::U32(file, 10);
}

// A run-length file is compressed anew: everything before its pixels stays but the two sizes
// (the file's, bytes 2 to 5, and the stream's, bytes 34 to 37).
void ExpectSameHeadersButSizes(const std::vector<std::uint8_t>& written,
                               const std::vector<std::uint8_t>& input) {
    const std::size_t pixels = little_endian::U32(input, 10);
    ASSERT_GE(written.size(), pixels);
    for (std::size_t i = 0; i < pixels; ++i) {
        if ((i < 2 || i > 5) && (i < 34 || i > 37)) {
            ASSERT_EQ(written[i], input[i]) << "at byte " << i;
        }
    }
}

// The road writes the file read with only its pixels moved: the same picture as the decoding
// road, every other byte of the input kept (headers, palette, masks, gaps, padding, row order and
// trailing bytes), so that moving the result back gives the input byte for byte and a whole
// period leaves it as it was.
TEST_P(FileRowsDifferential, MovesThePixelsAsDecodingDoesAndKeepsEveryOtherByte) {
    const std::string input = WriteInput();
    for (const engine::ShearKey key : {engine::ShearKey{1, 1}, engine::ShearKey{3, 2}}) {
        const std::optional<std::uint64_t> period = PeriodOf(input, key);
        for (std::uint64_t count : Counts(period)) {
            SCOPED_TRACE("key " + std::to_string(key.A) + "," + std::to_string(key.B) + ", count " +
                         std::to_string(count));
            const Outcome written = MovingRoad(input, count, 1, key);
            ExpectSamePictureOrRefusal(written, DecodingRoad(input, count, key));
            EXPECT_EQ(LastMove(input, count, ProcessorCount(), key), written);
            // Three threads share the rows unevenly; where there is one processor (an emulator
            // pinned to it), threads cannot be asked for.
            if (ProcessorCount() > 1) {
                EXPECT_EQ(MovingRoad(input, count, 3, key), written);
            }
            if (!written.Error.empty()) {
                continue;
            }
            if (!HasPlainRows(input)) {
                if (!DeclaredPaletteRunsIntoPixels(GetParam().Bytes)) {
                    ExpectSameHeadersButSizes(written.Bytes, GetParam().Bytes);
                }
                continue;
            }
            ASSERT_EQ(written.Bytes.size(), GetParam().Bytes.size());
            // The decoded picture written like the input is the road's file, byte for byte.
            EXPECT_TRUE(bmp::EncodeLike(bmp::Decode(written.Bytes), GetParam().Bytes) ==
                        written.Bytes);
            const fs::path moved = TempFile("moved.bmp");
            WriteBytes(moved, written.Bytes);
            const Outcome back = OutcomeOf([&] {
                Moving moving = StartMoving(moved.string());
                return Copied(moving.Picture.MoveOn(
                    engine::ShearPermutation(moving.Width, moving.Height, key, count,
                                             engine::ShearDirection::Back),
                    1));
            });
            fs::remove(moved);
            EXPECT_TRUE(back.Bytes == GetParam().Bytes) << "moved back, the file differs";
            if (period && count % *period == 0) {
                EXPECT_TRUE(written.Bytes == GetParam().Bytes) << "a whole period changed the file";
            }
        }
    }
}

// Frames move on from the previous frame; each must be the file that moving the input by its
// number of steps gives, and a refused input is refused with the same words.
TEST_P(FileRowsDifferential, FramesAreWhatOneMoveWritesForEachStepCount) {
    const std::string input = WriteInput();
    std::vector<std::vector<std::uint8_t>> frames;
    const Outcome written = OutcomeOf([&] {
        Moving moving = StartMoving(input);
        const engine::ShearPermutation step = moving.Steps(3);
        frames.push_back(Copied(moving.Picture.MoveOn(moving.Steps(0), ProcessorCount())));
        for (int frame = 1; frame < 4; ++frame) {
            frames.push_back(Copied(moving.Picture.MoveOn(step, ProcessorCount())));
        }
        return std::vector<std::uint8_t>{};
    });
    const Outcome unmoved = DecodingRoad(input, 0);
    EXPECT_EQ(written.Error, unmoved.Error);
    if (written.Error.empty()) {
        ASSERT_EQ(frames.size(), 4u);
        for (std::uint64_t frame = 0; frame < 4; ++frame) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            EXPECT_EQ(frames[frame], MovingRoad(input, frame * 3, 1).Bytes);
        }
    }
}

// Files of several bands of rows (a band being a few MiB), made band by band as they are written:
// bottom-up and top-down, with padding after the pixels, with spare bits in a row's last byte, a
// last row without its padding and bytes after the pixels; moves that make the rows in the file's
// order (one step of the cat map, any step of another key) and one that scatters them. The same
// bytes as made whole.
TEST(FileRowsInBands, AreTheFileMadeWhole) {
    struct Case {
        const char* Name;
        std::int32_t Side;
        int Bits;
        bool TopDown;
        std::size_t CutPadding;
        std::size_t Trailing;
    };
    const Case cases[] = {{"bits24_bottom_up", 1001, 24, false, 0, 0},
                          {"bits8_top_down", 1537, 8, true, 0, 0},
                          {"bits1_last_padding_left_out_and_trailing", 4103, 1, false, 3, 17},
                          {"bits32_top_down_trailing", 901, 32, true, 0, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        BmpFields fields = Square(c.Side, c.Bits);
        if (c.TopDown) {
            fields.Height = -c.Side;
        }
        fields.Pixels.resize(fields.Pixels.size() - c.CutPadding);
        std::vector<std::uint8_t> bytes = BuildBmp(fields);
        bytes.resize(bytes.size() + c.Trailing, 0xE7);
        const fs::path input = TempFile("bands.bmp");
        WriteBytes(input, bytes);
        for (const auto& [key, count] :
             {std::pair{engine::ShearKey{1, 1}, 1}, std::pair{engine::ShearKey{1, 1}, 5},
              std::pair{engine::ShearKey{3, 2}, 5}}) {
            SCOPED_TRACE("count " + std::to_string(count));
            const Outcome whole = MovingRoad(input.string(), count, 1, key);
            ASSERT_TRUE(whole.Error.empty()) << whole.Error;
            EXPECT_EQ(LastMove(input.string(), count, ProcessorCount(), key), whole);
        }
        fs::remove(input);
    }
}

// A write that fails part way ends the making: the failure passes on, nothing waits for ever.
TEST(FileRowsInBands, StopWhenAWriteFails) {
    BmpFields fields = Square(1001, 24);
    const fs::path input = TempFile("failing.bmp");
    WriteBytes(input, BuildBmp(fields));
    Moving moving = StartMoving(input.string());
    const std::unique_ptr<files::ContentInPieces> content =
        moving.Picture.MoveOnceMore(moving.Steps(1), ProcessorCount());
    int pieces = 0;
    EXPECT_THROW(content->Produce([&pieces](std::uint64_t, std::span<const std::uint8_t>) {
        if (++pieces == 2) {
            throw std::runtime_error("disk full");
        }
    }),
                 std::runtime_error);
    fs::remove(input);
}

INSTANTIATE_TEST_SUITE_P(Files, FileRowsDifferential, ::testing::ValuesIn(Inputs()),
                         [](const auto& info) { return info.param.Name; });

// A palette declared longer than the room before the pixels shares its last entries with them:
// moving the pixels where they lie would change those colours, so such a file is decoded and
// written plainly, its colours and moved pixels intact.
TEST(FileRowsPaletteIntoPixels, IsWrittenPlainlyWithItsColoursKept) {
    BmpFields fields;
    fields.Width = 6;
    fields.Height = 5;
    fields.BitCount = 8;
    fields.ColoursUsed = 40;
    for (std::uint32_t i = 0; i < 40; ++i) {
        fields.Palette.push_back(i * 0x050301);
    }
    fields.Pixels = PatternRows(6, 5, 8, 40);
    fields.PixelOffset = static_cast<std::uint32_t>(PixelOffsetOf(fields) - 4 * 8);
    const fs::path input = TempFile("shared.bmp");
    std::vector<std::uint8_t> bytes = BuildBmp(fields);
    bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(*fields.PixelOffset),
                bytes.begin() + static_cast<std::ptrdiff_t>(*fields.PixelOffset + 4 * 8));
    WriteBytes(input, bytes);
    ASSERT_FALSE(ReadPictureFile(input.string()).Headers.PlainRows);

    const Outcome written = MovingRoad(input.string(), 3, 1);
    ASSERT_TRUE(written.Error.empty()) << written.Error;
    const bmp::Image original = bmp::Decode(bytes);
    const bmp::Image moved = bmp::Decode(written.Bytes);
    EXPECT_EQ(moved.Palette, original.Palette);
    ExpectSamePictureOrRefusal(written, DecodingRoad(input.string(), 3));
    fs::remove(input);
}

// A picture of many bands of rows, so threads really share it: any number gives the same file.
TEST(FileRowsThreads, AnyNumberOfThreadsWritesTheSameFile) {
    const fs::path input = TempFile("threads.bmp");
    for (int bits : {1, 4, 24}) {
        SCOPED_TRACE("bits " + std::to_string(bits));
        WriteBytes(input, BuildBmp(Square(301, bits)));
        const Outcome one = MovingRoad(input.string(), 7, 1);
        ASSERT_TRUE(one.Error.empty()) << one.Error;
        ExpectSamePictureOrRefusal(one, DecodingRoad(input.string(), 7));
        for (unsigned threads : {2u, 3u, 8u}) {
            EXPECT_EQ(MovingRoad(input.string(), 7, threads), one) << threads << " threads";
        }
    }
    fs::remove(input);
}

}  // namespace
}  // namespace formats
