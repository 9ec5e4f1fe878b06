#pragma once

#include <optional>

#include "formats/ExchangePicture.h"
#include "formats/bmp/BmpImage.h"

// A calibrated colour space's endpoints (the CIE XYZ of each primary at full strength) and the
// chromaticities they stand for: those of the primaries, and of their sum, the white.
namespace formats::bmp_entry {

struct Endpoints {
    bmp::CieXyz Red, Green, Blue;
};

// The chromaticities the endpoints give, or none when a primary or the white has no chromaticity
// (X + Y + Z not above zero).
std::optional<Primaries> PrimariesOf(const Endpoints& endpoints);

// The endpoints that give `primaries`, scaled so that the white's Y is 1, or none when no
// endpoints do: the primaries lie on one line, or a value falls outside the -2 to 2 of the 2.30
// fixed point.
std::optional<Endpoints> EndpointsOf(const Primaries& primaries);

}  // namespace formats::bmp_entry
