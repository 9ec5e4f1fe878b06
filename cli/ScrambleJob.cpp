#include "ScrambleJob.h"

#include <utility>

#include "FileIo.h"
#include "MapPermutation.h"
#include "Period.h"
#include "PictureFile.h"
#include "PictureMove.h"

std::uint64_t StepsUndoing(std::uint32_t n, std::uint64_t count) {
    const std::uint64_t period = ToralPeriod(n);
    return (period - count % period) % period;
}

void ScrambleFile(const std::string& input, const std::string& output, std::uint64_t count,
                  Direction direction) {
    CheckOutputFile(output);  // a folder or FIFO is refused before the long part
    LoadedPicture picture = LoadSquarePicture(input);
    const auto n = static_cast<std::uint32_t>(picture.Image.Width);
    const std::uint64_t steps = direction == Direction::Forward ? count : StepsUndoing(n, count);
    MovePixels(picture.Image, MapPermutation(n, steps), std::move(picture.FileBytes));
    SavePicture(picture.Image, output);
}
