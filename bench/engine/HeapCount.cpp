/*
 * Keeps a running total of requested bytes, headers left out, and the highest total reached.
 * Allocation raises both counters; release reads the size stored in front of the block and lowers
 * only the live one.
 */
#include "bench/engine/HeapCount.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> liveBytes{0};
std::atomic<std::size_t> peakBytes{0};

// Each block starts with its size, so a release knows what it gives back even when the caller
// does not say.
constexpr std::size_t kBlockHeader = alignof(std::max_align_t);

}  // namespace

namespace heap_count {

std::size_t LiveBytes() {
    return liveBytes.load();
}

std::size_t PeakBytes() {
    return peakBytes.load();
}

void ResetPeak() {
    peakBytes.store(liveBytes.load());
}

}  // namespace heap_count

void* operator new(std::size_t size) {
    if (auto* block = static_cast<unsigned char*>(std::malloc(size + kBlockHeader))) {
        *reinterpret_cast<std::size_t*>(block) = size;
        // fetch_add returns the old total, so size is added again to get the new one.
        const std::size_t live = liveBytes.fetch_add(size, std::memory_order_relaxed) + size;
        std::size_t peak = peakBytes.load(std::memory_order_relaxed);
        // A failed exchange reloads peak, so the loop ends once another thread has stored a peak
        // at least as high.
        while (live > peak && !peakBytes.compare_exchange_weak(peak, live)) {
        }
        return block + kBlockHeader;
    }
    throw std::bad_alloc();
}

void operator delete(void* pointer) noexcept {
    if (pointer == nullptr) {
        return;
    }
    auto* block = static_cast<unsigned char*>(pointer) - kBlockHeader;
    liveBytes.fetch_sub(*reinterpret_cast<std::size_t*>(block), std::memory_order_relaxed);
    std::free(block);
}
void operator delete(void* pointer, std::size_t) noexcept {
    operator delete(pointer);
}
// The standard array new calls the operator new above, so array blocks carry the same header.
void operator delete[](void* pointer) noexcept {
    operator delete(pointer);
}
void operator delete[](void* pointer, std::size_t) noexcept {
    operator delete(pointer);
}
