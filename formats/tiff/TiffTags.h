/*
 * Gives tag numbers as 16-bit constants, the type that Entry::Tag holds and Directory::Find takes,
 * listed in ascending order.
 */
#pragma once

#include <cstdint>

// The numbers of the tags the codec reads itself or writes, named as TIFF names them.
namespace tif::detail::tags {

inline constexpr std::uint16_t kNewSubfileType = 254;
inline constexpr std::uint16_t kSubfileType = 255;
inline constexpr std::uint16_t kImageWidth = 256;
inline constexpr std::uint16_t kImageLength = 257;
inline constexpr std::uint16_t kBitsPerSample = 258;
inline constexpr std::uint16_t kCompression = 259;
inline constexpr std::uint16_t kPhotometric = 262;
inline constexpr std::uint16_t kFillOrder = 266;
inline constexpr std::uint16_t kDocumentName = 269;
inline constexpr std::uint16_t kImageDescription = 270;
inline constexpr std::uint16_t kMake = 271;
inline constexpr std::uint16_t kModel = 272;
// Strips and tiles are two ways to divide the picture: these offsets pair with kStripByteCounts by
// index, as kTileOffsets does with kTileByteCounts.
inline constexpr std::uint16_t kStripOffsets = 273;
inline constexpr std::uint16_t kOrientation = 274;
inline constexpr std::uint16_t kSamplesPerPixel = 277;
inline constexpr std::uint16_t kRowsPerStrip = 278;
inline constexpr std::uint16_t kStripByteCounts = 279;
// Resolutions are fractions (RATIONAL, field type 5), a type WholeNumbers refuses with EMalformed.
inline constexpr std::uint16_t kXResolution = 282;
inline constexpr std::uint16_t kYResolution = 283;
inline constexpr std::uint16_t kPlanarConfig = 284;
inline constexpr std::uint16_t kPageName = 285;
inline constexpr std::uint16_t kT4Options = 292;
inline constexpr std::uint16_t kT6Options = 293;
inline constexpr std::uint16_t kResolutionUnit = 296;
inline constexpr std::uint16_t kPageNumber = 297;
inline constexpr std::uint16_t kSoftware = 305;
inline constexpr std::uint16_t kDateTime = 306;
inline constexpr std::uint16_t kArtist = 315;
inline constexpr std::uint16_t kHostComputer = 316;
inline constexpr std::uint16_t kPredictor = 317;
inline constexpr std::uint16_t kWhitePoint = 318;
inline constexpr std::uint16_t kPrimaryChromaticities = 319;
// A palette has three values for each possible sample, so 8-bit samples need 3 * 256 = 768; a
// limit passed to WholeNumbers as `most` has to allow for that.
inline constexpr std::uint16_t kColorMap = 320;
inline constexpr std::uint16_t kTileWidth = 322;
inline constexpr std::uint16_t kTileLength = 323;
inline constexpr std::uint16_t kTileOffsets = 324;
inline constexpr std::uint16_t kTileByteCounts = 325;
inline constexpr std::uint16_t kExtraSamples = 338;
inline constexpr std::uint16_t kSampleFormat = 339;
inline constexpr std::uint16_t kXmp = 700;
// From here the numbers exceed 32767, so they fit an unsigned 16-bit type but would not fit a
// signed one.
inline constexpr std::uint16_t kCopyright = 33432;
inline constexpr std::uint16_t kIccProfile = 34675;

}  // namespace tif::detail::tags
