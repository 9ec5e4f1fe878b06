#include "cli/ScrambleJob.h"

#include <utility>

#include "engine/permutation/ShearPermutation.h"
#include "files/FileIo.h"
#include "formats/FormatTable.h"
#include "formats/MovingPicture.h"
#include "formats/PictureFile.h"
#include "support/Exceptions.h"

namespace cli {

std::vector<std::string> ScrambleFile(const std::string& input, const std::string& output,
                                      const MoveRequest& request, unsigned threads) {
    files::CheckOutputFile(output);  // a folder or FIFO is refused before the long part
    formats::PictureFile file = formats::ReadPictureFile(input);
    const formats::PictureFormat& inputFormat = *file.Format;
    const formats::PictureFormat& format = formats::FormatForName(output, inputFormat);
    const std::uint32_t width = file.Width();
    const std::uint32_t height = file.Height();
    formats::MovingPicture picture(std::move(file), format);
    if (const std::string& why = picture.WhyNotHeld(); !why.empty()) {
        throw EInvalidGraphic("Cannot write " + output + " as " + std::string(format.Title()) +
                              ": " + why + ". Name it ." +
                              std::string(inputFormat.Extensions().front()) +
                              " to keep every pixel.");
    }
    const engine::ShearPermutation permutation(width, height, request.Key, request.Count,
                                               request.Way == Direction::Forward
                                                   ? engine::ShearDirection::Forward
                                                   : engine::ShearDirection::Back);
    files::WriteOutputFile(output, picture.MoveOn(permutation, threads));
    return picture.Losses();
}

}  // namespace cli
