/*
 * Reads one picture and writes it to a numbered file after each move through the map. WriteFrames
 * refuses a picture the format cannot hold before it creates the folder, so such a failure leaves
 * nothing behind. MovingPicture carries the moved state from one frame to the next, so frames have
 * to be made in order.
 */
#include "cli/FramesJob.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "cli/HeapPolicy.h"
#include "cli/LossWarnings.h"
#include "engine/permutation/ShearPermutation.h"
#include "files/FileIo.h"
#include "formats/FormatTable.h"
#include "formats/MovingPicture.h"
#include "formats/PictureFile.h"
#include "support/Exceptions.h"
#include "support/Parallel.h"

namespace cli {
namespace {

void CreateFolder(const std::string& folder) {
    std::error_code error;
    // An existing folder is no error but makes the call return false, so the error code is tested
    // and not the result.
    std::filesystem::create_directories(folder, error);
    if (error) {
        throw EFCreateError("Cannot create folder " + folder + ": " + error.message());
    }
}

std::string FramePath(const std::string& folder, std::uint64_t frame,
                      const formats::PictureFormat& format) {
    return (std::filesystem::path(folder) / FrameFileName(frame, format)).string();
}

}  // namespace

std::string FrameFileName(std::uint64_t index, const formats::PictureFormat& format) {
    std::string digits = std::to_string(index);
    // 42 gets 6 - 2 = 4 zeros and becomes 000042. The test also keeps the unsigned subtraction
    // from wrapping for indexes longer than six digits, which stay whole.
    if (digits.size() < 6) {
        digits.insert(0, 6 - digits.size(), '0');
    }
    return "frame_" + digits + "." + std::string(format.Extensions().front());
}

std::uint64_t FrameCount(std::uint64_t count, std::uint64_t every) {
    // Division drops the remainder: 10 steps with `every` 3 give 3 + 1 = 4 frames, after 0, 3, 6
    // and 9. `every` must not be 0.
    return count / every + 1;
}

void WriteFrames(const std::string& input, const std::string& folder, std::uint64_t count,
                 std::uint64_t every, engine::ShearKey key, const formats::PictureFormat* format,
                 ProgressBar& progress, std::ostream& err) {
    formats::PictureFile file = formats::ReadPictureFile(input);
    const formats::PictureFormat& frameFormat =
        format != nullptr ? *format : formats::FormatWrittenFor(*file.Format, file.Headers);
    // The size is taken now because `file` is moved from just below.
    const std::uint32_t width = file.Width();
    const std::uint32_t height = file.Height();
    formats::MovingPicture picture(std::move(file), frameFormat);
    ReturnFreedBlocks();  // the file, when it was decoded
    if (const std::string& why = picture.WhyNotHeld(); !why.empty()) {
        throw EInvalidGraphic("Cannot write the frames of " + input + " as " +
                              std::string(frameFormat.Title()) + ": " + why +
                              ". Leave out --format to keep every pixel.");
    }
    CreateFolder(folder);
    WarnOfLosses(err, input, picture.Losses());
    // Each frame moves on from the one before: frame 0 is the picture as read.
    const engine::ShearPermutation unmoved(width, height, key, 0);
    const engine::ShearPermutation step(width, height, key, every);
    const unsigned threads = ProcessorCount();
    const std::uint64_t frames = FrameCount(count, every);
    // Names count frames, not steps: with `every` 3, frame 2 has had `unmoved` once and `step`
    // twice, 6 steps in all.
    for (std::uint64_t frame = 0; frame < frames; ++frame) {
        files::WriteOutputFile(FramePath(folder, frame, frameFormat),
                               picture.MoveOn(frame == 0 ? unmoved : step, threads));
        progress.Update(frame + 1);
    }
    progress.Finish();
}

}  // namespace cli
