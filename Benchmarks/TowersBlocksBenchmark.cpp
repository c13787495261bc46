// The Towers game's block terrain in the headless player, each subject against a plain loop
// doing the same work on the same things in the same run, over a 20 x 13 field of flat tiles:
// - BlockLevelEditor.Initialize (a mesh copy and atlas coordinates for every block), against a
//   loop copying the same meshes and writing the same coordinate arrays (floor);
// - ConnectedSurface from a corner, against a breadth-first walk over a boolean grid of the same
//   cells (floor). Its string cell keys and hash table are slower by design; the ratio is
//   reported with an aim of 10x.
// A copy of the project gets the probe (Benchmarks/TowersBlocks); the probe times subject and
// floor in turn in every frame, swapping their order from frame to frame. A benchmark's time is
// the median of its frames in one player run, which the benchmarks of the same repetition
// share; each repetition plays again. The ratios are paired: the subject's time over the
// floor's in the same frame; the closing lines take their median over every run.
#include <cstdio>
#include <string>
#include <vector>
#include "Benchmarks/ProbeRuns.h"

namespace
{
    const int kTimedFrames = 60;
    const int kFrames = kTimedFrames + 4;

    struct PlayerRun
    {
        std::string fault;
        std::vector<double> initialize, initializeFloor, surface, walk;
    };

    ProbeRuns<PlayerRun> gRuns("TowersBlocksBenchmark", kFrames, {"--fixed-step", "0.02"},
                               {{"blocks",
                                 {&PlayerRun::initialize, &PlayerRun::initializeFloor, &PlayerRun::surface, &PlayerRun::walk},
                                 size_t(kTimedFrames)}});

    int gInitializeUses = 0, gInitializeFloorUses = 0, gSurfaceUses = 0, gWalkUses = 0;

    void BM_BlockEditorInitialize(benchmark::State& state)
    {
        gRuns.Report(state, gInitializeUses, &PlayerRun::initialize, &PlayerRun::initializeFloor);
    }
    void BM_PlainMeshCopyFloor(benchmark::State& state) { gRuns.Report(state, gInitializeFloorUses, &PlayerRun::initializeFloor); }
    void BM_ConnectedSurface(benchmark::State& state) { gRuns.Report(state, gSurfaceUses, &PlayerRun::surface, &PlayerRun::walk); }
    void BM_BooleanGridWalkFloor(benchmark::State& state) { gRuns.Report(state, gWalkUses, &PlayerRun::walk); }
}

BENCHMARK(BM_BlockEditorInitialize)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainMeshCopyFloor)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConnectedSurface)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BooleanGridWalkFloor)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (!gRuns.Build("TowersBlocks/BlocksBenchProbe.cs"))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const GoalRatio<PlayerRun> ratios[] = {
        {"BlockLevelEditor.Initialize over 20 x 13 blocks / plain mesh copy and coordinate loop", &PlayerRun::initialize,
         &PlayerRun::initializeFloor, 1.3},
        {"ConnectedSurface over a 20 x 13 flat field / boolean grid walk", &PlayerRun::surface, &PlayerRun::walk, 10.0}};
    PrintGoalRatios(gRuns.Runs(), ratios, "aim", "ABOVE AIM");
    std::fflush(stdout);
    return 0;
}
