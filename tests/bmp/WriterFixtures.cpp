/*
 * Turns the MANIFEST of the writers folder into fixture records and loads the reference pictures
 * beside the BMP files. WriterFixtures passes each line that is neither empty nor a # comment to
 * ParseLine. ImageMagickDecodeOf derives a .ppm name from a fixture and gives it to ReadPpm, which
 * reads its header through HeaderNumber. A line or picture that cannot be parsed raises
 * std::runtime_error instead of giving a partial result.
 */
#include "tests/bmp/WriterFixtures.h"

#include <cctype>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tests/bmp/BmpTestFiles.h"

namespace bmp::testing {
namespace {

WriterFixture ParseLine(const std::string& line) {
    std::istringstream fields(line);
    WriterFixture fixture;
    std::string rows;
    fields >> fixture.File >> fixture.Writer >> fixture.Bits >> fixture.Compression >> rows >>
        fixture.PaletteEntries >> fixture.HeaderSize;
    // A missing or non-numeric field fails the stream and every later extraction with it, so one
    // test covers the whole chain.
    if (!fields || (rows != "top-down" && rows != "bottom-up")) {
        throw std::runtime_error("cannot read the writers' MANIFEST line: " + line);
    }
    fixture.TopDown = rows == "top-down";
    return fixture;
}

// The next number of a PPM header, past white space and comments.
std::int64_t HeaderNumber(std::istream& in) {
    while (std::isspace(in.peek()) != 0 || in.peek() == '#') {
        // get() consumes the character either way, white space or '#'; only a '#' takes the rest
        // of its line along.
        if (in.get() == '#') {
            in.ignore(1 << 20, '\n');
        }
    }
    // Stays -1 if the stream has already ended and becomes 0 if no digits follow; ReadPpm refuses
    // both.
    std::int64_t number = -1;
    in >> number;
    return number;
}

}  // namespace

std::filesystem::path WritersDir() {
    return DataDir() / "writers";
}

std::vector<WriterFixture> WriterFixtures() {
    std::ifstream in(WritersDir() / "MANIFEST");
    if (!in) {
        throw std::runtime_error("cannot open " + (WritersDir() / "MANIFEST").string());
    }
    std::vector<WriterFixture> fixtures;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] != '#') {
            fixtures.push_back(ParseLine(line));
        }
    }
    return fixtures;
}

RgbPicture ReadPpm(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string magic(2, '\0');
    in.read(magic.data(), 2);
    RgbPicture picture;
    picture.Width = static_cast<std::int32_t>(HeaderNumber(in));
    picture.Height = static_cast<std::int32_t>(HeaderNumber(in));
    const std::int64_t maxValue = HeaderNumber(in);
    in.get();  // the one white-space character before the samples
    // Also catches a file that did not open, and comes before the sizes are used to allocate.
    if (!in || magic != "P6" || picture.Width <= 0 || picture.Height <= 0 || maxValue != 255) {
        throw std::runtime_error(path.string() + " is not a binary PPM with 8-bit channels");
    }
    picture.Colours.resize(static_cast<std::size_t>(picture.Width) *
                           static_cast<std::size_t>(picture.Height));
    for (std::uint32_t& colour : picture.Colours) {
        unsigned char rgb[3];
        in.read(reinterpret_cast<char*>(rgb), 3);
        colour = static_cast<std::uint32_t>(rgb[0] << 16 | rgb[1] << 8 | rgb[2]);
    }
    if (!in) {
        throw std::runtime_error(path.string() + " ends before its last pixel");
    }
    return picture;
}

RgbPicture ImageMagickDecodeOf(const WriterFixture& fixture) {
    return ReadPpm(WritersDir() / std::filesystem::path(fixture.File).replace_extension(".ppm"));
}

}  // namespace bmp::testing
