#include "cli/FramesJob.h"

#include <cstdio>
#include <filesystem>
#include <span>
#include <system_error>
#include <utility>

#include "engine/permutation/MapPermutation.h"
#include "files/FileIo.h"
#include "formats/FileRowsMove.h"
#include "formats/PictureConversion.h"
#include "formats/PictureFile.h"
#include "formats/PictureMove.h"
#include "support/ByteBuffer.h"
#include "support/Exceptions.h"
#include "support/Parallel.h"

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

namespace {

std::string FramePath(const std::string& folder, std::uint64_t frame, PictureFormat format) {
    return (std::filesystem::path(folder) / FrameFileName(frame, format)).string();
}

// An uncompressed BMP whose frames are BMPs: every frame is the previous one's rows moved on, as
// files, with no decoded copy in between. Frame 0 is the input as the encoder writes it.
void WriteRowFrames(const std::string& input, std::span<const std::uint8_t> file,
                    const std::string& folder, std::uint64_t count, std::uint64_t every,
                    ProgressBar& progress) {
    const bmp::FileRows inputRows = ReadSquareRows(input, file);
    CreateFolder(folder);
    const auto n = static_cast<std::uint32_t>(inputRows.Picture.Width);
    const unsigned threads = ProcessorCount();
    ByteBuffer frame = MoveFileRows(inputRows, engine::MapPermutation(n, 0), threads);
    const engine::MapPermutation step(n, every);
    const std::uint64_t frames = FrameCount(count, every);
    for (std::uint64_t index = 0; index < frames; ++index) {
        if (index > 0) {
            frame = MoveFileRows(bmp::ReadRows(frame.Bytes()), step, threads);
        }
        files::WriteOutputFile(FramePath(folder, index, PictureFormat::Bmp), frame.Bytes());
        progress.Update(index + 1);
    }
    progress.Finish();
}

void WriteDecodedFrames(const std::string& input, PictureFormat inputFormat, ByteBuffer file,
                        const std::string& folder, std::uint64_t count, std::uint64_t every,
                        std::optional<PictureFormat> format, ProgressBar& progress) {
    LoadedPicture picture = DecodeJudgedPicture(input, inputFormat, std::move(file));
    StoredPicture& image = picture.Picture;
    const PictureFormat frameFormat = format.value_or(FormatOf(image));
    if (const std::string why = WhyNotWritableAs(image, frameFormat); !why.empty()) {
        throw EInvalidGraphic("Cannot write the frames of " + input + " as " +
                              FormatTitle(frameFormat) + ": " + why + ". Leave out --format to " +
                              "keep every pixel.");
    }
    CreateFolder(folder);
    const engine::MapPermutation step(SideOf(image), every);
    const std::uint64_t frames = FrameCount(count, every);
    for (std::uint64_t frame = 0; frame < frames; ++frame) {
        if (frame > 0) {
            // The file's bytes serve the first move; the allocator reuses memory for the rest.
            MovePicture(image, step, std::move(picture.FileBytes));
        }
        SavePicture(image, frameFormat, FramePath(folder, frame, frameFormat));
        progress.Update(frame + 1);
    }
    progress.Finish();
}

}  // namespace

void WriteFrames(const std::string& input, const std::string& folder, std::uint64_t count,
                 std::uint64_t every, std::optional<PictureFormat> format, ProgressBar& progress) {
    ByteBuffer file = files::ReadWholeFileUncleared(input);
    const PictureFormat inputFormat = JudgeSquarePicture(input, file.Bytes());
    if (format.value_or(inputFormat) == PictureFormat::Bmp &&
        HasPlainRows(inputFormat, file.Bytes())) {
        WriteRowFrames(input, file.Bytes(), folder, count, every, progress);
        return;
    }
    WriteDecodedFrames(input, inputFormat, std::move(file), folder, count, every, format, progress);
}
