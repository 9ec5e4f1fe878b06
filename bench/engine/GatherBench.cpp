/*
 * Times the permutation's row gather once per depth on a pseudo-random picture. Registration and
 * the name function share one depth list and one name format, so a caller can look up a result by
 * the name it was registered under. Buffers and the permutation are set up before the timed loop,
 * which therefore measures the gather alone.
 */
#include "bench/engine/GatherBench.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/permutation/MapPermutation.h"
#include "engine/permutation/StoredRows.h"

namespace {

// The count the batch command is mostly given; its column step scatters a row's sources over
// the whole picture, as nearly every count does.
constexpr std::uint64_t kCount = 1000;

// Rows padded to 4 bytes, as a BMP file keeps them.
std::size_t RowBytes(int bitsPerPixel) {
    // Rounds the bits up to whole 32-bit words: 4096 pixels of 1 bit give 4127 / 32 = 128 words,
    // or 512 bytes.
    return (std::size_t{kGatherSide} * static_cast<unsigned>(bitsPerPixel) + 31) / 32 * 4;
}

void Gather(benchmark::State& state, int bitsPerPixel) {
    const auto n = static_cast<std::uint32_t>(kGatherSide);
    const std::size_t rowBytes = RowBytes(bitsPerPixel);
    std::vector<std::uint8_t> source(rowBytes * n);
    for (std::size_t i = 0; i < source.size(); ++i) {
        source[i] = static_cast<std::uint8_t>(i * 2654435761u >> 13);
    }
    std::vector<std::uint8_t> target(source.size());
    const engine::MapPermutation permutation(n, kCount);
    const auto stride = static_cast<std::ptrdiff_t>(rowBytes);
    const engine::ConstStoredRows from{source.data(), stride};
    // Starts at the last row and steps backwards, so row 0 lands at the end of the buffer.
    const engine::StoredRows to{target.data() + rowBytes * (n - 1), -stride, rowBytes};
    for (auto _ : state) {
        permutation.Gather(from, to, bitsPerPixel, 0, n);
        benchmark::DoNotOptimize(target.data());
    }
    state.SetItemsProcessed(state.iterations() * n * n);
}

}  // namespace

const std::vector<int>& GatherDepths() {
    static const std::vector<int> depths{1, 2, 4, 8, 16, 24, 32, 48, 64};
    return depths;
}

std::string GatherName(int bitsPerPixel) {
    return "Gather/N:" + std::to_string(kGatherSide) + "/bits:" + std::to_string(bitsPerPixel);
}

void RegisterGatherBenchmarks() {
    for (const int bits : GatherDepths()) {
        benchmark::RegisterBenchmark(GatherName(bits).c_str(), Gather, bits)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
}
