// The Towers game's selection in the headless player on Level01, each subject against plain
// work on the same things in the same run:
// - a switched-on trap scanning 200 living mobs (none within its reach), against a plain loop
//   of 200 squared distances over the same mobs' positions read from their transforms (floor)
//   and from an array (second floor);
// - the ring of a build site with four build items opened and closed 100 times from the pools,
//   against four pooled copies of the item prefab activated, placed and deactivated 100 times
//   (floor).
// The order swaps from frame to frame. A copy of the project gets the probe
// (Benchmarks/TowersSelection) and a tower tree of four roots. A benchmark's time is the median
// of its samples in one player run, which the benchmarks of the same repetition share; each
// repetition plays again. The ratios are paired (subject over floor in the same frame); the
// closing lines take the median over the pairs of every run.
#include <cstdio>
#include <string>
#include <vector>
#include "Benchmarks/ProbeRuns.h"

namespace
{
    const int kTrapFrames = 200;
    const int kRingFrames = 100;
    const int kFrames = 5 + kTrapFrames + 2 + kRingFrames + 5;

    const char* const kTowerTree =
        R"(<towerTree><tower type="Gun"/><tower type="Mortar"/><tower type="Frost"/><tower type="Rail"/></towerTree>)";

    struct PlayerRun
    {
        std::string fault;
        std::vector<double> trap, transforms, array, ring, pooled;
    };

    ProbeRuns<PlayerRun> gRuns("TowersSelectionBenchmark", kFrames, {"--fixed-step", "0.02", "--screen-size", "960", "640"},
                               {{"trap", {&PlayerRun::trap, &PlayerRun::transforms, &PlayerRun::array}, size_t(kTrapFrames)},
                                {"ring", {&PlayerRun::ring, &PlayerRun::pooled}, size_t(kRingFrames)}});

    int gTrapUses = 0, gTransformUses = 0, gArrayUses = 0, gRingUses = 0, gPooledUses = 0;

    void BM_TrapScan(benchmark::State& state) { gRuns.Report(state, gTrapUses, &PlayerRun::trap, &PlayerRun::transforms); }
    void BM_TransformDistancesFloor(benchmark::State& state) { gRuns.Report(state, gTransformUses, &PlayerRun::transforms); }
    void BM_ArrayDistancesFloor(benchmark::State& state) { gRuns.Report(state, gArrayUses, &PlayerRun::array); }
    void BM_RingOpenedAndClosed(benchmark::State& state) { gRuns.Report(state, gRingUses, &PlayerRun::ring, &PlayerRun::pooled); }
    void BM_PooledObjectsFloor(benchmark::State& state) { gRuns.Report(state, gPooledUses, &PlayerRun::pooled); }
}

BENCHMARK(BM_TrapScan)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TransformDistancesFloor)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ArrayDistancesFloor)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RingOpenedAndClosed)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PooledObjectsFloor)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (!gRuns.Build("TowersSelection/SelectionBenchProbe.cs", {{"Resources/Data/towertree.xml", kTowerTree}}, "Scenes/Level01.scene"))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const GoalRatio<PlayerRun> ratios[] = {
        {"a switched-on trap scanning 200 mobs / 200 squared distances from their transforms", &PlayerRun::trap, &PlayerRun::transforms, 1.3},
        {"a switched-on trap scanning 200 mobs / 200 squared distances over an array", &PlayerRun::trap, &PlayerRun::array, 1.3},
        {"a site's ring of four build items opened and closed 100 times / four pooled objects activated, placed and deactivated 100 times",
         &PlayerRun::ring, &PlayerRun::pooled, 2.0}};
    PrintGoalRatios(gRuns.Runs(), ratios);
    std::fflush(stdout);
    return 0;
}
