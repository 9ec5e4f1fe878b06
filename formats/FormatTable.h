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
// is still read as PNG. Throws EInvalidGraphic ("This is neither a BMP nor a PNG file.") when no
// entry knows them.
const PictureFormat& FormatOfContent(std::span<const std::uint8_t> fileStart);

// The entry called `name` ("png"), or nullptr.
const PictureFormat* FormatNamed(std::string_view name);

// The format to write `fileName` in: the entry whose extension it has, in any case, or
// `inputFormat` for any other extension or none.
const PictureFormat& FormatForName(const std::string& fileName, const PictureFormat& inputFormat);

// The most bytes any entry's ReadHeaders looks at: enough of a file to judge it, whatever it is.
std::size_t MostHeadersBytes();

}  // namespace formats
