/*
 * Supplies the fixed channel masks for 16- and 32-bit pixels and checks masks read from a file.
 * CheckMasks first tests each mask alone through CheckMask, then compares them in pairs for shared
 * bits.
 */
#include "formats/bmp/BmpMasks.h"

#include <string>

#include "formats/bmp/BmpErrors.h"
#include "formats/bmp/ChannelShape.h"

namespace bmp::detail {

ChannelMasks DefaultMasks(std::uint16_t bits) {
    if (bits == 16) {
        return {0x7C00, 0x03E0, 0x001F, 0};
    }
    if (bits == 32) {
        return {0xFF0000, 0x00FF00, 0x0000FF, 0};
    }
    return {};
}

namespace {

void CheckMask(std::uint32_t mask, const char* channel, std::uint16_t bits, bool mayBeEmpty) {
    // An empty mask is settled first, since it has no run of bits to measure below.
    if (mask == 0) {
        if (mayBeEmpty) {
            return;
        }
        throw EMalformed(std::string("The BMP file's ") + channel + " mask is empty.");
    }
    if (bits == 16 && mask > 0xFFFF) {
        throw EMalformed(std::string("The BMP file's ") + channel +
                         " mask reaches beyond the 16 bits of a pixel.");
    }
    const ChannelShape shape = ChannelShape::Of(mask);
    // Shifting out the low zeros must leave nothing but ones. 0x07E0 shifted by 5 leaves 0x3F, six
    // ones, and passes; 0x0500 shifted by 8 leaves binary 101, whose gap fails.
    if ((mask >> shape.Shift) != shape.Largest()) {
        throw EMalformed(std::string("The BMP file's ") + channel +
                         " mask is not one run of bits.");
    }
}

}  // namespace

void CheckMasks(const ChannelMasks& masks, std::uint16_t bits) {
    CheckMask(masks.Red, "red", bits, false);
    CheckMask(masks.Green, "green", bits, false);
    CheckMask(masks.Blue, "blue", bits, false);
    CheckMask(masks.Alpha, "alpha", bits, true);
    const std::uint32_t all[] = {masks.Red, masks.Green, masks.Blue, masks.Alpha};
    for (int i = 0; i < 4; ++i) {
        for (int j = i + 1; j < 4; ++j) {
            if ((all[i] & all[j]) != 0) {
                throw EMalformed("The BMP file's channel masks overlap.");
            }
        }
    }
}

}  // namespace bmp::detail
