/*
 * Turns the JPEG library's fault reports into C++ exceptions. The constructor installs two
 * callbacks that sort a fault into a Failure, store its text and jump back to the setjmp in
 * Guarded, which then has ThrowFailure raise the matching error. The throw comes only after the
 * jump, so no exception has to pass through the library's C frames. The jump target is good only
 * while a Guarded call is running, so calls that may report a fault belong inside Guarded.
 */
#include "formats/jpeg/JpegLibrary.h"

#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "formats/jpeg/JpegErrors.h"

// jerror.h after jpeglib.h: the message codes.
#include <jerror.h>

namespace jpeg::detail {
namespace {

// A code not listed counts as damage, so one that a different library release adds still ends in
// an error.
Failure KindOfError(int code) {
    switch (code) {
        case JERR_OUT_OF_MEMORY:
            return Failure::OutOfMemory;
        case JERR_INPUT_EMPTY:
        case JERR_INPUT_EOF:
            return Failure::Truncated;
        case JERR_ARITH_NOTIMPL:
        case JERR_BAD_PRECISION:
        case JERR_CCIR601_NOTIMPL:
        case JERR_CONVERSION_NOTIMPL:
        case JERR_IMAGE_TOO_BIG:
        case JERR_NOT_COMPILED:
        case JERR_SOF_UNSUPPORTED:
            return Failure::Unsupported;
        default:
            return Failure::Malformed;
    }
}

// The text is formatted before the jump because Kind and Message are all that ThrowFailure has to
// go by.
[[noreturn]] void Trap(j_common_ptr info, Failure kind) {
    ErrorTrap& trap = *reinterpret_cast<ErrorTrap*>(info->err);
    trap.Kind = kind;
    (*info->err->format_message)(info, trap.Message);
    std::longjmp(trap.Jump, 1);
}

void OnError(j_common_ptr info) {
    Trap(info, KindOfError(info->err->msg_code));
}

// Level -1 is a warning: the library goes on, but only over data it found cut short or damaged.
// The levels above are traces, of no concern here. A newer JFIF version is no fault.
void OnMessage(j_common_ptr info, int level) {
    const int code = info->err->msg_code;
    if (level >= 0 || code == JWRN_JFIF_MAJOR) {
        return;
    }
    Trap(info, code == JWRN_JPEG_EOF ? Failure::Truncated : Failure::Malformed);
}

struct Free {
    void operator()(JOCTET* bytes) const { std::free(bytes); }
};

}  // namespace

Decompressor::Decompressor(std::span<const std::uint8_t> file) {
    // This fills in the whole error manager, so the two callbacks must be set after it, and `err`
    // before jpeg_create_decompress, which already reports faults through it.
    jpeg_std_error(&trap_.Library);
    trap_.Library.error_exit = OnError;
    trap_.Library.emit_message = OnMessage;
    jpeg_decompress_struct* info = &library_.Info;
    info->err = &trap_.Library;
    Guarded([&] { jpeg_create_decompress(info); });
    Guarded([&] { jpeg_mem_src(info, file.data(), static_cast<unsigned long>(file.size())); });
    // A segment's data is at most 65533 bytes, so this limit keeps each APP2 marker whole. It must
    // be set before the headers are read.
    Guarded([&] { jpeg_save_markers(info, JPEG_APP0 + 2, 0xFFFF); });
}

std::vector<std::uint8_t> Decompressor::IccProfile() {
    JOCTET* bytes = nullptr;
    unsigned int length = 0;
    jpeg_decompress_struct* info = &library_.Info;
    const boolean found = Guarded([&] { return jpeg_read_icc_profile(info, &bytes, &length); });
    // The library allocates the profile with malloc; owning it here frees it even when copying it
    // into the vector throws.
    const std::unique_ptr<JOCTET, Free> owned(bytes);
    if (!found || bytes == nullptr) {
        return {};
    }
    return {bytes, bytes + length};
}

void Decompressor::ThrowFailure() const {
    std::string_view said(trap_.Message);
    constexpr std::string_view kCorrupt = "Corrupt JPEG data: ";
    if (said.substr(0, kCorrupt.size()) == kCorrupt) {
        said.remove_prefix(kCorrupt.size());
    }
    switch (trap_.Kind) {
        case Failure::OutOfMemory:
            throw std::bad_alloc();
        case Failure::Truncated:
            throw ETruncated("The JPEG file ends before its picture does.");
        case Failure::Unsupported:
            throw EUnsupported("The JPEG library does not decode this file: " + std::string(said) +
                               ".");
        case Failure::Malformed:
            break;
    }
    throw EMalformed("The JPEG file is damaged: " + std::string(said) + ".");
}

}  // namespace jpeg::detail
