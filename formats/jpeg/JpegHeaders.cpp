/*
 * Judges a JPEG file from its first bytes, without the JPEG library. ReadHeaders checks the
 * signature, walks the markers to the frame header, splits that into a Frame and puts it through
 * the process, sample and size checks before filling a summary. HeadersBytesOf makes the same walk
 * but answers with a byte count instead of throwing the codec's errors. The decoder later compares
 * the library's own reading of the frame with the summary, so the stored sizes must stay exactly
 * as the file gives them.
 */
#include <string>
#include <utility>

#include "formats/jpeg/JpegErrors.h"
#include "formats/jpeg/JpegImage.h"
#include "formats/jpeg/JpegMarkers.h"
#include "formats/jpeg/JpegOrientation.h"

namespace jpeg {
namespace {

// The JPEG library's own limit on a side (JPEG_MAX_DIMENSION).
constexpr std::uint32_t kLibraryMostSide = 65500;

std::string Number(std::uint64_t value) {
    return std::to_string(value);
}

// The frame header's fields: precision, height, width and the components, three bytes each.
struct Frame {
    std::uint8_t Marker = 0;
    int Precision = 0;
    std::uint32_t Height = 0;
    std::uint32_t Width = 0;
    int Components = 0;
};

Frame FrameOf(const detail::Segment& segment) {
    const std::span<const std::uint8_t> fields = segment.Payload;
    // Six bytes cover the precision, both sides and the component count, so the fixed reads below
    // stay inside the payload.
    if (fields.size() < 6) {
        throw EMalformed("The JPEG file's frame header (SOF) is too short to hold its size.");
    }
    Frame frame;
    frame.Marker = segment.Marker;
    frame.Precision = fields[0];
    // Both sides are stored high byte first: 0x04 0xB0 is 4 * 256 + 176 = 1200. Height comes
    // before width.
    frame.Height = std::uint32_t{fields[1]} << 8 | fields[2];
    frame.Width = std::uint32_t{fields[3]} << 8 | fields[4];
    frame.Components = fields[5];
    // The length must match exactly: 3 components need 6 + 9 = 15 bytes, and a longer payload is
    // refused just like a shorter one.
    if (fields.size() != 6 + 3 * std::size_t{fields[5]}) {
        throw EMalformed("The JPEG file's frame header (SOF) does not hold the " +
                         Number(frame.Components) + " components it names.");
    }
    return frame;
}

// SOF0 baseline, SOF1 extended, SOF2 progressive, SOF9 and SOF10 the same with arithmetic coding:
// what the JPEG library decodes. The others are lossless (SOF3, SOF11) or hierarchical.
void CheckProcess(std::uint8_t marker) {
    // The distance from 0xC0 is the SOF number: marker 0xC3 gives 3, refused as lossless.
    const int type = marker - 0xC0;
    if (type == 3 || type == 7 || type == 11 || type == 15) {
        throw EUnsupported("The JPEG file is lossless (SOF" + Number(type) +
                           "), a process the JPEG library does not decode.");
    }
    if (type == 5 || type == 6 || type == 13 || type == 14) {
        throw EUnsupported("The JPEG file is hierarchical (SOF" + Number(type) +
                           "), a process the JPEG library does not decode.");
    }
}

void CheckSamples(const Frame& frame) {
    if (frame.Precision != 8) {
        throw EUnsupported("The JPEG file's samples have " + Number(frame.Precision) +
                           " bits; the JPEG library decodes 8-bit samples only.");
    }
    // Four and zero components are picked out before the general test below, four for a clearer
    // message and zero because it is a malformed file, not an unsupported one.
    if (frame.Components == 4) {
        throw EUnsupported(
            "The JPEG file's colours are CMYK (four components), which Torvelle cannot hold "
            "exactly.");
    }
    if (frame.Components == 0) {
        throw EMalformed("The JPEG file's frame header (SOF) names no components.");
    }
    if (frame.Components != 1 && frame.Components != 3) {
        throw EUnsupported("The JPEG file has " + Number(frame.Components) +
                           " colour components; Torvelle reads gray (1) and colour (3) pictures.");
    }
}

void CheckSize(const Frame& frame, std::uint64_t maxPixels) {
    if (frame.Width == 0) {
        throw EMalformed("The JPEG file's frame header (SOF) gives a width of 0.");
    }
    // A height of 0 is legal in JPEG, unlike a width of 0, hence the different kind of error.
    if (frame.Height == 0) {
        throw EUnsupported(
            "The JPEG file leaves its height to a later marker (DNL), which the JPEG library "
            "does not read.");
    }
    if (std::uint64_t{frame.Width} * frame.Height > maxPixels) {
        throw EUnsupported("The JPEG file claims " + Number(frame.Width) + " x " +
                           Number(frame.Height) + " pixels, more than this program accepts (" +
                           Number(maxPixels) + ").");
    }
    // A long thin picture can pass the pixel cap and still be too long for the library: 65501 x 1
    // is few pixels, yet is refused here.
    if (frame.Width > kLibraryMostSide || frame.Height > kLibraryMostSide) {
        throw EUnsupported("The JPEG file is " + Number(frame.Width) + " x " +
                           Number(frame.Height) + " pixels; the JPEG library decodes at most " +
                           Number(kLibraryMostSide) + " pixels a side.");
    }
}

}  // namespace

// The decoder checks the library's component count and its output bytes per pixel against this
// number, so it has to suit both.
int BytesPerPixel(ColourModel colour) {
    return colour == ColourModel::Gray ? 1 : 3;
}

bool HasJpegSignature(std::span<const std::uint8_t> fileStart) {
    // The third byte is the 0xFF that opens the next marker. Fewer than 3 bytes count as no
    // signature.
    return fileStart.size() >= 3 && fileStart[0] == 0xFF && fileStart[1] == 0xD8 &&
           fileStart[2] == 0xFF;
}

std::size_t HeadersBytesOf(std::span<const std::uint8_t> fileStart) {
    if (!HasJpegSignature(fileStart)) {
        return fileStart.size();
    }
    try {
        const detail::MarkerWalk walk = detail::WalkToFrame(fileStart);
        if (walk.Frame) {
            // The headers end where the frame's payload ends. The payload is a view into
            // fileStart, which is what makes the pointer difference an offset: 15 bytes at offset
            // 163 give 178.
            return static_cast<std::size_t>(walk.Frame->Payload.data() - fileStart.data()) +
                   walk.Frame->Payload.size();
        }
        // With no frame found in these bytes, the walk itself says how many it needs.
        return walk.BytesNeeded;
    } catch (const Error&) {
        return fileStart.size();  // ReadHeaders refuses these bytes as they are
    }
}

HeaderSummary ReadHeaders(std::span<const std::uint8_t> fileStart, std::uint64_t maxPixels) {
    if (!HasJpegSignature(fileStart)) {
        throw EMalformed("This is not a JPEG file: it does not start with a JPEG marker.");
    }
    const detail::MarkerWalk walk = detail::WalkToFrame(fileStart);
    if (!walk.Frame) {
        throw ETruncated("The JPEG file ends before its frame header (SOF).");
    }
    const Frame frame = FrameOf(*walk.Frame);
    // The process is judged first, so a lossless file with 12-bit samples is reported as lossless.
    CheckProcess(frame.Marker);
    CheckSamples(frame);
    CheckSize(frame, maxPixels);

    HeaderSummary summary;
    summary.StoredWidth = frame.Width;
    summary.StoredHeight = frame.Height;
    summary.Colour = frame.Components == 1 ? ColourModel::Gray : ColourModel::Rgb;
    // Without an EXIF segment the picture counts as upright, orientation 1, which the decoder
    // writes straight into place.
    summary.Orientation = walk.Exif ? detail::OrientationOf(walk.Exif->Payload) : 1;
    summary.Width = frame.Width;
    summary.Height = frame.Height;
    // Width and Height describe the upright picture: 4000 x 3000 stored on its side becomes 3000 x
    // 4000, while the stored pair keeps the file's order.
    if (detail::SwapsSides(summary.Orientation)) {
        std::swap(summary.Width, summary.Height);
    }
    const int type = frame.Marker - 0xC0;
    summary.Progressive = type == 2 || type == 10;
    // CheckProcess has refused the lossless and hierarchical types, so 9 and 10 are the arithmetic
    // ones it lets through; 10 is progressive as well.
    summary.Arithmetic = type >= 8;
    return summary;
}

}  // namespace jpeg
