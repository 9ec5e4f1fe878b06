// Time of one period computation for sizes that make the factorisation work hardest: primes near
// 2^31 (trial division runs to the end and p +- 1 must be factorised too) and large prime powers.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/permutation/Period.h"

using namespace engine;

namespace {

void BM_ToralPeriod(benchmark::State& state) {
    const auto n = static_cast<std::uint32_t>(state.range(0));
    engine::ToralPeriod(n);  // builds the prime table once, outside the timing
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine::ToralPeriod(n));
    }
}

BENCHMARK(BM_ToralPeriod)
    ->Arg(2147483647)  // 2^31 - 1, prime, = 2 (mod 5)
    ->Arg(2147483629)  // prime, = 4 (mod 5)
    ->Arg(2147483563)  // prime, = 3 (mod 5)
    ->Arg(1977326743)  // 7^11
    ->Arg(2147117569)  // 46337^2
    ->Arg(4096)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
