/*
 * Runs one BMP file through two ways of scrambling and hands back what each produced, bytes or
 * refusal text, as an Outcome that == can compare. DecodingRoad moves decoded pixels and encodes
 * them in memory, while ScrambleRoad writes a real output file and reads it back. Both work inside
 * OutcomeOf, so a thrown exception becomes a result. The pictures come from Square, which fills
 * its fields through PatternRows and Grey.
 */
#include "tests/cli/FileRowsRoads.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "cli/ScrambleJob.h"
#include "engine/permutation/MapPermutation.h"
#include "formats/PictureConversion.h"
#include "formats/PictureFile.h"
#include "formats/PictureMove.h"

namespace file_rows_test {

namespace fs = std::filesystem;

namespace {

// Memory comes filled with a pattern instead of zeros, so a byte of the output that the file-layout
// road forgets to write (padding, a header field) shows, as it would on a reused block.
const int kFreshMemoryPatterned = mallopt(M_PERTURB, 0x5A);

}  // namespace

bool operator==(const Outcome& a, const Outcome& b) {
    return a.Bytes == b.Bytes && a.Error == b.Error;
}

void PrintTo(const Outcome& outcome, std::ostream* out) {
    *out << (outcome.Error.empty() ? std::to_string(outcome.Bytes.size()) + " bytes"
                                   : outcome.Error);
}

fs::path TempFile(const std::string& name) {
    // The process id separates tests running side by side, but within one process the same name
    // gives the same path again.
    return fs::path(::testing::TempDir()) / (std::to_string(::getpid()) + "-" + name);
}

std::vector<std::uint8_t> ReadAll(const fs::path& path) {
    // A file that cannot be opened reads as no bytes, without an exception.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    // The stream is a temporary, closed at the end of this statement, so the file can be read as
    // soon as the call returns.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

Outcome DecodingRoad(const std::string& input, std::uint64_t count) {
    return OutcomeOf([&] {
        LoadedPicture picture = LoadSquarePicture(input);
        MovePicture(picture.Picture, engine::MapPermutation(SideOf(picture.Picture), count));
        return EncodeAs(picture.Picture, PictureFormat::Bmp);
    });
}

Outcome ScrambleRoad(const std::string& input, std::uint64_t count, unsigned threads) {
    const fs::path output = TempFile("out.bmp");
    // Without this, a run that wrote nothing could be compared using the previous call's output.
    fs::remove(output);
    return OutcomeOf([&] {
        ScrambleFile(input, output.string(), count, Direction::Forward, threads);
        return ReadAll(output);
    });
}

std::vector<std::uint8_t> PatternRows(std::int32_t side, int bits, std::uint8_t limit) {
    // Rows are rounded up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, which gives 16
    // bytes, the last one padding.
    const std::size_t rowBytes = (static_cast<std::size_t>(side) * bits + 31) / 32 * 4;
    std::vector<std::uint8_t> pixels(rowBytes * static_cast<std::size_t>(side));
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<std::uint8_t>(i * 37 + i / 7);
        if (limit != 0) {  // a short palette: keep every index below `limit`
            const int perByte = bits < 8 ? 8 / bits : 1;
            std::uint8_t byte = 0;
            for (int k = 0; k < perByte; ++k) {
                // The first index lands in the highest bits. With 4 bits and a limit of 3, byte 2
                // holds the indexes 2 and 5 % 3 = 2, giving 0x22.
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
        // The lower bound of 1 avoids dividing by zero for a single entry, which comes out as 0.
        palette.push_back(
            static_cast<std::uint32_t>(i * 0x010101 * 255 / std::max<std::size_t>(entries - 1, 1)));
    }
    return palette;
}

BmpFields Square(std::int32_t side, int bits, std::uint32_t headerSize) {
    BmpFields fields;
    fields.HeaderSize = headerSize;
    fields.Width = side;
    fields.Height = side;
    fields.BitCount = static_cast<std::uint16_t>(bits);
    // A full palette, 16 entries for 4 bits, makes every index in the unlimited pattern valid.
    if (bits <= 8) {
        fields.Palette = Grey(std::size_t{1} << bits);
    }
    fields.Pixels = PatternRows(side, bits);
    return fields;
}

}  // namespace file_rows_test
