#pragma once

#include <any>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/ExchangePicture.h"
#include "support/ByteBuffer.h"

namespace formats {

class PictureRoad;
class StoredPicture;

// What a file's headers say, read without decoding a pixel.
struct PictureHeaders {
    std::uint64_t Width = 0;
    std::uint64_t Height = 0;
    // The pixels lie in the file as plain rows, which can move as they are into a file of the
    // same format (PictureFormat::RoadThroughRows), with nothing decoded.
    bool PlainRows = false;
    // The headers as the format's reader holds them, handed back to it so that decoding does not
    // read them again.
    std::any Parsed;
    // The file's own coding lost detail (a lossy WebP): the format writes such pictures another
    // way (lossless), so the file is not written in its own format unless the output's name asks
    // for it (FormatWrittenFor).
    bool StoredLossily = false;
};

// One picture file format: everything the program asks of a format, answered by its own entry
// in its own folder (formats/bmp/BmpFormat.cpp, ...) and listed once in the format table
// (FormatTable.cpp). Nothing else in the program tells formats apart.
class PictureFormat {
  public:
    virtual ~PictureFormat() = default;

    // "bmp": for the --format option, messages and frame files' extension.
    virtual std::string_view Name() const = 0;
    // "BMP": for sentences.
    virtual std::string_view Title() const = 0;
    // The extensions, in small letters and without the dot, of an output name that asks for this
    // format; the first is the one given to the files the program names itself (frames).
    virtual std::span<const std::string_view> Extensions() const = 0;

    // The bytes of a file's start to read first, to judge it: all ReadHeaders looks at, unless
    // HeadersBytesOf asks for more.
    virtual std::size_t HeadersBytes() const = 0;
    // The bytes from the start of a file of this format that ReadHeaders needs, as far as its
    // first bytes (at least HeadersBytes of them, or the whole file) show: more than they hold
    // when the headers lie further on, as a JPEG file's frame header may lie behind megabytes of
    // metadata. A format whose headers have a size of their own needs HeadersBytes.
    virtual std::size_t HeadersBytesOf(std::span<const std::uint8_t> /*fileStart*/) const {
        return HeadersBytes();
    }
    // True when a file starting with these bytes is of this format, told by its content alone.
    virtual bool Sniff(std::span<const std::uint8_t> fileStart) const = 0;
    // Reads the headers of a file this format sniffed, the whole file or at least its first
    // HeadersBytesOf bytes, refusing what they show to be wrong on their own (with the reader's own
    // errors) and never decoding a pixel.
    virtual PictureHeaders ReadHeaders(std::span<const std::uint8_t> fileStart) const = 0;
    // Decodes a whole file whose headers ReadHeaders has read. Throws the reader's errors.
    virtual std::unique_ptr<StoredPicture> Decode(std::span<const std::uint8_t> file,
                                                  const PictureHeaders& headers) const = 0;
    // For a file whose headers say PlainRows: the road that moves its pixels from the file's
    // rows straight into files of this format, with nothing decoded, writing the files Decode,
    // StoredPicture::Move and StoredPicture::Encode would write. Throws the reader's errors for
    // faults beyond the headers, as Decode does.
    virtual std::unique_ptr<PictureRoad> RoadThroughRows(ByteBuffer file,
                                                         const PictureHeaders& headers) const = 0;

    // Call inside a catch block, with the error being handled: when it is one of this format's
    // reader's or writer's errors, throws it again, of the same kind, with `prefix` before its
    // message; returns otherwise.
    virtual void RethrowWithPrefix(const std::exception& error,
                                   const std::string& prefix) const = 0;

    // Whether the program writes this format at all.
    virtual bool Writes() const = 0;
    // Why a file of this format cannot hold a picture of this shape exactly (a sentence part,
    // such as "its samples have 16 bits, ..."), or "" when it can. A format the program does not
    // write says why not, whatever the shape.
    virtual std::string WhyNotHeld(const PixelShape& shape) const = 0;
    // The picture in this format, without a pixel changed; its shape must be one WhyNotHeld
    // accepts (throws EInvalidGraphic with the reason otherwise).
    virtual std::unique_ptr<StoredPicture> FromExchange(ExchangePicture picture) const = 0;
    // What of the picture, read from a file whose format has the title `from`, FromExchange
    // leaves out: each a sentence for the user, such as "the PNG's sRGB chunk: ...". Not what
    // the exchange form has left behind already (ExchangePicture::LeftBehind).
    virtual std::vector<std::string> LeftOutOf(const ExchangePicture& picture,
                                               std::string_view from) const = 0;
};

}  // namespace formats
