// The Towers game's built-in event definitions in the headless player, against plain work in the
// same run:
// - the registry's first use with the set: the 69 constructions with their AddAction calls and
//   the filing, against building the same 69 objects with the same field values (every vector
//   and event new) in a plain loop (floor);
// - reading the same set from an asset through the definitions binder, reported beside them.
// A copy of the project gets the probe (Benchmarks/TowersDefinitions) in its dev scene, which
// has no tutorial screen; the probe times each part twenty times over in every frame, rotating
// their order from frame to frame. The ratios are paired: a part's time over the floor's in the
// same frame; the paired_ratio counter is their median in one run, the closing lines the median
// over the frames of every run.
#include <cstdio>
#include <string>
#include <vector>
#include "Benchmarks/ProbeRuns.h"

namespace
{
    const int kRounds = 200;
    const int kFrames = 1 + kRounds + 2;

    struct PlayerRun
    {
        std::string fault;
        std::vector<double> registry, floor, asset;
    };

    ProbeRuns<PlayerRun> gRuns("TowersDefinitionsBenchmark", kFrames, {"--fixed-step", "0.02"},
                               {{"build", {&PlayerRun::registry, &PlayerRun::floor, &PlayerRun::asset}, size_t(kRounds)}});

    int gRegistryUses = 0, gFloorUses = 0, gAssetUses = 0;

    void BM_RegistryBuiltInSet(benchmark::State& state) { gRuns.Report(state, gRegistryUses, &PlayerRun::registry, &PlayerRun::floor); }
    void BM_PlainLoopFloor(benchmark::State& state) { gRuns.Report(state, gFloorUses, &PlayerRun::floor); }
    void BM_AssetThroughBinder(benchmark::State& state) { gRuns.Report(state, gAssetUses, &PlayerRun::asset, &PlayerRun::floor); }
}

BENCHMARK(BM_RegistryBuiltInSet)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainLoopFloor)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AssetThroughBinder)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (!gRuns.Build("TowersDefinitions/DefinitionsBenchProbe.cs"))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const GoalRatio<PlayerRun> ratios[] = {
        {"The registry's first use with the 69 built-in definitions / the same objects in a plain loop", &PlayerRun::registry,
         &PlayerRun::floor, 1.5},
        {"The same set read from an asset through the binder / the same objects in a plain loop (reported)", &PlayerRun::asset,
         &PlayerRun::floor, 0.0}};
    PrintGoalRatios(gRuns.Runs(), ratios);
    std::fflush(stdout);
    return 0;
}
