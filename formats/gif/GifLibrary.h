#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <gif_lib.h>

#include "formats/gif/GifImage.h"

// giflib's decoder and encoder, owned, reading from and writing to memory through callbacks, and
// their faults turned into the codec's errors. giflib reports a fault by returning GIF_ERROR and
// leaving a code in the file's Error field; it prints nothing and never ends the process. The
// callbacks never throw: an exception cannot cross the library's C frames. Only the codec's own
// files see the library.
namespace gif::detail {

struct FreeMap {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};
using ColourMap = std::unique_ptr<ColorMapObject, FreeMap>;

// giflib's colour map of `table`, or none for an empty table. Throws std::bad_alloc.
ColourMap MapOf(const std::vector<Colour>& table);

class Decoder {
  public:
    // A decoder over `file`, which must outlive it, with the screen descriptor and global table
    // read. Throws the codec's errors.
    explicit Decoder(std::span<const std::uint8_t> file);
    ~Decoder();
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    GifFileType& File() { return *gif_; }

    // Throws the codec's error for the fault giflib noted, when `result` is GIF_ERROR.
    void Check(int result) const;

  private:
    struct Source {
        std::span<const std::uint8_t> Bytes;
        std::size_t At = 0;
    };
    static int Read(GifFileType* gif, GifByteType* into, int bytes);

    Source source_;
    GifFileType* gif_ = nullptr;
};

class Encoder {
  public:
    // An encoder writing into memory. Throws std::bad_alloc.
    Encoder();
    ~Encoder();
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    GifFileType& File() { return *gif_; }

    // Throws the codec's error for the fault giflib noted, when `result` is GIF_ERROR, or
    // std::bad_alloc when the memory for the file ran out on the way.
    void Check(int result) const;

    // What has been written so far.
    std::vector<std::uint8_t>& Written() { return sink_.Bytes; }

    // Writes the trailer and gives the whole file.
    std::vector<std::uint8_t> Finish();

  private:
    struct Sink {
        std::vector<std::uint8_t> Bytes;
        bool OutOfMemory = false;
    };
    static int Write(GifFileType* gif, const GifByteType* bytes, int count);

    Sink sink_;
    GifFileType* gif_ = nullptr;
};

}  // namespace gif::detail
