/*
 * Creates the library's contexts and turns its result codes into exceptions. Calls go through
 * Check, or through Present when a missing chunk is an ordinary answer, and Reason supplies the
 * wording of the message.
 */
#include "formats/png/PngContext.h"

#include <string>

#include <new>

#include "formats/png/PngErrors.h"

namespace png::detail {
namespace {

// The library's own words for the faults a damaged or cut file shows most, said plainly.
std::string Reason(int result) {
    switch (result) {
        case SPNG_IO_EOF:
        case SPNG_EOF:
            return "the file ends before its picture does";
        case SPNG_ECHUNK_CRC:
            return "a chunk's checksum does not match its content: the file is damaged";
        case SPNG_ECHUNK_LIMITS:
            return "its chunks hold more data than this program accepts";
        case SPNG_EUSER_WIDTH:
        case SPNG_EUSER_HEIGHT:
            return "the picture is larger than this program accepts";
        default:
            return spng_strerror(result);
    }
}

}  // namespace

Context NewContext(int flags) {
    Context context(spng_ctx_new(flags));
    if (!context) {
        throw std::bad_alloc();
    }
    return context;
}

void Check(int result, const char* doing) {
    if (result == SPNG_OK) {
        return;
    }
    // Running out of memory says nothing about the file, so it is kept apart from Error.
    if (result == SPNG_EMEM) {
        throw std::bad_alloc();
    }
    // With "decode the PNG file" and a file cut short this reads "Cannot decode the PNG file: the
    // file ends before its picture does."
    throw Error(std::string("Cannot ") + doing + ": " + Reason(result) + ".");
}

bool Present(int result, const char* doing) {
    // Tested before Check, which would throw for this code too.
    if (result == SPNG_ECHUNKAVAIL) {
        return false;
    }
    Check(result, doing);
    return true;
}

}  // namespace png::detail
