#include "cli/ScrambleJob.h"

#include <utility>

#include "engine/permutation/ShearPermutation.h"
#include "files/FileIo.h"
#include "formats/FormatTable.h"
#include "formats/MovingPicture.h"
#include "formats/PictureConversion.h"
#include "formats/PictureFile.h"
#include "support/Exceptions.h"

namespace cli {

namespace {

// ".png": the ending of the files a picture of `inputFormat` is written in by default.
std::string DefaultEnding(const formats::PictureFormat& inputFormat) {
    std::string ending(".");
    ending += formats::FormatWrittenFor(inputFormat).Extensions().front();
    return ending;
}

// An output named for a format the program does not write is refused from its name alone,
// before the input is even read.
void CheckOutputFormat(const std::string& output) {
    const formats::PictureFormat* named = formats::FormatOfExtension(output);
    if (named == nullptr) {
        return;
    }
    if (const std::string why = formats::WhyNotWritten(*named); !why.empty()) {
        throw EInvalidGraphic("Cannot write " + output + ": " + why + ". Name the output " +
                              DefaultEnding(*named) + ".");
    }
}

}  // namespace

std::vector<std::string> ScrambleFile(const std::string& input, const std::string& output,
                                      const MoveRequest& request, unsigned threads) {
    CheckOutputFormat(output);
    files::CheckOutputFile(output);  // a folder or FIFO is refused before the long part
    formats::PictureFile file = formats::ReadPictureFile(input);
    const formats::PictureFormat& inputFormat = *file.Format;
    const formats::PictureFormat& format = formats::FormatForName(output, inputFormat);
    const std::uint32_t width = file.Width();
    const std::uint32_t height = file.Height();
    formats::MovingPicture picture(std::move(file), format);
    if (const std::string& why = picture.WhyNotHeld(); !why.empty()) {
        throw EInvalidGraphic("Cannot write " + output + " as " + std::string(format.Title()) +
                              ": " + why + ". Name it " + DefaultEnding(inputFormat) +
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
