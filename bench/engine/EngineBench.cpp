// Figures for the pixel grid and the toral map run: build cost, run cost at several counts, the
// step-by-step baseline, the flat-array floor and the grid's memory, then the ratios that matter;
// and the one-pass permutation's row gather at every depth.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "bench/engine/GatherBench.h"
#include "bench/engine/HeapCount.h"
#include "engine/grid/PixelGrid.h"
#include "engine/grid/ToralMap.h"
#include "engine/permutation/MapMatrix.h"
#include "support/LargePages.h"

using namespace engine;

namespace {

const std::int32_t kSizes[] = {256, 1024, 4096};
const std::int32_t kCounts[] = {1, 192, 1000000, 2147483647};

std::vector<TColor> SourcePicture(std::int32_t n) {
    std::vector<TColor> pixels(static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
    for (std::size_t k = 0; k < pixels.size(); ++k) {
        pixels[k] = static_cast<TColor>(k * 2654435761u);
    }
    return pixels;
}

// The picture a run paints into. The window's bitmaps are backed by large pages (see the BMP
// reader), so the run and the floor paint into such memory too.
std::unique_ptr<TColor[]> PaintTarget(std::int32_t n) {
    const std::size_t size = static_cast<std::size_t>(n) * static_cast<std::size_t>(n);
    std::unique_ptr<TColor[]> pixels(new TColor[size]);
    AdviseLargePages(pixels.get(), size * sizeof(TColor));
    std::fill(pixels.get(), pixels.get() + size, TColor{0});
    return pixels;
}

std::unique_ptr<TPixelGrid> BuildFrom(const std::vector<TColor>& picture, std::int32_t n) {
    return BuildPixelGrid(n, n, [&picture, n](std::int32_t column, std::int32_t row) {
        return picture[static_cast<std::size_t>(row) * static_cast<std::size_t>(n) +
                       static_cast<std::size_t>(column)];
    });
}

void Build(benchmark::State& state, std::int32_t n) {
    const std::vector<TColor> picture = SourcePicture(n);
    for (auto _ : state) {
        auto grid = BuildFrom(picture, n);
        benchmark::DoNotOptimize(grid->Records().data());
    }
    state.SetItemsProcessed(state.iterations() * n * n);
}

// As the window builds its grid: whole columns at a time, on both processors.
void BuildByColumns(benchmark::State& state, std::int32_t n) {
    const std::vector<TColor> picture = SourcePicture(n);
    const std::size_t side = static_cast<std::size_t>(n);
    const auto read = [&picture, side](std::int32_t first, std::int32_t columns,
                                       std::span<TColor> colours) {
        for (std::size_t row = 0; row < side; ++row) {
            for (std::size_t c = 0; c < static_cast<std::size_t>(columns); ++c) {
                colours[c * side + row] = picture[row * side + static_cast<std::size_t>(first) + c];
            }
        }
    };
    for (auto _ : state) {
        auto grid = BuildPixelGridByColumns(n, n, read);
        benchmark::DoNotOptimize(grid->Records().data());
    }
    state.SetItemsProcessed(state.iterations() * n * n);
}

void PutEveryRecordAtItsCell(TPixelGrid& grid) {
    for (std::int32_t i = 0; i < grid.Width(); ++i) {
        for (std::int32_t j = 0; j < grid.Height(); ++j) {
            grid.Cell(i, j).X = Extended::FromWhole(static_cast<std::uint64_t>(i));
            grid.Cell(i, j).Y = Extended::FromWhole(static_cast<std::uint64_t>(j));
        }
    }
}

// `path` is empty for the public RunToralMap, which takes the quickest path this processor has;
// otherwise the run is forced along that path.
void Run(benchmark::State& state, std::int32_t n, std::int32_t count,
         std::optional<toral_detail::TSquarePath> path) {
    auto grid = BuildFrom(SourcePicture(n), n);
    const std::unique_ptr<TColor[]> target = PaintTarget(n);
    TColor* canvas = target.get();
    std::int64_t columns = 0;
    // Lambdas, as the window passes them.
    const auto write = [canvas, n](std::int32_t column, std::int32_t row, TColor colour) {
        canvas[static_cast<std::size_t>(row) * static_cast<std::size_t>(n) +
               static_cast<std::size_t>(column)] = colour;
    };
    const auto columnDone = [&columns] { ++columns; };
    for (auto _ : state) {
        // Every timed run starts from the loaded picture, so it scatters the colours exactly as
        // the floor does for the same count.
        state.PauseTiming();
        PutEveryRecordAtItsCell(*grid);
        state.ResumeTiming();
        if (path) {
            toral_detail::RunSquareColumns(*path, grid->Records(), n, n, count, write, columnDone);
        } else {
            RunToralMap(*grid, n, n, count, write, columnDone);
        }
        benchmark::DoNotOptimize(canvas);
    }
    benchmark::DoNotOptimize(columns);
    state.SetItemsProcessed(state.iterations() * n * n);
}

// The map as first written: every pixel takes `count` floating-point steps.
void Literal(benchmark::State& state, std::int32_t n, std::int32_t count) {
    auto grid = BuildFrom(SourcePicture(n), n);
    std::vector<TColor> canvas(static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
    const WritePixelFn write = [&canvas, n](std::int32_t column, std::int32_t row, TColor colour) {
        canvas[static_cast<std::size_t>(row) * static_cast<std::size_t>(n) +
               static_cast<std::size_t>(column)] = colour;
    };
    for (auto _ : state) {
        for (std::int32_t i = 0; i < n; ++i) {
            for (std::int32_t j = 0; j < n; ++j) {
                TMappedPixel& record = grid->Cell(i, j);
                long double x = record.X;
                long double y = record.Y;
                for (std::int32_t step = 0; step < count; ++step) {
                    const TToralPoint next = ToralStep(x, y, n, n);
                    x = next.X;
                    y = next.Y;
                }
                record.X = x;
                record.Y = y;
                write(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), record.Color);
            }
        }
        benchmark::DoNotOptimize(canvas.data());
    }
    state.SetItemsProcessed(state.iterations() * n * n);
}

// What the memory system allows: N^2 colours read in order from one flat array (laid out like the
// grid, column after column) and moved to their places under the same matrix power in another,
// positions stepped incrementally, no records and no callbacks.
void Floor(benchmark::State& state, std::int32_t n, std::int32_t count) {
    const std::vector<TColor> source = SourcePicture(n);
    const std::unique_ptr<TColor[]> painted = PaintTarget(n);
    TColor* target = painted.get();
    const std::uint64_t size = static_cast<std::uint64_t>(n);
    for (auto _ : state) {
        const TMapMatrix m =
            ToralMatrixPower(static_cast<std::uint32_t>(n), static_cast<std::uint64_t>(count));
        const TColor* from = source.data();
        std::uint64_t columnX = 0;  // A * i mod n
        std::uint64_t columnY = 0;  // C * i mod n
        for (std::uint64_t i = 0; i < size; ++i) {
            std::uint64_t x = columnX;
            std::uint64_t y = columnY;
            for (std::uint64_t j = 0; j < size; ++j) {
                target[y * size + x] = from[i * size + j];
                x += m.B;
                x -= x >= size ? size : 0;
                y += m.D;
                y -= y >= size ? size : 0;
            }
            columnX += m.A;
            columnX -= columnX >= size ? size : 0;
            columnY += m.C;
            columnY -= columnY >= size ? size : 0;
        }
        benchmark::DoNotOptimize(target);
    }
    state.SetItemsProcessed(state.iterations() * n * n);
}

// Keeps each benchmark's time per iteration for the summary. The ratios use CPU time: the
// machine is shared, and wall-clock time also counts the waits for the other programs on it.
// With repetitions the median is kept, also when only the aggregates are reported.
class TRecordingReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const std::string& name = run.run_name.function_name;
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                seconds_[name] = run.cpu_accumulated_time / static_cast<double>(run.iterations);
                wallSeconds_[name] =
                    run.real_accumulated_time / static_cast<double>(run.iterations);
            } else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                medians_[name] = run.GetAdjustedCPUTime() / UnitsPerSecond(run.time_unit);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    double Seconds(const std::string& name) const {
        if (const auto median = medians_.find(name); median != medians_.end()) {
            return median->second;
        }
        const auto found = seconds_.find(name);
        return found == seconds_.end() ? 0.0 : found->second;
    }

