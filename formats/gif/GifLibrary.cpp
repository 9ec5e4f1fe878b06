/*
 * Runs giflib over memory in both directions and turns its fault codes into exceptions. giflib
 * calls back into Read and Write, which find their state through UserData: the decoder's position
 * in the source bytes, or the encoder's growing output. A caller works on File() and hands
 * giflib's results to Check, which throws on a fault. Encoding ends with Finish, which closes the
 * handle and moves the bytes out, so nothing may use the encoder's File() or Check afterwards.
 */
#include "formats/gif/GifLibrary.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "formats/gif/GifErrors.h"

namespace gif::detail {
namespace {

std::string Said(int code) {
    const char* said = GifErrorString(code);
    return said != nullptr ? said : "fault " + std::to_string(code);
}

// The blocks are walked before giflib sees them: a read that fails means giflib went looking
// past a block the walk found whole.
[[noreturn]] void ThrowDecodeFault(int code) {
    switch (code) {
        case D_GIF_ERR_NOT_ENOUGH_MEM:
            throw std::bad_alloc();
        case D_GIF_ERR_READ_FAILED:
            throw ETruncated("The GIF file ends before its picture does.");
        case D_GIF_ERR_EOF_TOO_SOON:
            throw EMalformed("The GIF file's compressed pixels end before its picture does.");
        case D_GIF_ERR_IMAGE_DEFECT:
            throw EMalformed(
                "The GIF file's compressed pixels are damaged: they run out before their end "
                "code, or hold a code that names nothing.");
        default:
            throw EMalformed("The GIF library cannot read the file (" + Said(code) + ").");
    }
}

[[noreturn]] void ThrowEncodeFault(int code) {
    if (code == E_GIF_ERR_NOT_ENOUGH_MEM) {
        throw std::bad_alloc();
    }
    throw EUnwritable("The GIF library cannot write the picture (" + Said(code) + ").");
}

}  // namespace

ColourMap MapOf(const std::vector<Colour>& table) {
    if (table.empty()) {
        return nullptr;
    }
    std::vector<GifColorType> colours;
    colours.reserve(table.size());
    for (const Colour& colour : table) {
        colours.push_back({colour.Red, colour.Green, colour.Blue});
    }
    // giflib copies the colours, so the local vector may go. It also returns null for a count that
    // is not a power of two, so a table of 3 colours ends in std::bad_alloc as well.
    ColourMap map(GifMakeMapObject(static_cast<int>(colours.size()), colours.data()));
    if (!map) {
        throw std::bad_alloc();
    }
    return map;
}

Decoder::Decoder(std::span<const std::uint8_t> file) : source_{file, 0} {
    int error = D_GIF_SUCCEEDED;
    // giflib keeps the address of source_, which therefore has to stay where it is while the
    // handle is open.
    gif_ = DGifOpen(&source_, Read, &error);
    if (gif_ == nullptr) {
        ThrowDecodeFault(error);
    }
}

Decoder::~Decoder() {
    // No null test is needed: when opening fails the constructor throws, and this destructor does
    // not run.
    DGifCloseFile(gif_, nullptr);
}

void Decoder::Check(int result) const {
    if (result == GIF_ERROR) {
        ThrowDecodeFault(gif_->Error);
    }
}

int Decoder::Read(GifFileType* gif, GifByteType* into, int bytes) {
    Source& source = *static_cast<Source*>(gif->UserData);
    // A negative request counts as 0, and a request past the end is cut to what is left: 10 bytes
    // asked with 4 left gives 4, which giflib takes as a failed read.
    const std::size_t count =
        std::min(static_cast<std::size_t>(std::max(bytes, 0)), source.Bytes.size() - source.At);
    std::memcpy(into, source.Bytes.data() + source.At, count);
    source.At += count;
    return static_cast<int>(count);
}

Encoder::Encoder() {
    int error = E_GIF_SUCCEEDED;
    gif_ = EGifOpen(&sink_, Write, &error);
    if (gif_ == nullptr) {
        throw std::bad_alloc();
    }
}

Encoder::~Encoder() {
    if (gif_ != nullptr) {
        EGifCloseFile(gif_, nullptr);
    }
}

void Encoder::Check(int result) const {
    // Tested first, because giflib sees a refused write as an ordinary write fault, which would
    // come out as EUnwritable.
    if (sink_.OutOfMemory) {
        throw std::bad_alloc();
    }
    if (result == GIF_ERROR) {
        ThrowEncodeFault(gif_->Error);
    }
}

std::vector<std::uint8_t> Encoder::Finish() {
    int error = E_GIF_SUCCEEDED;
    // gif_ is emptied before the close, so the destructor does not close the handle again, even
    // when this throws.
    if (EGifCloseFile(std::exchange(gif_, nullptr), &error) == GIF_ERROR) {
        ThrowEncodeFault(error);
    }
    if (sink_.OutOfMemory) {
        throw std::bad_alloc();
    }
    return std::move(sink_.Bytes);
}

int Encoder::Write(GifFileType* gif, const GifByteType* bytes, int count) {
    Sink& sink = *static_cast<Sink*>(gif->UserData);
    if (count <= 0 || sink.OutOfMemory) {
        return 0;
    }
    try {
        sink.Bytes.insert(sink.Bytes.end(), bytes, bytes + count);
    } catch (const std::bad_alloc&) {
        // The flag stays set, so later writes are refused too and no bytes follow a gap.
        sink.OutOfMemory = true;
        return 0;
    }
    return count;
}

}  // namespace gif::detail
