#pragma once

#include <cstddef>

namespace bmp::detail {

// Asks the system to back the 2 MB-aligned part of [data, data + bytes) with large pages before
// it is first written. A 4096 x 4096 picture is 64 MB of values; faulting that in 4 KB pages
// costs far more than decoding it (300 ms against 20 ms on a virtual machine). Only a hint:
// where the system has no such thing, nothing happens.
void AdviseLargePages(void* data, std::size_t bytes);

}  // namespace bmp::detail
