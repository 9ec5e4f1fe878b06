#include "FramesJob.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

#include "Exceptions.h"
#include "MapPermutation.h"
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

std::string FrameFileName(std::uint64_t index) {
    char name[40];
    std::snprintf(name, sizeof name, "frame_%06llu.bmp", static_cast<unsigned long long>(index));
    return name;
}

std::uint64_t FrameCount(std::uint64_t count, std::uint64_t every) {
    return count / every + 1;
}

void WriteFrames(const std::string& input, const std::string& folder, std::uint64_t count,
                 std::uint64_t every, ProgressBar& progress) {
    LoadedPicture picture = LoadSquarePicture(input);
    bmp::Image& image = picture.Image;
    CreateFolder(folder);
    const MapPermutation step(static_cast<std::uint32_t>(image.Width), every);
    const std::uint64_t frames = FrameCount(count, every);
    for (std::uint64_t frame = 0; frame < frames; ++frame) {
        if (frame > 0) {
            // The file's bytes serve the first move; the allocator reuses memory for the rest.
            MovePixels(image, step, std::move(picture.FileBytes));
        }
        SavePicture(image, (std::filesystem::path(folder) / FrameFileName(frame)).string());
        progress.Update(frame + 1);
    }
    progress.Finish();
}
