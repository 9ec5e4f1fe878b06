/*
 * Takes the descriptive tags of a TIFF directory out of one library handle, puts them into
 * another, and names the tags that get lost on the way. ReadCarriedTags copies values into a
 * CarriedTags, where an absent tag is an empty optional or vector, and WriteCarriedTags sets just
 * what is present. TagsLeftOut goes through the directory's own entries instead, and reports those
 * found in none of the three tables below. The tables and the two functions must therefore agree:
 * a tag listed but not written would vanish unreported.
 */
#include "formats/tiff/TiffCarriedTags.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "formats/tiff/TiffTags.h"

namespace tif::detail {
namespace {

struct NamedTag {
    std::uint16_t Tag;
    std::string_view Name;
};

// In the order of their numbers, the order of a directory's entries.
constexpr std::array<NamedTag, 10> kTextTags{{
    {tags::kDocumentName, "DocumentName"},
    {tags::kImageDescription, "ImageDescription"},
    {tags::kMake, "Make"},
    {tags::kModel, "Model"},
    {tags::kPageName, "PageName"},
    {tags::kSoftware, "Software"},
    {tags::kDateTime, "DateTime"},
    {tags::kArtist, "Artist"},
    {tags::kHostComputer, "HostComputer"},
    {tags::kCopyright, "Copyright"},
}};

// Written anew from the picture itself, or saying nothing of a single picture once it is one.
constexpr std::array<std::uint16_t, 23> kStorageTags{
    tags::kNewSubfileType, tags::kSubfileType,     tags::kImageWidth,   tags::kImageLength,
    tags::kBitsPerSample,  tags::kCompression,     tags::kPhotometric,  tags::kFillOrder,
    tags::kStripOffsets,   tags::kSamplesPerPixel, tags::kRowsPerStrip, tags::kStripByteCounts,
    tags::kPlanarConfig,   tags::kT4Options,       tags::kT6Options,    tags::kPredictor,
    tags::kColorMap,       tags::kTileWidth,       tags::kTileLength,   tags::kTileOffsets,
    tags::kTileByteCounts, tags::kExtraSamples,    tags::kSampleFormat};

// The carried tags that are not texts, each with its own handling in ReadCarriedTags and
// WriteCarriedTags. A tag added here needs code in both, since its entry alone merely keeps
// TagsLeftOut from naming it.
constexpr std::array<std::uint16_t, 9> kOtherCarriedTags{
    tags::kOrientation,           tags::kXResolution, tags::kYResolution,
    tags::kResolutionUnit,        tags::kPageNumber,  tags::kWhitePoint,
    tags::kPrimaryChromaticities, tags::kXmp,         tags::kIccProfile};

template <class Tags>
bool Among(const Tags& list, std::uint16_t tag) {
    return std::find(list.begin(), list.end(), tag) != list.end();
}

// Gives an empty view for a tag outside the table. IsWrittenBack takes emptiness to mean "not a
// text", so no entry may have an empty name.
std::string_view TextName(std::uint16_t tag) {
    const auto found = std::find_if(kTextTags.begin(), kTextTags.end(),
                                    [tag](const NamedTag& named) { return named.Tag == tag; });
    return found == kTextTags.end() ? std::string_view() : found->Name;
}

bool IsWrittenBack(std::uint16_t tag) {
    return !TextName(tag).empty() || Among(kStorageTags, tag) || Among(kOtherCarriedTags, tag);
}

// The library writes a rational as two 32-bit whole numbers that keep a float's value from a
// thousandth up to a billion, and no negative one: other values would come back changed.
bool KeepsItsValue(float value) {
    // Zero is let in apart from the range, being below its lower end. NaN fails each comparison
    // and so is refused, as negative values are.
    return value == 0 || (value >= 0.001f && value <= 1.0e9f);
}

std::optional<Resolution> ResolutionOf(TIFF* tiff, std::vector<std::string>& notKept) {
    float x = 0;
    float y = 0;
    std::uint16_t unit = RESUNIT_INCH;
    if (TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &x) != 1 ||
        TIFFGetField(tiff, TIFFTAG_YRESOLUTION, &y) != 1) {
        return std::nullopt;
    }
    TIFFGetFieldDefaulted(tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
    // The three tags stand or fall together, as a number without its unit says nothing. 300 x 300
    // in unit 2 (inches) is kept; the same in unit 5, or a value of 0.0005, drops the density and
    // names all three. The range check also means the cast below gets a known unit, 1 to 3.
    if (unit < RESUNIT_NONE || unit > RESUNIT_CENTIMETER || !KeepsItsValue(x) ||
        !KeepsItsValue(y)) {
        notKept.insert(notKept.end(), {"XResolution", "YResolution", "ResolutionUnit"});
        return std::nullopt;
    }
    return Resolution{x, y, static_cast<ResolutionUnit>(unit)};
}

// N must be the number of floats the library holds for the tag, 2 for WhitePoint and 6 for
// PrimaryChromaticities: it gives a bare pointer and no count, so a larger N would read past its
// array. The values are copied because that memory belongs to the handle.
template <std::size_t N>
std::optional<std::array<float, N>> FloatsOf(TIFF* tiff, ttag_t tag, const char* name,
                                             std::vector<std::string>& notKept) {
    const float* values = nullptr;
    if (TIFFGetField(tiff, tag, &values) != 1 || values == nullptr) {
        return std::nullopt;
    }
    std::array<float, N> floats{};
    std::copy(values, values + N, floats.begin());
    if (!std::all_of(floats.begin(), floats.end(), KeepsItsValue)) {
        notKept.emplace_back(name);
        return std::nullopt;
    }
    return floats;
}

std::vector<std::uint8_t> BytesOf(TIFF* tiff, ttag_t tag) {
    std::uint32_t count = 0;
    const void* data = nullptr;
    if (TIFFGetField(tiff, tag, &count, &data) != 1 || data == nullptr) {
        return {};
    }
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // Two pointers in braces choose the vector's range constructor, so this copies `count` bytes
    // out of the library's memory.
    return {bytes, bytes + count};
}

template <std::size_t N>
std::optional<std::array<float, N>> FloatsOf(TIFF* tiff, ttag_t tag) {
    const float* values = nullptr;
    if (TIFFGetField(tiff, tag, &values) != 1 || values == nullptr) {
        return std::nullopt;
    }
    std::array<float, N> floats{};
    std::copy(values, values + N, floats.begin());
    return floats;
}

}  // namespace

// Must run while the handle is still on the directory wanted. Names are added to `notKept` in the
// order of the calls: resolution, white point, primaries.
CarriedTags ReadCarriedTags(TIFF* tiff, std::vector<std::string>& notKept) {
    CarriedTags carried;
    for (const NamedTag& text : kTextTags) {
        const char* value = nullptr;
        if (TIFFGetField(tiff, text.Tag, &value) == 1 && value != nullptr) {
            carried.Texts.push_back({text.Tag, value});
        }
    }
    std::uint16_t orientation = 0;
    // Asked without the library's default, so that a file with no Orientation leaves the field
    // empty and is not given the tag when written.
    if (TIFFGetField(tiff, TIFFTAG_ORIENTATION, &orientation) == 1) {
        carried.Orientation = orientation;
    }
    carried.PixelDensity = ResolutionOf(tiff, notKept);
    std::uint16_t page = 0;
    std::uint16_t pages = 0;
    if (TIFFGetField(tiff, TIFFTAG_PAGENUMBER, &page, &pages) == 1) {
        carried.PageNumber = std::array<std::uint16_t, 2>{page, pages};
    }
    carried.WhitePoint = FloatsOf<2>(tiff, TIFFTAG_WHITEPOINT, "WhitePoint", notKept);
    carried.PrimaryChromaticities =
        FloatsOf<6>(tiff, TIFFTAG_PRIMARYCHROMATICITIES, "PrimaryChromaticities", notKept);
    carried.IccProfile = BytesOf(tiff, TIFFTAG_ICCPROFILE);
    carried.Xmp = BytesOf(tiff, TIFFTAG_XMLPACKET);
    return carried;
}

// The tags have to be set before the handle writes its directory. TIFFSetField takes variable
// arguments, so the compiler converts nothing to the type the library reads: the casts below must
// match what it expects for each tag.
void WriteCarriedTags(TIFF* tiff, const CarriedTags& carried) {
    for (const TextTag& text : carried.Texts) {
        TIFFSetField(tiff, text.Tag, text.Value.c_str());
    }
    if (carried.Orientation) {
        TIFFSetField(tiff, TIFFTAG_ORIENTATION, *carried.Orientation);
    }
    if (const auto& density = carried.PixelDensity) {
        TIFFSetField(tiff, TIFFTAG_XRESOLUTION, static_cast<double>(density->X));
        TIFFSetField(tiff, TIFFTAG_YRESOLUTION, static_cast<double>(density->Y));
        TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, static_cast<std::uint16_t>(density->Unit));
    }
    if (const auto& page = carried.PageNumber) {
        TIFFSetField(tiff, TIFFTAG_PAGENUMBER, (*page)[0], (*page)[1]);
    }
    if (const auto& white = carried.WhitePoint) {
        TIFFSetField(tiff, TIFFTAG_WHITEPOINT, white->data());
    }
    if (const auto& primaries = carried.PrimaryChromaticities) {
        TIFFSetField(tiff, TIFFTAG_PRIMARYCHROMATICITIES, primaries->data());
    }
    if (!carried.IccProfile.empty()) {
        // The library reads a 32-bit count and then a pointer; a bare size() would pass a 64-bit
        // value on many platforms.
        TIFFSetField(tiff, TIFFTAG_ICCPROFILE,
                     static_cast<std::uint32_t>(carried.IccProfile.size()),
                     carried.IccProfile.data());
    }
    if (!carried.Xmp.empty()) {
        TIFFSetField(tiff, TIFFTAG_XMLPACKET, static_cast<std::uint32_t>(carried.Xmp.size()),
                     carried.Xmp.data());
    }
}

std::vector<std::string> TagsLeftOut(TIFF* tiff, const Directory& directory) {
    std::vector<std::string> names;
    for (const Entry& entry : directory.Entries) {
        if (IsWrittenBack(entry.Tag)) {
            continue;
        }
        const TIFFField* field = TIFFFindField(tiff, entry.Tag, TIFF_ANY);
        // A tag the library has no field for is named by its number, such as "Tag 50000".
        std::string name =
            field != nullptr ? TIFFFieldName(field) : "Tag " + std::to_string(entry.Tag);
        // A directory may repeat a tag; its name is given once, at its first place.
        if (std::find(names.begin(), names.end(), name) == names.end()) {
            names.push_back(std::move(name));
        }
    }
    return names;
}

}  // namespace tif::detail

namespace tif {

std::string_view TextTagName(std::uint16_t tag) {
    return detail::TextName(tag);
}

}  // namespace tif
