#pragma once

#include <string>
#include <vector>

// The row gather of the one-pass permutation, timed for every depth it takes, as the batch
// command uses it: file rows of a 4096 x 4096 picture into the rows of the file written, kept
// bottom row first, on one thread.

// The depths measured, in bits per pixel.
const std::vector<int>& GatherDepths();

// The benchmark's name for a depth.
std::string GatherName(int bitsPerPixel);

// The side of the picture gathered.
constexpr int kGatherSide = 4096;

void RegisterGatherBenchmarks();
