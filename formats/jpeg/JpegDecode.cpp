#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "formats/jpeg/JpegErrors.h"
#include "formats/jpeg/JpegImage.h"
#include "formats/jpeg/JpegLibrary.h"
#include "formats/jpeg/JpegOrientation.h"

namespace jpeg {
namespace {

// The library reads the frame header itself: it must be the one ReadHeaders judged, or the
// checks made on that one say nothing of what the library is about to allocate.
void CheckFrameAsJudged(const jpeg_decompress_struct& info, const HeaderSummary& headers) {
    if (info.image_width != headers.StoredWidth || info.image_height != headers.StoredHeight ||
        info.num_components != BytesPerPixel(headers.Colour)) {
        throw EMalformed("The JPEG library reads another frame header than the file's first.");
    }
    if (std::uint64_t{info.image_width} * info.image_height > kMaxPicturePixels) {
        throw EUnsupported("The JPEG file claims " + std::to_string(info.image_width) + " x " +
                           std::to_string(info.image_height) +
                           " pixels, more than this program accepts.");
    }
}

// Huffman coding spends at least one bit on every 8 x 8 block of every component: a file shorter
// than that is refused before the library and this reader allocate for the picture its header
// claims, which for a file of a few bytes could be a gigabyte. Arithmetic coding has no such
// floor, so its pictures are held to the pixel cap alone.
void CheckFileCanHoldBlocks(const jpeg_decompress_struct& info, std::size_t fileBytes) {
    if (info.arith_code) {
        return;
    }
    std::uint64_t blocks = 0;
    for (int c = 0; c < info.num_components; ++c) {
        const jpeg_component_info& component = info.comp_info[c];
        blocks += std::uint64_t{component.width_in_blocks} * component.height_in_blocks;
    }
    if (std::uint64_t{fileBytes} * 8 < blocks) {
        throw ETruncated("The JPEG file is too short to hold the " + std::to_string(blocks) +
                         " blocks of pixels its header claims.");
    }
}

std::optional<Density> DensityOf(const jpeg_decompress_struct& info, int orientation) {
    const bool inUnits = info.density_unit == 1 || info.density_unit == 2;
    if (!info.saw_JFIF_marker || !inUnits || info.X_density == 0 || info.Y_density == 0) {
        return std::nullopt;
    }
    Density density{info.X_density, info.Y_density, info.density_unit};
    if (detail::SwapsSides(orientation)) {
        std::swap(density.X, density.Y);
    }
    return density;
}

// Reads the next stored row into `row`.
void ReadRow(detail::Decompressor& library, std::uint8_t* row) {
    jpeg_decompress_struct* info = &library.Info();
    JSAMPROW rows[] = {row};
    if (library.Guarded([&] { return jpeg_read_scanlines(info, rows, 1); }) != 1) {
        throw ETruncated("The JPEG file ends before its picture does.");
    }
}

// The upright pixels: rows as the library decodes them, each put where the orientation says,
// straight into the picture when it is stored upright.
std::vector<std::uint8_t> DecodeRows(detail::Decompressor& library, const HeaderSummary& headers) {
    const jpeg_decompress_struct& info = library.Info();
    const int bytes = BytesPerPixel(headers.Colour);
    if (info.output_width != headers.StoredWidth || info.output_height != headers.StoredHeight ||
        info.output_components != bytes) {
        throw EMalformed("The JPEG library decodes another size than the frame header gives.");
    }
    const std::size_t rowBytes = std::size_t{headers.StoredWidth} * static_cast<std::size_t>(bytes);
    std::vector<std::uint8_t> pixels(rowBytes * headers.StoredHeight);
    if (headers.Orientation == 1) {
        while (info.output_scanline < info.output_height) {
            ReadRow(library, pixels.data() + info.output_scanline * rowBytes);
        }
        return pixels;
    }
    const detail::Placement placement =
        detail::PlacementOf(headers.Orientation, headers.StoredWidth, headers.StoredHeight);
    std::vector<std::uint8_t> row(rowBytes);
    while (info.output_scanline < info.output_height) {
        const std::uint32_t y = info.output_scanline;
        ReadRow(library, row.data());
        detail::PlaceRow(row.data(), headers.StoredWidth, y, placement, bytes, pixels.data());
    }
    return pixels;
}

}  // namespace

Image Decode(std::span<const std::uint8_t> file, std::uint64_t maxPixels) {
    // The size is refused from the frame header before the library allocates anything.
    return Decode(file, ReadHeaders(file, maxPixels));
}

Image Decode(std::span<const std::uint8_t> file, const HeaderSummary& headers) {
    detail::Decompressor library(file);
    jpeg_decompress_struct* info = &library.Info();
    library.Guarded([&] { return jpeg_read_header(info, TRUE); });
    CheckFrameAsJudged(*info, headers);
    CheckFileCanHoldBlocks(*info, file.size());

    Image image;
    image.Width = headers.Width;
    image.Height = headers.Height;
    image.Colour = headers.Colour;
    image.Resolution = DensityOf(*info, headers.Orientation);
    image.IccProfile = library.IccProfile();
    info->out_color_space = headers.Colour == ColourModel::Gray ? JCS_GRAYSCALE : JCS_RGB;
    library.Guarded([&] { return jpeg_start_decompress(info); });
    image.Pixels = DecodeRows(library, headers);
    // Reads on to the end of the image, so a file cut or damaged after its last row is refused
    // as well.
    library.Guarded([&] { return jpeg_finish_decompress(info); });
    return image;
}

}  // namespace jpeg
