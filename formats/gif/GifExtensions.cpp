/*
 * Reads and builds the data of GIF extension blocks, kept as one run of bytes in which each
 * sub-block is a length byte and its data. DataOf splits such a run and AppendSubBlocks extends
 * one; the graphic control and ICC profile functions rest on them or on the same layout. Each
 * builder makes blocks that its reader recognises.
 */
#include <algorithm>
#include <array>

#include "formats/gif/GifImage.h"

namespace gif {
namespace {

constexpr std::size_t kMostSubBlock = 255;
constexpr std::size_t kControlBytes = 4;
// The application identifier and authentication code of an ICC profile's extension.
constexpr std::array<std::uint8_t, 11> kIccIdentifier{'I', 'C', 'C', 'R', 'G', 'B',
                                                      'G', '1', '0', '1', '2'};

}  // namespace

std::vector<std::span<const std::uint8_t>> DataOf(const Extension& extension) {
    std::vector<std::span<const std::uint8_t>> data;
    const std::span<const std::uint8_t> bytes(extension.SubBlocks);
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t length = bytes[at];
        // The length must fit in what is left after its own byte. Bytes 3 a b c 2 d e give spans
        // of 3 and 2; with the e missing, nothing is returned, not even the first span.
        if (length == 0 || bytes.size() - at - 1 < length) {
            return {};
        }
        // The spans point into the extension's own bytes, so it must outlive them unchanged.
        data.push_back(bytes.subspan(at + 1, length));
        at += 1 + length;
    }
    return data;
}

void AppendSubBlocks(Extension& extension, std::span<const std::uint8_t> data) {
    while (!data.empty()) {
        // 600 bytes become sub-blocks of 255, 255 and 90, and no bytes add none. The data must not
        // lie in the extension's own bytes, which may move as they grow.
        const std::size_t length = std::min(data.size(), kMostSubBlock);
        extension.SubBlocks.push_back(static_cast<std::uint8_t>(length));
        extension.SubBlocks.insert(extension.SubBlocks.end(), data.begin(),
                                   data.begin() + static_cast<std::ptrdiff_t>(length));
        data = data.subspan(length);
    }
}

std::optional<GraphicControl> ControlFields(const Extension& extension) {
    const auto& bytes = extension.SubBlocks;
    // The size is tested before the first byte is read, so an extension without data is turned
    // away too.
    if (extension.Label != kControlLabel || bytes.size() != 1 + kControlBytes ||
        bytes[0] != kControlBytes) {
        return std::nullopt;
    }
    // The delay's low byte comes first: 0x2C, 0x01 is 300, or 3 seconds.
    return GraphicControl{bytes[1], static_cast<std::uint16_t>(bytes[2] | bytes[3] << 8), bytes[4]};
}

Extension ControlExtension(const GraphicControl& control) {
    const std::array<std::uint8_t, kControlBytes> fields{
        control.Flags, static_cast<std::uint8_t>(control.Delay),
        static_cast<std::uint8_t>(control.Delay >> 8), control.TransparentIndex};
    Extension extension{kControlLabel, {}};
    AppendSubBlocks(extension, fields);
    return extension;
}

bool CarriesIccProfile(const Extension& extension) {
    if (extension.Label != kApplicationLabel) {
        return false;
    }
    const auto data = DataOf(extension);
    // With both ends given, the comparison covers the lengths too: the first sub-block must be
    // exactly the 11 bytes.
    return !data.empty() &&
           std::equal(data[0].begin(), data[0].end(), kIccIdentifier.begin(), kIccIdentifier.end());
}

std::vector<std::uint8_t> IccProfileOf(const Extension& extension) {
    std::vector<std::uint8_t> profile;
    const auto data = DataOf(extension);
    for (std::size_t i = 1; i < data.size(); ++i) {
        profile.insert(profile.end(), data[i].begin(), data[i].end());
    }
    return profile;
}

Extension IccProfileExtension(std::span<const std::uint8_t> profile) {
    Extension extension{kApplicationLabel, {}};
    // Two calls keep the identifier in a sub-block of its own, by which CarriesIccProfile knows it
    // and which IccProfileOf skips.
    AppendSubBlocks(extension, kIccIdentifier);
    AppendSubBlocks(extension, profile);
    return extension;
}

}  // namespace gif
