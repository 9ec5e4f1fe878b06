#include "FramesJob.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

#include "Exceptions.h"
#include "MapPermutation.h"
#include "PictureConversion.h"
#include "PictureFile.h"
#include "PictureMove.h"

namespace {

void CreateFolder(const std::string& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        throw EFCreateError("Cannot create folder " + folder + ": " + error.message());
    }
}

}  // namespace

std::string FrameFileName(std::uint64_t index, PictureFormat format) {
    char name[40];
    std::snprintf(name, sizeof name, "frame_%06llu.%s", static_cast<unsigned long long>(index),
                  FormatName(format).c_str());
    return name;
}

std::uint64_t FrameCount(std::uint64_t count, std::uint64_t every) {
    return count / every + 1;
}

void WriteFrames(const std::string& input, const std::string& folder, std::uint64_t count,
                 std::uint64_t every, std::optional<PictureFormat> format, ProgressBar& progress) {
    LoadedPicture picture = LoadSquarePicture(input);
    StoredPicture& image = picture.Picture;
    const PictureFormat frameFormat = format.value_or(FormatOf(image));
    if (const std::string why = WhyNotWritableAs(image, frameFormat); !why.empty()) {
        throw EInvalidGraphic("Cannot write the frames of " + input + " as " +
                              FormatTitle(frameFormat) + ": " + why + ". Leave out --format to " +
                              "keep every pixel.");
    }
    CreateFolder(folder);
    const MapPermutation step(SideOf(image), every);
    const std::uint64_t frames = FrameCount(count, every);
    for (std::uint64_t frame = 0; frame < frames; ++frame) {
        if (frame > 0) {
            // The file's bytes serve the first move; the allocator reuses memory for the rest.
            MovePicture(image, step, std::move(picture.FileBytes));
        }
        const std::string name = FrameFileName(frame, frameFormat);
        SavePicture(image, frameFormat, (std::filesystem::path(folder) / name).string());
        progress.Update(frame + 1);
    }
    progress.Finish();
}
