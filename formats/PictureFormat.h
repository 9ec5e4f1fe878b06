#pragma once

#include <cstdint>
#include <span>
#include <string>

// The file formats torvelle-cli reads and writes.
enum class PictureFormat { Bmp, Png };

// The format of a file, told by its first bytes ("BM" or the PNG signature), never by its name:
// a PNG saved as picture.bmp is still read as PNG. Throws EInvalidGraphic for anything else.
PictureFormat FormatOfContent(std::span<const std::uint8_t> fileStart);

// The format to write `fileName` in: its extension, .png or .bmp in any case, decides; any other
// extension, or none, keeps `inputFormat`.
PictureFormat FormatForName(const std::string& fileName, PictureFormat inputFormat);

// "bmp" or "png": for messages, the --format option and file extensions.
std::string FormatName(PictureFormat format);

// "BMP" or "PNG": for sentences.
std::string FormatTitle(PictureFormat format);