    // Wall time per run: the processor time above counts only the benchmark's own thread, which
    // undercounts work shared with another.
    double WallSeconds(const std::string& name) const {
        const auto found = wallSeconds_.find(name);
        return found == wallSeconds_.end() ? 0.0 : found->second;
    }

  private:
    static double UnitsPerSecond(benchmark::TimeUnit unit) {
        switch (unit) {
            case benchmark::kNanosecond:
                return 1e9;
            case benchmark::kMicrosecond:
                return 1e6;
            case benchmark::kMillisecond:
                return 1e3;
            default:
                return 1.0;
        }
    }

    std::map<std::string, double> seconds_;
    std::map<std::string, double> wallSeconds_;
    std::map<std::string, double> medians_;
};

std::string Name(const std::string& kind, std::int32_t n, std::int32_t count = 0) {
    std::string name = kind + "/N:" + std::to_string(n);
    return count == 0 ? name : name + "/count:" + std::to_string(count);
}

// The paths this processor has besides the one RunToralMap takes, measured at the largest size
// so that a machine without the widest vector unit still shows what it would get.
std::vector<toral_detail::TSquarePath> OtherPaths() {
    std::vector<toral_detail::TSquarePath> paths;
    for (const auto path :
         {toral_detail::TSquarePath::OneByOne, toral_detail::TSquarePath::FourLanes,
          toral_detail::TSquarePath::EightLanes}) {
        if (toral_detail::SquarePathAvailable(path) && path != toral_detail::FastestSquarePath()) {
            paths.push_back(path);
        }
    }
    return paths;
}

