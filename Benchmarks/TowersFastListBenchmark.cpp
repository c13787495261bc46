// The widget kit's UIFastList<T> in the headless player: a foreach over 10,000 entries through
// the list's iterator, against a foreach over a List<T> of the same items (floor), 20 walks a
// sample. A copy of the Towers project gets the probe (Benchmarks/TowersFastList); the probe
// times subject and floor in every frame, swapping their order from frame to frame. A
// benchmark's time is the median of its frames in one player run, which the benchmarks of the
// same repetition share; each repetition plays again. The paired_ratio counter is the median of
// the frame-by-frame ratios in one run; the closing line takes it over the frames of every run.
#include <cstdio>
#include <string>
#include <vector>
#include "Benchmarks/ProbeRuns.h"

namespace
{
    const int kTimedFrames = 300;
    const int kFrames = 1 + kTimedFrames + 2;

    struct PlayerRun
    {
        std::string fault;
        std::vector<double> fast, plain;
    };

    ProbeRuns<PlayerRun> gRuns("TowersFastListBenchmark", kFrames, {"--fixed-step", "0.02"},
                               {{"list", {&PlayerRun::fast, &PlayerRun::plain}, size_t(kTimedFrames)}});

    int gFastUses = 0, gPlainUses = 0;

    void BM_FastListIteratorWalk(benchmark::State& state) { gRuns.Report(state, gFastUses, &PlayerRun::fast, &PlayerRun::plain); }
    void BM_ListEnumeratorWalkFloor(benchmark::State& state) { gRuns.Report(state, gPlainUses, &PlayerRun::plain); }
}

BENCHMARK(BM_FastListIteratorWalk)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ListEnumeratorWalkFloor)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (!gRuns.Build("TowersFastList/FastListBenchProbe.cs"))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const GoalRatio<PlayerRun> ratios[] = {
        {"10,000-entry UIFastList<T> walked through its iterator / List<T> enumeration", &PlayerRun::fast, &PlayerRun::plain, 1.5}};
    PrintGoalRatios(gRuns.Runs(), ratios);
    std::fflush(stdout);
    return 0;
}
