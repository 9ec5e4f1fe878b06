#include "formats/PictureWithSamples.h"

#include <memory>
#include <utility>

#include "formats/PictureConversion.h"
#include "formats/StoredPicture.h"

namespace formats {

// The samples go into the picture as read, before any conversion, as the command line moves a
// picture's pixels after converting it: a conversion changes no pixel, so either order gives
// the same file.
std::vector<std::uint8_t> EncodeWithSamples(const PictureFile& file,
                                            std::vector<std::uint8_t> samples,
                                            const PictureFormat& format) {
    std::unique_ptr<StoredPicture> picture = DecodeKeepingFile(file);
    picture->TakeSamples(std::move(samples));
    return ConvertTo(std::move(picture), format).Picture->Encode();
}

}  // namespace formats
