#pragma once

// jpeglib.h needs FILE and size_t declared before it.
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <vector>

#include <jpeglib.h>

// The JPEG library's decompressor, owned, and its faults turned into the codec's errors. The
// library reports a fault by calling its error manager, whose default ends the process, and it
// only warns of a file cut short or of damaged data, filling in gray. The manager here jumps back
// out of the library at the first error or warning, and the call that went wrong throws. Only the
// codec's own files see the library.
namespace jpeg::detail {

enum class Failure : std::uint8_t { Malformed, Truncated, Unsupported, OutOfMemory };

// The library's error manager, first so that the library's pointer to it points to the whole,
// and what its callbacks note before they jump.
struct ErrorTrap {
    jpeg_error_mgr Library;
    std::jmp_buf Jump;
    Failure Kind;
    char Message[JMSG_LENGTH_MAX];
};

class Decompressor {
  public:
    // A decompressor over `file`, which must outlive it, keeping the APP2 markers that may carry
    // an ICC profile. Throws std::bad_alloc.
    explicit Decompressor(std::span<const std::uint8_t> file);
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;

    jpeg_decompress_struct& Info() { return library_.Info; }

    // What `call`, a call into the library, returns; a fault the library reports on the way
    // throws the codec's error instead (std::bad_alloc when its memory ran out). The jump back
    // passes over `call`'s own frame: it must hold nothing that needs destroying.
    template <class Call>
    auto Guarded(Call call) -> decltype(call()) {
        if (setjmp(trap_.Jump) != 0) {
            ThrowFailure();
        }
        return call();
    }

    // The ICC profile of the APP2 markers read with the headers, put together; empty without one.
    std::vector<std::uint8_t> IccProfile();

  private:
    // Destroyed however the constructor ends, freeing whatever the library holds.
    struct Owned {
        jpeg_decompress_struct Info{};
        Owned() = default;
        Owned(const Owned&) = delete;
        Owned& operator=(const Owned&) = delete;
        ~Owned() { jpeg_destroy_decompress(&Info); }
    };

    [[noreturn]] void ThrowFailure() const;

    ErrorTrap trap_{};
    Owned library_;
};

}  // namespace jpeg::detail
