/*
 * Spreads numbered work items over threads that draw their next item from one shared atomic
 * counter, and counts the processors this process may use.
 */
#include "support/Parallel.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

void ForEachInParallel(std::size_t count, unsigned jobs,
                       const std::function<void(std::size_t)>& work) {
    std::atomic<std::size_t> next{0};
    const auto drain = [&] {
        for (std::size_t i = next++; i < count; i = next++) {
            work(i);
        }
    };
    const std::size_t helpers = std::min<std::size_t>(std::max(jobs, 1u), count);
    // Declared after the counter and the lambda, so its destructor joins the threads before either
    // of those goes away.
    std::vector<std::jthread> threads;
    for (std::size_t t = 1; t < helpers; ++t) {
        threads.emplace_back(drain);
    }
    drain();
}

unsigned ProcessorCount() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        return static_cast<unsigned>(std::max(CPU_COUNT(&set), 1));
    }
    return std::max(std::thread::hardware_concurrency(), 1u);
}
