#pragma once

#include <cstddef>

// The heap as the engine's benchmark programs see it: HeapCount.cpp replaces the program's
// operator new and delete to count what is held. Counting what is held, not what was ever asked
// for, lets a program report what a structure really costs once built, or the most a move held
// on top of its pictures, without the buffers that were needed only for a moment.
namespace heap_count {

// Bytes held on the heap now.
std::size_t LiveBytes();
// The most held at once since the last ResetPeak.
std::size_t PeakBytes();
// Starts a new peak from what is held now.
void ResetPeak();

}  // namespace heap_count
