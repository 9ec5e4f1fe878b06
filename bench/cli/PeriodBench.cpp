// Time of one period computation for sizes that make the factorisation work hardest: primes near
// 2^31 (trial division runs to the end and p +- 1 must be factorised too) and large prime powers,
// by the cat map's period and by the period of any shape and key; and a photograph's shape.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/permutation/Period.h"
#include "engine/permutation/ShearPeriod.h"

using namespace engine;

namespace {

void BM_ToralPeriod(benchmark::State& state) {
    const auto n = static_cast<std::uint32_t>(state.range(0));
    engine::ToralPeriod(n);  // builds the prime table once, outside the timing
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine::ToralPeriod(n));
    }
}

// 2^31 - 1 (prime, = 2 mod 5), primes = 4 and 3 mod 5, 7^11, 46337^2, and a power of two.
constexpr std::int64_t kHardSides[] = {2147483647, 2147483629, 2147483563,
                                       1977326743, 2147117569, 4096};

void HardSides(benchmark::internal::Benchmark* benchmark) {
    for (const std::int64_t n : kHardSides) {
        benchmark->Arg(n);
    }
}

BENCHMARK(BM_ToralPeriod)->Apply(HardSides)->Unit(benchmark::kMicrosecond);

// The same squares through the period of any shape and key, with the cat map's key and another.
void BM_ShearPeriodSquare(benchmark::State& state) {
    const auto n = static_cast<std::uint32_t>(state.range(0));
    const engine::ShearKey key{static_cast<std::uint64_t>(state.range(1)),
                               static_cast<std::uint64_t>(state.range(2))};
    engine::ShearPeriod(n, n, key);
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine::ShearPeriod(n, n, key));
    }
}

BENCHMARK(BM_ShearPeriodSquare)
    ->Apply([](benchmark::internal::Benchmark* benchmark) {
        for (const std::int64_t n : kHardSides) {
            benchmark->Args({n, 1, 1});
            benchmark->Args({n, 7, 12});
        }
    })
    ->Unit(benchmark::kMicrosecond);

// A phone photograph's shape: one walk over its cycles.
void BM_ShearPeriodPhoto(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine::ShearPeriod(4032, 3024, {1, 1}));
    }
}

BENCHMARK(BM_ShearPeriodPhoto)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
