#pragma once

#include <cstddef>

// Watches every operator new of the test program, to show that a picture a file only claims was
// never allocated. Linked into a test program, it replaces the global operator new.
namespace largest_allocation {

// Forgets the blocks asked for so far.
void Reset();

// The largest single block asked for since the last Reset (whether or not it was granted).
std::size_t Bytes();

}  // namespace largest_allocation