void RegisterAll() {
    for (const std::int32_t n : kSizes) {
        benchmark::RegisterBenchmark(Name("Build", n).c_str(), Build, n)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(Name("BuildByColumns", n).c_str(), BuildByColumns, n)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        for (const std::int32_t count : kCounts) {
            benchmark::RegisterBenchmark(Name("Run", n, count).c_str(), Run, n, count, std::nullopt)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
            benchmark::RegisterBenchmark(Name("Floor", n, count).c_str(), Floor, n, count)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    }
    for (const auto path : OtherPaths()) {
        for (const std::int32_t count : kCounts) {
            const std::string kind = std::string("Run") + toral_detail::SquarePathName(path);
            benchmark::RegisterBenchmark(Name(kind, 4096, count).c_str(), Run, 4096, count,
                                         std::optional(path))
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    }
    for (const std::int32_t count : {1, 192}) {
        benchmark::RegisterBenchmark(Name("Literal", 1024, count).c_str(), Literal, 1024, count)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(1);
    }
    RegisterGatherBenchmarks();
}

// Heap bytes per pixel of a freshly built grid, without the fixed-size grid object itself.
double GridBytesPerPixel(std::int32_t n) {
    const std::vector<TColor> picture = SourcePicture(n);
    const std::uint64_t before = heap_count::LiveBytes();
    auto grid = BuildFrom(picture, n);
    const std::uint64_t after = heap_count::LiveBytes();
    const std::uint64_t total = after - before;
    std::printf("  grid heap bytes, N = %d: %llu (%zu of them the grid object)\n", n,
                static_cast<unsigned long long>(total), sizeof(TPixelGrid));
    return static_cast<double>(total - sizeof(TPixelGrid)) / (static_cast<double>(n) * n);
}

// A ratio of benchmarks that a filter left out is not a number; it is reported as not measured.
void PrintRatio(const char* what, double ratio, const char* target, bool met) {
    if (!std::isfinite(ratio) || ratio == 0.0) {
        std::printf("  %-52s %10s   target %-8s\n", what, "-", target);
        return;
    }
    std::printf("  %-52s %10.2f   target %-8s %s\n", what, ratio, target, met ? "met" : "MISSED");
}

void PrintSummary(const TRecordingReporter& times) {
    std::printf("\nSummary (CPU time per run)\n");
    for (const std::int32_t n : kSizes) {
        const double pixels = static_cast<double>(n) * n;
        std::printf("  build time per pixel, N = %-5d %29.2f ns\n", n,
                    times.Seconds(Name("Build", n)) * 1e9 / pixels);
        std::printf("  build by columns, wall time per pixel, N = %-5d %12.2f ns\n", n,
                    times.WallSeconds(Name("BuildByColumns", n)) * 1e9 / pixels);
    }
    const double bytes = GridBytesPerPixel(4096);
    PrintRatio("grid bytes per pixel, N = 4096", bytes, "<= 24", bytes <= 24.0);
    for (const std::int32_t n : {1024, 4096}) {
        const double ratio =
            times.Seconds(Name("Run", n, 2147483647)) / times.Seconds(Name("Run", n, 192));
        const std::string what = "run(2^31 - 1) / run(192), N = " + std::to_string(n);
        PrintRatio(what.c_str(), ratio, "<= 1.2", ratio <= 1.2);
    }
    const double speedUp =
        times.Seconds(Name("Literal", 1024, 192)) / times.Seconds(Name("Run", 1024, 192));
    PrintRatio("literal(192) / run(192), N = 1024", speedUp, ">= 250", speedUp >= 250.0);
    std::printf("  runs take the %s path on this processor\n",
                toral_detail::SquarePathName(toral_detail::FastestSquarePath()));
    for (const std::int32_t count : kCounts) {
        const double ratio =
            times.Seconds(Name("Run", 4096, count)) / times.Seconds(Name("Floor", 4096, count));
        const std::string what = "run / floor, N = 4096, count " + std::to_string(count);
        PrintRatio(what.c_str(), ratio, "<= 2", ratio <= 2.0);
    }
    for (const auto path : OtherPaths()) {
        for (const std::int32_t count : kCounts) {
            const std::string kind = std::string("Run") + toral_detail::SquarePathName(path);
            const double seconds = times.Seconds(Name(kind, 4096, count));
            if (seconds > 0 && times.Seconds(Name("Floor", 4096, count)) > 0) {
                const double ratio = seconds / times.Seconds(Name("Floor", 4096, count));
                std::printf("  %-52s %10.2f   (for comparison)\n",
                            (std::string(toral_detail::SquarePathName(path)) +
                             " run / floor, N = 4096, count " + std::to_string(count))
                                .c_str(),
                            ratio);
            }
        }
    }
    const double gathered = static_cast<double>(kGatherSide) * kGatherSide;
    for (const int bits : GatherDepths()) {
        std::printf("  gather time per pixel, N = %d, %2d bits %19.2f ns\n", kGatherSide, bits,
                    times.Seconds(GatherName(bits)) * 1e9 / gathered);
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RegisterAll();
    TRecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintSummary(reporter);
    benchmark::Shutdown();
    return 0;
}
