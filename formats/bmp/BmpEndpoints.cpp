/*
 * Converts between three primaries in 2.30 fixed-point XYZ and chromaticities. Both directions
 * work in doubles and return to fixed point at the very end. One way sums the primaries for the
 * white and divides by X + Y + Z. The other rebuilds XYZ at Y = 1, then solves for the three
 * strengths that make up the white. A step that has no answer yields an empty optional, which ends
 * the whole conversion.
 */
#include "formats/bmp/BmpEndpoints.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace formats::bmp_entry {
namespace {

constexpr double kOne = 1 << 30;  // 1.0 in 2.30 fixed point

struct Xyz {
    double X = 0, Y = 0, Z = 0;
};

Xyz FromFixed(const bmp::CieXyz& xyz) {
    return {xyz.X / kOne, xyz.Y / kOne, xyz.Z / kOne};
}

std::optional<std::int32_t> ToFixed(double value) {
    const double fixed = std::round(value * kOne);
    // The negated test also refuses NaN, for which both comparisons are false. -2.0 still fits,
    // but 2.0 becomes 2147483648, one above INT32_MAX, and gives none; casting it would be
    // undefined.
    if (!(fixed >= INT32_MIN && fixed <= INT32_MAX)) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(fixed);
}

std::optional<bmp::CieXyz> ToFixed(const Xyz& xyz) {
    const auto x = ToFixed(xyz.X), y = ToFixed(xyz.Y), z = ToFixed(xyz.Z);
    if (!x || !y || !z) {
        return std::nullopt;
    }
    return bmp::CieXyz{*x, *y, *z};
}

std::optional<Chromaticity> ChromaticityOf(const Xyz& xyz) {
    const double sum = xyz.X + xyz.Y + xyz.Z;
    if (!(sum > 0)) {
        return std::nullopt;
    }
    return Chromaticity{xyz.X / sum, xyz.Y / sum};
}

// The XYZ of a chromaticity with Y = 1; none for y = 0, which has no such colour.
std::optional<Xyz> UnitXyzOf(const Chromaticity& xy) {
    if (!(xy.Y > 0)) {
        return std::nullopt;
    }
    // For x 0.64 and y 0.33 this gives X 1.94, Y 1 and Z 0.09.
    return Xyz{xy.X / xy.Y, 1, (1 - xy.X - xy.Y) / xy.Y};
}

// The arguments are the matrix's columns; the result is zero when the three lie in one plane.
double Determinant(const Xyz& a, const Xyz& b, const Xyz& c) {
    return a.X * (b.Y * c.Z - b.Z * c.Y) - b.X * (a.Y * c.Z - a.Z * c.Y) +
           c.X * (a.Y * b.Z - a.Z * b.Y);
}

Xyz Scaled(const Xyz& xyz, double by) {
    return {xyz.X * by, xyz.Y * by, xyz.Z * by};
}

}  // namespace

std::optional<Primaries> PrimariesOf(const Endpoints& endpoints) {
    const Xyz red = FromFixed(endpoints.Red);
    const Xyz green = FromFixed(endpoints.Green);
    const Xyz blue = FromFixed(endpoints.Blue);
    // Summed as doubles, since three fixed-point values could overflow 32 bits.
    const Xyz white{red.X + green.X + blue.X, red.Y + green.Y + blue.Y, red.Z + green.Z + blue.Z};
    const auto r = ChromaticityOf(red), g = ChromaticityOf(green), b = ChromaticityOf(blue),
               w = ChromaticityOf(white);
    if (!r || !g || !b || !w) {
        return std::nullopt;
    }
    return Primaries{*w, *r, *g, *b};
}

// Each primary is scaled so that the three add up to the white, by Cramer's rule on the matrix
// whose columns are the primaries' XYZ.
std::optional<Endpoints> EndpointsOf(const Primaries& primaries) {
    const auto red = UnitXyzOf(primaries.Red), green = UnitXyzOf(primaries.Green),
               blue = UnitXyzOf(primaries.Blue), white = UnitXyzOf(primaries.White);
    if (!red || !green || !blue || !white) {
        return std::nullopt;
    }
    const double determinant = Determinant(*red, *green, *blue);
    // Guards the three divisions below; a NaN determinant is refused too.
    if (!(std::abs(determinant) > 1e-9)) {
        return std::nullopt;
    }
    // Each scale puts the white in place of the column it solves for, so the order of arguments
    // matters.
    const double redScale = Determinant(*white, *green, *blue) / determinant;
    const double greenScale = Determinant(*red, *white, *blue) / determinant;
    const double blueScale = Determinant(*red, *green, *white) / determinant;
    const auto r = ToFixed(Scaled(*red, redScale)), g = ToFixed(Scaled(*green, greenScale)),
               b = ToFixed(Scaled(*blue, blueScale));
    if (!r || !g || !b) {
        return std::nullopt;
    }
    return Endpoints{*r, *g, *b};
}

}  // namespace formats::bmp_entry
