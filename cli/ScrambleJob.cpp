#include "cli/ScrambleJob.h"

#include <utility>

#include "engine/permutation/MapPermutation.h"
#include "engine/permutation/Period.h"
#include "files/FileIo.h"
#include "formats/FileRowsMove.h"
#include "formats/PictureConversion.h"
#include "formats/PictureFile.h"
#include "formats/PictureMove.h"
#include "support/ByteBuffer.h"
#include "support/Exceptions.h"

namespace {

std::uint64_t StepsFor(std::uint32_t n, std::uint64_t count, Direction direction) {
    return direction == Direction::Forward ? count : StepsUndoing(n, count);
}

// An uncompressed BMP file staying BMP: its pixels go from the file's rows straight into the
// output file's, with no decoded copy in between, so the job costs little more than copying the
// file.
void ScrambleRows(const std::string& input, const std::string& output,
                  std::span<const std::uint8_t> file, std::uint64_t count, Direction direction,
                  unsigned threads) {
    const bmp::FileRows rows = ReadSquareRows(input, file);
    const auto n = static_cast<std::uint32_t>(rows.Picture.Width);
    const ByteBuffer moved =
        MoveFileRows(rows, engine::MapPermutation(n, StepsFor(n, count, direction)), threads);
    files::WriteOutputFile(output, moved.Bytes());
}

void ScrambleDecoded(const std::string& input, const std::string& output, PictureFormat inputFormat,
                     ByteBuffer file, std::uint64_t count, Direction direction) {
    LoadedPicture picture = DecodeJudgedPicture(input, inputFormat, std::move(file));
    const PictureFormat format = FormatForName(output, FormatOf(picture.Picture));
    // So is a conversion that would change pixels.
    if (const std::string why = WhyNotWritableAs(picture.Picture, format); !why.empty()) {
        throw EInvalidGraphic("Cannot write " + output + " as " + FormatTitle(format) + ": " + why +
                              ". Name it ." + FormatName(FormatOf(picture.Picture)) +
                              " to keep every pixel.");
    }
    const std::uint32_t n = SideOf(picture.Picture);
    MovePicture(picture.Picture, engine::MapPermutation(n, StepsFor(n, count, direction)),
                std::move(picture.FileBytes));
    SavePicture(picture.Picture, format, output);
}

}  // namespace

std::uint64_t StepsUndoing(std::uint32_t n, std::uint64_t count) {
    const std::uint64_t period = engine::ToralPeriod(n);
    return (period - count % period) % period;
}

void ScrambleFile(const std::string& input, const std::string& output, std::uint64_t count,
                  Direction direction, unsigned threads) {
    files::CheckOutputFile(output);  // a folder or FIFO is refused before the long part
    ByteBuffer file = files::ReadWholeFileUncleared(input);
    const PictureFormat format = JudgeSquarePicture(input, file.Bytes());
    if (FormatForName(output, format) == PictureFormat::Bmp && HasPlainRows(format, file.Bytes())) {
        ScrambleRows(input, output, file.Bytes(), count, direction, threads);
        return;
    }
    // Run-length pixels, PNG files and a change of format are decoded.
    ScrambleDecoded(input, output, format, std::move(file), count, direction);
}
