#include "cli/ScrambleJob.h"

#include <utility>

#include "engine/permutation/MapPermutation.h"
#include "engine/permutation/Period.h"
#include "files/FileIo.h"
#include "formats/FormatTable.h"
#include "formats/MovingPicture.h"
#include "formats/SquarePictureFile.h"
#include "support/Exceptions.h"

namespace cli {
namespace {

std::uint64_t StepsFor(std::uint32_t n, std::uint64_t count, Direction direction) {
    return direction == Direction::Forward ? count : StepsUndoing(n, count);
}

}  // namespace

std::uint64_t StepsUndoing(std::uint32_t n, std::uint64_t count) {
    const std::uint64_t period = engine::ToralPeriod(n);
    return (period - count % period) % period;
}

void ScrambleFile(const std::string& input, const std::string& output, std::uint64_t count,
                  Direction direction, unsigned threads) {
    files::CheckOutputFile(output);  // a folder or FIFO is refused before the long part
    formats::SquarePictureFile file = formats::ReadSquarePictureFile(input);
    const formats::PictureFormat& inputFormat = *file.Format;
    const formats::PictureFormat& format = formats::FormatForName(output, inputFormat);
    const std::uint32_t n = file.Side();
    formats::MovingPicture picture(std::move(file), format);
    if (const std::string& why = picture.WhyNotHeld(); !why.empty()) {
        throw EInvalidGraphic("Cannot write " + output + " as " + std::string(format.Title()) +
                              ": " + why + ". Name it ." +
                              std::string(inputFormat.Extensions().front()) +
                              " to keep every pixel.");
    }
    const engine::MapPermutation permutation(n, StepsFor(n, count, direction));
    files::WriteOutputFile(output, picture.MoveOn(permutation, threads));
}

}  // namespace cli
