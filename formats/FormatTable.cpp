#include "formats/FormatTable.h"

#include <algorithm>
#include <array>

#include "files/FileNames.h"
#include "formats/bmp/BmpFormat.h"
#include "formats/gif/GifFormat.h"
#include "formats/jpeg/JpegFormat.h"
#include "formats/png/PngFormat.h"
#include "formats/tiff/TiffFormat.h"
#include "formats/webp/WebpFormat.h"
#include "support/Exceptions.h"

namespace formats {

// The registry: a new format is one folder of its own and one line here.
std::span<const PictureFormat* const> Formats() {
    static const auto formats = std::to_array<const PictureFormat*>({
        &BmpFormat(),
        &PngFormat(),
        &JpegFormat(),
        &WebpFormat(),
        &GifFormat(),
        &TiffFormat(),
    });
    return formats;
}

namespace {

// The format a picture is written in when its own is one the program only reads, or would write
// another way than the file was stored, and the output's name asks for none: PNG holds every
// picture the exchange form can.
const PictureFormat& FormatForOtherInputs() {
    return PngFormat();
}

// "This is neither a BMP, a PNG, a JPEG, a WebP, a GIF nor a TIFF file."
std::string NoFormatKnows() {
    const auto formats = Formats();
    std::string titles;
    for (std::size_t i = 0; i < formats.size(); ++i) {
        if (i > 0) {
            titles += i + 1 < formats.size() ? ", a " : " nor a ";
        }
        titles += formats[i]->Title();
    }
    return "This is neither a " + titles + " file.";
}

}  // namespace

const PictureFormat& FormatOfContent(std::span<const std::uint8_t> fileStart) {
    for (const PictureFormat* format : Formats()) {
        if (format->Sniff(fileStart)) {
            return *format;
        }
    }
    throw EInvalidGraphic(NoFormatKnows());
}

const PictureFormat* FormatNamed(std::string_view name) {
    const auto found =
        std::find_if(Formats().begin(), Formats().end(),
                     [&](const PictureFormat* format) { return format->Name() == name; });
    return found == Formats().end() ? nullptr : *found;
}

const PictureFormat* FormatOfExtension(const std::string& fileName) {
    const std::string extension = files::LowerCaseExtension(fileName);
    for (const PictureFormat* format : Formats()) {
        const auto extensions = format->Extensions();
        if (std::find(extensions.begin(), extensions.end(), extension) != extensions.end()) {
            return format;
        }
    }
    return nullptr;
}

const PictureFormat& FormatWrittenFor(const PictureFormat& inputFormat) {
    return inputFormat.Writes() ? inputFormat : FormatForOtherInputs();
}

const PictureFormat& FormatWrittenFor(const PictureFormat& inputFormat,
                                      const PictureHeaders& headers) {
    return headers.StoredLossily ? FormatForOtherInputs() : FormatWrittenFor(inputFormat);
}

const PictureFormat& FormatForName(const std::string& fileName, const PictureFormat& inputFormat,
                                   const PictureHeaders& headers) {
    const PictureFormat* named = FormatOfExtension(fileName);
    return named != nullptr ? *named : FormatWrittenFor(inputFormat, headers);
}

std::size_t MostHeadersBytes() {
    std::size_t most = 0;
    for (const PictureFormat* format : Formats()) {
        most = std::max(most, format->HeadersBytes());
    }
    return most;
}

}  // namespace formats
