#pragma once

// A small file that claims a large picture must be refused before a reader or its library
// allocates for it. The check decodes it in a process of its own that may take little more
// memory than it holds, and reads how that process ended.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <ostream>
#include <vector>

#include "tests/support/AddressSpace.h"
#include "tests/support/Sanitizers.h"

namespace claims_testing {

// Far below the hundreds of megabytes of pixels (and library buffers) the claims would take.
constexpr std::size_t kAddressSpaceHeadroom = std::size_t{64} << 20;

enum Outcome { Decoded = 10, Truncated, Malformed, Unsupported, OutOfMemory };

struct ClaimCase {
    const char* File;  // under the format's test data folder
    Outcome Expected;
};

inline void PrintTo(const ClaimCase& claim, std::ostream* out) {
    *out << claim.File;
}

// Decodes `bytes` by `decode` under the address-space limit and exits with the outcome; a reader's
// truncated, malformed and unsupported errors are the types given.
template <typename TruncatedError, typename MalformedError, typename UnsupportedError,
          typename Decode>
[[noreturn]] void DecodeAndExitWithOutcome(const std::vector<std::uint8_t>& bytes, Decode decode) {
    LimitAddressSpaceTo(kAddressSpaceHeadroom);
    try {
        decode(bytes);
        std::exit(Decoded);
    } catch (const TruncatedError&) {
        std::exit(Truncated);
    } catch (const MalformedError&) {
        std::exit(Malformed);
    } catch (const UnsupportedError&) {
        std::exit(Unsupported);
    } catch (const std::bad_alloc&) {
        std::exit(OutOfMemory);
    }
}

// The decode of `bytes` ends as `expected` within the limit.
template <typename TruncatedError, typename MalformedError, typename UnsupportedError,
          typename Decode>
void ExpectEndWithinBoundedMemory(const std::vector<std::uint8_t>& bytes, Outcome expected,
                                  Decode decode) {
#if TORVELLE_TEST_UNDER_ASAN
    GTEST_SKIP() << "AddressSanitizer cannot run under an address-space limit";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        (DecodeAndExitWithOutcome<TruncatedError, MalformedError, UnsupportedError>(bytes, decode)),
        testing::ExitedWithCode(expected), "");
}

}  // namespace claims_testing
