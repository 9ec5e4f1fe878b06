/*
 * Settles in the constructor how a picture will reach its output files, then sends each move down
 * that road. When the format cannot hold the picture, construction still succeeds: the reason is
 * kept, no road is made, and the first attempt to move throws it. Moves build on one another, so
 * their order matters, and the last one closes the picture to more.
 */
#include "formats/MovingPicture.h"

#include <stdexcept>
#include <utility>
#include <vector>

#include "formats/FileNamedErrors.h"
#include "formats/PictureConversion.h"
#include "support/Exceptions.h"

namespace formats {
namespace {

// The decoded picture, moved in place and encoded for each file.
class DecodedRoad final : public PictureRoad {
  public:
    explicit DecodedRoad(std::unique_ptr<StoredPicture> picture) : picture_(std::move(picture)) {}

    std::span<const std::uint8_t> MoveOn(const engine::ShearPermutation& permutation,
                                         unsigned threads) override {
        // Swapping with an empty vector frees the capacity, which clear() would keep; the span
        // returned by the previous call dies here.
        std::vector<std::uint8_t>().swap(file_);  // the last file's memory serves the move
        picture_->Move(permutation, threads);
        file_ = picture_->Encode(threads);
        return file_;
    }

  private:
    std::unique_ptr<StoredPicture> picture_;
    std::vector<std::uint8_t> file_;
};

}  // namespace

MovingPicture::MovingPicture(PictureFile file, const PictureFormat& format) : format_(&format) {
    // Formats are compared by address. On this road nothing is converted, so losses_ and
    // whyNotHeld_ stay empty.
    if (file.Format == &format && format.Writes() && file.Headers.PlainRows) {
        const std::string name = file.Name;
        road_ = ReadingFile(
            name, [&] { return format.RoadThroughRows(std::move(file.Bytes), file.Headers); });
        return;
    }
    std::unique_ptr<StoredPicture> picture = DecodePicture(std::move(file));
    // Asked ahead of ConvertTo, which would throw for the same reason instead of leaving it to be
    // read.
    whyNotHeld_ = WhyNotWritableAs(*picture, format);
    if (whyNotHeld_.empty()) {
        Conversion converted = ConvertTo(std::move(picture), format);
        losses_ = std::move(converted.Losses);
        road_ = std::make_unique<DecodedRoad>(std::move(converted.Picture));
    }
}

PictureRoad& MovingPicture::Road() {
    if (movedForTheLastTime_) {
        throw std::logic_error("a picture was moved on after its last move");
    }
    if (!road_) {
        throw EInvalidGraphic("Cannot write the picture as " + std::string(format_->Title()) +
                              ": " + whyNotHeld_ + ".");
    }
    return *road_;
}

std::span<const std::uint8_t> MovingPicture::MoveOn(const engine::ShearPermutation& permutation,
                                                    unsigned threads) {
    return Road().MoveOn(permutation, threads);
}

std::unique_ptr<files::ContentInPieces> MovingPicture::MoveOnceMore(
    const engine::ShearPermutation& permutation, unsigned threads) {
    PictureRoad& road = Road();
    // Set before the road runs, so a move that throws also counts as the last; a missing road
    // throws earlier and leaves the flag alone.
    movedForTheLastTime_ = true;
    return road.MoveOnceMore(permutation, threads);
}

}  // namespace formats
