/*
 * Checks a GIF file's first blocks and sums up the picture's size and place before any pixel is
 * decoded. WalkToPicture does the parsing; HeadersBytesOf turns its result into a number of bytes
 * to read, and ReadHeaders turns it into a summary or an error. For bytes that cannot lead to a
 * picture, the first answers with their own length, so that the caller goes on to the second,
 * which throws.
 */
#include <algorithm>
#include <array>
#include <string>

#include "formats/gif/GifBlocks.h"
#include "formats/gif/GifErrors.h"
#include "formats/gif/GifImage.h"

namespace gif {
namespace {

std::string Number(std::uint64_t value) {
    return std::to_string(value);
}

std::string Size(std::uint64_t width, std::uint64_t height) {
    return Number(width) + " x " + Number(height) + " pixels";
}

void CheckScreen(const detail::ScreenDescriptor& screen, std::uint64_t maxPixels) {
    // Multiplied in 64 bits: 65535 x 65535 is 4294836225, too much for a 32-bit int.
    if (std::uint64_t{screen.Width} * screen.Height > maxPixels) {
        throw EUnsupported("The GIF file claims a screen of " + Size(screen.Width, screen.Height) +
                           ", more than this program accepts (" + Number(maxPixels) + ").");
    }
}

// The picture must have pixels and lie on its screen: where it would not, viewers disagree on
// what they show.
void CheckPicture(const detail::ImageDescriptor& picture, const detail::ScreenDescriptor& screen,
                  std::uint64_t maxPixels) {
    if (picture.Width == 0 || picture.Height == 0) {
        throw EMalformed("The GIF file's picture is " + Size(picture.Width, picture.Height) +
                         ": it has no pixels.");
    }
    if (std::uint64_t{picture.Width} * picture.Height > maxPixels) {
        throw EUnsupported("The GIF file claims " + Size(picture.Width, picture.Height) +
                           ", more than this program accepts (" + Number(maxPixels) + ").");
    }
    // Touching the edge is allowed: left 10 and width 90 fit a screen 100 wide, left 11 does not.
    // A screen without width or height fails here, as the picture has at least one pixel by now.
    if (picture.Left + picture.Width > screen.Width ||
        picture.Top + picture.Height > screen.Height) {
        throw EMalformed("The GIF file's picture of " + Size(picture.Width, picture.Height) +
                         " at (" + Number(picture.Left) + ", " + Number(picture.Top) +
                         ") goes past its screen of " + Size(screen.Width, screen.Height) + ".");
    }
}

}  // namespace

bool HasGifSignature(std::span<const std::uint8_t> fileStart) {
    static constexpr std::array<std::uint8_t, 4> kStart{'G', 'I', 'F', '8'};
    // The length is tested first, which keeps the fixed offsets inside the span.
    return fileStart.size() >= 6 && std::equal(kStart.begin(), kStart.end(), fileStart.begin()) &&
           (fileStart[4] == '7' || fileStart[4] == '9') && fileStart[5] == 'a';
}

std::size_t HeadersBytesOf(std::span<const std::uint8_t> fileStart) {
    if (!HasGifSignature(fileStart)) {
        return fileStart.size();
    }
    try {
        const detail::HeadWalk walk = detail::WalkToPicture(fileStart);
        if (walk.Picture) {
            return walk.PictureAt + detail::kDescriptorBytes;
        }
        // A count above zero is what the walk needs to get further, so the caller can read that
        // many bytes and ask again. Zero means that more bytes would not bring a picture.
        return walk.BytesNeeded > 0 ? walk.BytesNeeded : fileStart.size();
    } catch (const Error&) {
        return fileStart.size();  // ReadHeaders refuses these bytes as they are
    }
}

HeaderSummary ReadHeaders(std::span<const std::uint8_t> fileStart, std::uint64_t maxPixels) {
    if (!HasGifSignature(fileStart)) {
        throw EMalformed("This is not a GIF file: it does not start with GIF87a or GIF89a.");
    }
    const detail::HeadWalk walk = detail::WalkToPicture(fileStart);
    if (!walk.Screen) {
        throw ETruncated("The GIF file ends within its screen descriptor.");
    }
    // Checked before the picture is asked for, so an oversized screen is reported even when the
    // file is cut short after it.
    CheckScreen(*walk.Screen, maxPixels);
    if (!walk.Picture) {
        // With no bytes needed, the blocks came to their end without a picture, which makes the
        // file malformed; otherwise the bytes ran out during the walk, which makes it truncated.
        if (walk.BytesNeeded == 0) {
            throw EMalformed("The GIF file holds no picture.");
        }
        throw ETruncated("The GIF file ends before its picture.");
    }
    const detail::ImageDescriptor& picture = *walk.Picture;
    CheckPicture(picture, *walk.Screen, maxPixels);

    HeaderSummary summary;
    summary.Width = picture.Width;
    summary.Height = picture.Height;
    summary.ScreenWidth = walk.Screen->Width;
    summary.ScreenHeight = walk.Screen->Height;
    summary.Left = picture.Left;
    summary.Top = picture.Top;
    summary.Interlaced = (picture.Flags & kInterlacedFlag) != 0;
    return summary;
}

}  // namespace gif
