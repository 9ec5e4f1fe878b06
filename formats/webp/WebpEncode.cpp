#include <cstddef>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <webp/encode.h>
#include <webp/mux.h>

#include "formats/webp/WebpChunks.h"
#include "formats/webp/WebpErrors.h"
#include "formats/webp/WebpImage.h"

namespace webp {
namespace {

// The fastest lossless effort: a scrambled picture has no structure left for more effort to find,
// and a file is written for every frame. The same picture gives the same bytes at any effort.
constexpr int kMethod = 0;
constexpr float kEffort = 0;

// Where a lossless file as the library writes it (RIFF header, VP8L chunk) keeps its alpha flag:
// in the top byte of the 32 bits after the signature.
constexpr std::size_t kLosslessSignatureAt = detail::kRiffHeaderBytes + detail::kChunkHeaderBytes;
constexpr std::size_t kAlphaFlagByte = kLosslessSignatureAt + 4;
constexpr std::uint8_t kAlphaFlagBit = 0x10;

struct PictureOwner {
    WebPPicture Picture;
    PictureOwner() {
        if (WebPPictureInit(&Picture) == 0) {
            throw Error("The WebP library is of another version than Torvelle was built with.");
        }
    }
    PictureOwner(const PictureOwner&) = delete;
    PictureOwner& operator=(const PictureOwner&) = delete;
    ~PictureOwner() { WebPPictureFree(&Picture); }
};

struct WriterOwner {
    WebPMemoryWriter Writer;
    WriterOwner() { WebPMemoryWriterInit(&Writer); }
    WriterOwner(const WriterOwner&) = delete;
    WriterOwner& operator=(const WriterOwner&) = delete;
    ~WriterOwner() { WebPMemoryWriterClear(&Writer); }
};

[[noreturn]] void ThrowEncoding(WebPEncodingError error) {
    if (error == VP8_ENC_ERROR_OUT_OF_MEMORY || error == VP8_ENC_ERROR_BITSTREAM_OUT_OF_MEMORY) {
        throw std::bad_alloc();
    }
    throw EUnwritable("The WebP library cannot write the picture (error " +
                      std::to_string(static_cast<int>(error)) + ").");
}

WebPConfig LosslessConfig() {
    WebPConfig config;
    if (WebPConfigInit(&config) == 0) {
        throw Error("The WebP library is of another version than Torvelle was built with.");
    }
    config.lossless = 1;
    // Keeps the colour of a fully transparent pixel: it is the picture's as much as any other.
    config.exact = 1;
    config.method = kMethod;
    config.quality = kEffort;
    config.thread_level = 0;
    return config;
}

void Import(const Image& image, WebPPicture& picture) {
    picture.use_argb = 1;
    picture.width = static_cast<int>(image.Width);
    picture.height = static_cast<int>(image.Height);
    const int stride = static_cast<int>(image.Width) * BytesPerPixel(image.HasAlpha);
    const int imported = image.HasAlpha
                             ? WebPPictureImportRGBA(&picture, image.Pixels.data(), stride)
                             : WebPPictureImportRGB(&picture, image.Pixels.data(), stride);
    if (imported == 0) {
        ThrowEncoding(picture.error_code);
    }
}

// The library flags alpha only where some pixel is less than opaque; a picture with alpha keeps
// its channel, so a reader gives it back as RGBA.
void FlagAlpha(std::vector<std::uint8_t>& file) {
    const bool lossless = file.size() > kAlphaFlagByte &&
                          std::string(file.begin() + 12, file.begin() + 16) == "VP8L" &&
                          file[kLosslessSignatureAt] == 0x2F;
    if (!lossless) {
        throw EUnwritable("The WebP library wrote another layout than a lossless file.");
    }
    file[kAlphaFlagByte] |= kAlphaFlagBit;
}

std::vector<std::uint8_t> EncodePixels(const Image& image) {
    if (image.Width > kMostSideWritten || image.Height > kMostSideWritten) {
        throw EUnwritable("A WebP file holds at most " + std::to_string(kMostSideWritten) +
                          " pixels a side; the picture is " + std::to_string(image.Width) + " x " +
                          std::to_string(image.Height) + ".");
    }
    const WebPConfig config = LosslessConfig();
    PictureOwner picture;
    Import(image, picture.Picture);
    WriterOwner writer;
    picture.Picture.writer = WebPMemoryWrite;
    picture.Picture.custom_ptr = &writer.Writer;
    if (WebPEncode(&config, &picture.Picture) == 0) {
        ThrowEncoding(picture.Picture.error_code);
    }
    std::vector<std::uint8_t> file(writer.Writer.mem, writer.Writer.mem + writer.Writer.size);
    if (image.HasAlpha) {
        FlagAlpha(file);
    }
    return file;
}

struct MuxDelete {
    void operator()(WebPMux* mux) const { WebPMuxDelete(mux); }
};

void CheckMux(WebPMuxError error) {
    if (error == WEBP_MUX_MEMORY_ERROR) {
        throw std::bad_alloc();
    }
    if (error != WEBP_MUX_OK) {
        throw EUnwritable("The WebP library cannot put the file's chunks together (error " +
                          std::to_string(static_cast<int>(error)) + ").");
    }
}

void SetChunk(WebPMux* mux, const char* tag, const std::vector<std::uint8_t>& payload) {
    if (!payload.empty()) {
        const WebPData data{payload.data(), payload.size()};
        CheckMux(WebPMuxSetChunk(mux, tag, &data, 0));
    }
}

// The lossless file in an extended container with the profile and the metadata.
std::vector<std::uint8_t> WithChunks(const std::vector<std::uint8_t>& file, const Image& image) {
    const std::unique_ptr<WebPMux, MuxDelete> mux(WebPMuxNew());
    if (!mux) {
        throw std::bad_alloc();
    }
    const WebPData bitstream{file.data(), file.size()};
    CheckMux(WebPMuxSetImage(mux.get(), &bitstream, 0));
    SetChunk(mux.get(), "ICCP", image.IccProfile);
    SetChunk(mux.get(), "EXIF", image.Exif);
    SetChunk(mux.get(), "XMP ", image.Xmp);
    WebPData assembled{};
    const WebPMuxError error = WebPMuxAssemble(mux.get(), &assembled);
    const std::unique_ptr<WebPData, decltype(&WebPDataClear)> owned(&assembled, WebPDataClear);
    CheckMux(error);
    return {assembled.bytes, assembled.bytes + assembled.size};
}

}  // namespace

std::vector<std::uint8_t> Encode(const Image& image) {
    std::vector<std::uint8_t> file = EncodePixels(image);
    if (image.IccProfile.empty() && image.Exif.empty() && image.Xmp.empty()) {
        return file;
    }
    return WithChunks(file, image);
}

}  // namespace webp
