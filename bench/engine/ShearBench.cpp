// Figures for the map generalised to any picture and key: moving a 4032 x 3024 photograph at 3
// bytes a pixel for a few, many and very many steps, against copying its bytes, with the memory a
// move takes besides the two pictures; the same for a square of as many pixels, with the cat map's
// key and another; and the exact period of the photograph's shape.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "bench/engine/HeapCount.h"
#include "engine/permutation/ShearPeriod.h"
#include "engine/permutation/ShearPermutation.h"
#include "support/ByteBuffer.h"

using namespace engine;

namespace {

constexpr std::uint32_t kWidth = 4032;
constexpr std::uint32_t kHeight = 3024;
constexpr std::uint32_t kSquareSide = 3492;  // about as many pixels as the photograph
constexpr int kBits = 24;

// Both pictures in the buffers a file is read into and built in, advised for large pages as
// those are.
struct Pictures {
    std::size_t RowBytes;
    ByteBuffer From;
    ByteBuffer To;

    Pictures(std::uint32_t width, std::uint32_t height)
        : RowBytes((std::size_t{width} * 3 + 3) / 4 * 4),
          From(RowBytes * height),
          To(RowBytes * height) {
        for (std::size_t i = 0; i < From.Size(); ++i) {
            From.Data()[i] = static_cast<std::uint8_t>(i * 2654435761u >> 13);
        }
        std::memset(To.Data(), 0, To.Size());
    }
};

void Move(benchmark::State& state, std::uint32_t width, std::uint32_t height, ShearKey key,
          std::uint64_t count) {
    Pictures pictures(width, height);
    const auto stride = static_cast<std::ptrdiff_t>(pictures.RowBytes);
    const std::size_t before = heap_count::LiveBytes();
    heap_count::ResetPeak();
    for (auto _ : state) {
        const ShearPermutation permutation(width, height, key, count);
        permutation.Move({pictures.From.Data(), stride},
                         {pictures.To.Data(), stride, pictures.RowBytes}, kBits);
        benchmark::DoNotOptimize(pictures.To.Data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * pictures.From.Size()));
    // Whatever the move sets aside beyond the two pictures, as a share of one of them.
    state.counters["extra_memory"] = static_cast<double>(heap_count::PeakBytes() - before) /
                                     static_cast<double>(pictures.From.Size());
}

// What moving the pixels cannot beat: copying the same bytes.
void Copy(benchmark::State& state) {
    Pictures pictures(kWidth, kHeight);
    for (auto _ : state) {
        std::memcpy(pictures.To.Data(), pictures.From.Data(), pictures.From.Size());
        benchmark::DoNotOptimize(pictures.To.Data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * pictures.From.Size()));
}

void Period(benchmark::State& state) {
    std::string period;
    for (auto _ : state) {
        period = ShearPeriod(kWidth, kHeight, {1, 1}).ToDecimal();
        benchmark::DoNotOptimize(period.data());
    }
    state.SetLabel("period " + period);
}

void RegisterAll() {
    benchmark::RegisterBenchmark("Copy/4032x3024", Copy)->Unit(benchmark::kMillisecond);
    for (const std::uint64_t count :
         {std::uint64_t{1}, std::uint64_t{1000}, std::uint64_t{1000000000000000000}}) {
        const std::string suffix = "/count:" + std::to_string(count);
        benchmark::RegisterBenchmark(("Move/4032x3024" + suffix).c_str(), Move, kWidth, kHeight,
                                     ShearKey{1, 1}, count)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Move/3492x3492" + suffix).c_str(), Move, kSquareSide,
                                     kSquareSide, ShearKey{1, 1}, count)
            ->Unit(benchmark::kMillisecond);
    }
    // Squares with another key go by the matrix pixel by pixel, not by the cat map's gather.
    benchmark::RegisterBenchmark("Move/3492x3492/key:2,3/count:1000", Move, kSquareSide,
                                 kSquareSide, ShearKey{2, 3}, std::uint64_t{1000})
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Period/4032x3024", Period)->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RegisterAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
