#include "cli/ScrambleJob.h"

#include <memory>
#include <utility>

#include "cli/HeapPolicy.h"
#include "cli/StandardStreams.h"
#include "engine/permutation/ShearPermutation.h"
#include "files/FileIo.h"
#include "formats/FormatTable.h"
#include "formats/MovingPicture.h"
#include "formats/PictureConversion.h"
#include "formats/PictureFile.h"
#include "support/Exceptions.h"

namespace cli {

namespace {

// ".png": the ending of the files of `format`.
std::string EndingOf(const formats::PictureFormat& format) {
    std::string ending(".");
    ending += format.Extensions().front();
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
                              EndingOf(formats::FormatWrittenFor(*named)) + ".");
    }
}

formats::PictureFile ReadInput(const std::string& input) {
    return IsStandardStream(input) ? formats::ReadStandardInputPicture()
                                   : formats::ReadPictureFile(input);
}

// The pair's format, else the output's extension's, else the input's (standard output has none).
const formats::PictureFormat& FormatWritten(const FilePair& pair,
                                            const formats::PictureFile& input) {
    if (pair.Format != nullptr) {
        return *pair.Format;
    }
    return IsStandardStream(pair.Output)
               ? formats::FormatWrittenFor(*input.Format, input.Headers)
               : formats::FormatForName(pair.Output, *input.Format, input.Headers);
}

// What leaves the format to the one the input is written in by default, which holds every pixel.
std::string WayToKeepEveryPixel(const FilePair& pair, const formats::PictureFormat& byDefault) {
    if (pair.Format != nullptr) {
        return "Leave out --format to keep every pixel.";
    }
    return "Name it " + EndingOf(byDefault) + " to keep every pixel.";
}

}  // namespace

std::vector<std::string> ScrambleFile(const FilePair& pair, const MoveRequest& request,
                                      unsigned threads) {
    const bool toStandardOutput = IsStandardStream(pair.Output);
    if (!toStandardOutput) {
        CheckOutputFormat(pair.Output);
        files::CheckOutputFile(pair.Output);  // a folder or FIFO is refused before the long part
    }
    formats::PictureFile file = ReadInput(pair.Input);
    const formats::PictureFormat& byDefault = formats::FormatWrittenFor(*file.Format, file.Headers);
    const formats::PictureFormat& format = FormatWritten(pair, file);
    const std::uint32_t width = file.Width();
    const std::uint32_t height = file.Height();
    formats::MovingPicture picture(std::move(file), format);
    ReturnFreedBlocks();  // the file, when it was decoded
    if (const std::string& why = picture.WhyNotHeld(); !why.empty()) {
        throw EInvalidGraphic("Cannot write " + OutputTitle(pair.Output) + " as " +
                              std::string(format.Title()) + ": " + why + ". " +
                              WayToKeepEveryPixel(pair, byDefault));
    }
    const engine::ShearPermutation permutation(width, height, request.Key, request.Count,
                                               request.Way == Direction::Forward
                                                   ? engine::ShearDirection::Forward
                                                   : engine::ShearDirection::Back);
    const std::unique_ptr<files::ContentInPieces> written =
        picture.MoveOnceMore(permutation, threads);
    if (toStandardOutput) {
        files::WriteStandardOutput(*written);
    } else {
        files::WriteOutputFile(pair.Output, *written);
    }
    return picture.Losses();
}

}  // namespace cli
