#pragma once

#include <spng.h>

#include <memory>

// The PNG library's context, owned, and its results turned into the codec's errors. Only the
// codec's own files see the library.
namespace png::detail {

struct ContextFree {
    void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};
using Context = std::unique_ptr<spng_ctx, ContextFree>;

// A decoder (flags 0) or an encoder (SPNG_CTX_ENCODER). Throws std::bad_alloc.
Context NewContext(int flags);

// Throws for any result but SPNG_OK: std::bad_alloc when the library ran out of memory,
// png::Error saying what failed and why otherwise.
void Check(int result, const char* doing);

// For the getters of optional chunks: false when the file has no such chunk, true when it has
// one; throws as Check does for any other result.
bool Present(int result, const char* doing);

}  // namespace png::detail
