#pragma once

#include <cstddef>
#include <functional>

// Calls work(0), ..., work(count - 1), each exactly once, on up to `jobs` threads at a time (the
// calling thread is one of them). `work` must not throw.
void ForEachInParallel(std::size_t count, unsigned jobs,
                       const std::function<void(std::size_t)>& work);

// The processors this process may run on (as `nproc` counts them), at least 1.
unsigned ProcessorCount();
