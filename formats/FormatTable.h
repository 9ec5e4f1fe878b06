#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "formats/PictureFormat.h"

// The formats the program knows, each one entry (PictureFormat). The rest of the program asks
// this table instead of telling formats apart itself.
namespace formats {

// Every entry, in the order messages list them.
std::span<const PictureFormat* const> Formats();

// The format of a file, told by its first bytes, never by its name: a PNG saved as picture.bmp
// is still read as PNG. Throws EInvalidGraphic ("This is neither a BMP, a PNG, a JPEG, a WebP, a
// GIF nor a TIFF file.") when no entry knows them.
const PictureFormat& FormatOfContent(std::span<const std::uint8_t> fileStart);

// The entry called `name` ("png"), or nullptr.
const PictureFormat* FormatNamed(std::string_view name);

// The entry whose extension `fileName` has, in any case, whether the program writes it or not;
// nullptr for any other extension or none.
const PictureFormat* FormatOfExtension(const std::string& fileName);

// The format a picture read as `inputFormat` is written in when nothing asks for another: its
// own, or PNG for a format the program only reads (JPEG).
const PictureFormat& FormatWrittenFor(const PictureFormat& inputFormat);

// The same for a file whose headers are read: PNG as well when they say it was stored lossily
// (a lossy WebP), which its own format would write lossless.
const PictureFormat& FormatWrittenFor(const PictureFormat& inputFormat,
                                      const PictureHeaders& headers);

// The format to write `fileName` in: the entry whose extension it has (which may be one the
// program does not write: the caller refuses it), else FormatWrittenFor(inputFormat, headers).
const PictureFormat& FormatForName(const std::string& fileName, const PictureFormat& inputFormat,
                                   const PictureHeaders& headers);

// The most bytes any entry reads first (HeadersBytes): enough of a file's start to tell its
// format and, but for headers further on (HeadersBytesOf), to judge it.
std::size_t MostHeadersBytes();

}  // namespace formats
