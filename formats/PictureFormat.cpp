/*
 * Tells PNG from BMP, by the first bytes for a file's content and by the extension for a file
 * name, and supplies the words for each.
 */
#include "formats/PictureFormat.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "formats/png/PngImage.h"
#include "support/Exceptions.h"

PictureFormat FormatOfContent(std::span<const std::uint8_t> fileStart) {
    if (png::HasPngSignature(fileStart)) {
        return PictureFormat::Png;
    }
    // The size test guards both reads, so an empty or one-byte file reaches the throw.
    if (fileStart.size() >= 2 && fileStart[0] == 'B' && fileStart[1] == 'M') {
        return PictureFormat::Bmp;
    }
    throw EInvalidGraphic("This is neither a BMP nor a PNG file.");
}

PictureFormat FormatForName(const std::string& fileName, PictureFormat inputFormat) {
    std::string extension = std::filesystem::path(fileName).extension().string();
    // Taking unsigned char keeps negative values from std::tolower, where they are undefined;
    // ".PNG" becomes ".png".
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".png") {
        return PictureFormat::Png;
    }
    if (extension == ".bmp") {
        return PictureFormat::Bmp;
    }
    // Reached with another extension or none: "out.dat" keeps the input's format.
    return inputFormat;
}

std::string FormatName(PictureFormat format) {
    return format == PictureFormat::Png ? "png" : "bmp";
}

std::string FormatTitle(PictureFormat format) {
    return format == PictureFormat::Png ? "PNG" : "BMP";
}
