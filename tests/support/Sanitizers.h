#pragma once

// TORVELLE_TEST_UNDER_ASAN is 1 in a build with AddressSanitizer, which reserves terabytes of
// address space for its shadow and so cannot run under an address-space limit. GCC says so with
// __SANITIZE_ADDRESS__, clang with __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define TORVELLE_TEST_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TORVELLE_TEST_UNDER_ASAN 1
#endif
#endif
#ifndef TORVELLE_TEST_UNDER_ASAN
#define TORVELLE_TEST_UNDER_ASAN 0
#endif
