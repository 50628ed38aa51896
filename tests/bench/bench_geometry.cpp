// Ring clean-up on large rings: RemoveDuplicateVertices on a circle of n points with an
// out-and-back spike (P, S, S, P) every 16 points and a doubled vertex every 7. Runs in linear
// time; reports points per second and the fitted complexity.

#include "map/GisGeometry.h"

#include <benchmark/benchmark.h>
#include <cmath>

namespace {

TGisPointArray SpikyRing(int n)
{
    TGisPointArray ring;
    ring.reserve(static_cast<std::size_t>(n));
    for (int i = 0; ring.size() < static_cast<std::size_t>(n); ++i) {
        const double angle = GisFullTurn * i / n;
        const TGisPoint p = MakePoint(5000 * std::cos(angle), 5000 * std::sin(angle));
        ring.push_back(p);
        if (i % 16 == 0) {
            const TGisPoint tip = MakePoint(p.X * 1.01, p.Y * 1.01);
            ring.push_back(tip);
            ring.push_back(tip);
            ring.push_back(p);
        } else if (i % 7 == 0) {
            ring.push_back(p);
        }
    }
    ring.resize(static_cast<std::size_t>(n));
    return ring;
}

void BM_RemoveDuplicateVertices(benchmark::State &state)
{
    const TGisPointArray ring = SpikyRing(static_cast<int>(state.range(0)));
    std::size_t left = 0;
    for (auto _ : state) {
        TGisPointArray copy = ring;
        RemoveDuplicateVertices(copy);
        left = copy.size();
        benchmark::DoNotOptimize(copy.data());
    }
    state.counters["left"] = static_cast<double>(left);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_RemoveDuplicateVertices)
    ->Arg(16'000)
    ->Arg(32'000)
    ->Arg(64'000)
    ->Arg(128'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

BENCHMARK_MAIN();
