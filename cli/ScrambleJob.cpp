#include "ScrambleJob.h"

#include <utility>

#include "Exceptions.h"
#include "FileIo.h"
#include "MapPermutation.h"
#include "Period.h"
#include "PictureConversion.h"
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
    const PictureFormat format = FormatForName(output, FormatOf(picture.Picture));
    // So is a conversion that would change pixels.
    if (const std::string why = WhyNotWritableAs(picture.Picture, format); !why.empty()) {
        throw EInvalidGraphic("Cannot write " + output + " as " + FormatTitle(format) + ": " + why +
                              ". Name it ." + FormatName(FormatOf(picture.Picture)) +
                              " to keep every pixel.");
    }
    const std::uint32_t n = SideOf(picture.Picture);
    const std::uint64_t steps = direction == Direction::Forward ? count : StepsUndoing(n, count);
    MovePicture(picture.Picture, MapPermutation(n, steps), std::move(picture.FileBytes));
    SavePicture(picture.Picture, format, output);
}
