// The Towers game's tutorial overlay in the headless player on Level01, each subject against
// plain work on the same things in the same run:
// - 1,000 raises through the event registry heard by 16 shown pointers and 4 shown hints
//   (none of whose close events matches), against a plain multicast delegate of 20 handlers
//   doing the same Equals (floor);
// - a dialog shown 100 times from the tutorial screen's pool (layout, texts, slide tween),
//   against the same values written to the same transforms, anchors and labels and the same
//   tween started in a plain loop (floor).
// The order swaps from frame to frame. A copy of the project gets the probe
// (Benchmarks/TowersTutorial). A benchmark's time is the median of its samples in one player
// run, which the benchmarks of the same repetition share; each repetition plays again. The
// ratios are paired (subject over floor in the same frame); the closing lines take the median
// over the pairs of every run.
#include <cstdio>
#include <string>
#include <vector>
#include "Benchmarks/ProbeRuns.h"

namespace
{
    const int kRaiseFrames = 60;
    const int kShowFrames = 60;
    const int kFrames = 5 + kRaiseFrames + 2 + kShowFrames + 10;

    struct PlayerRun
    {
        std::string fault;
        std::vector<double> raises, raiseFloor, shows, showFloor;
    };

    ProbeRuns<PlayerRun> gRuns("TowersTutorialBenchmark", kFrames, {"--fixed-step", "0.02", "--screen-size", "960", "640"},
                               {{"raise", {&PlayerRun::raises, &PlayerRun::raiseFloor}, size_t(kRaiseFrames)},
                                {"show", {&PlayerRun::shows, &PlayerRun::showFloor}, size_t(kShowFrames)}});

    int gRaiseUses = 0, gRaiseFloorUses = 0, gShowUses = 0, gShowFloorUses = 0;

    void BM_RaisesHeardByTutorialListeners(benchmark::State& state)
    {
        gRuns.Report(state, gRaiseUses, &PlayerRun::raises, &PlayerRun::raiseFloor);
    }
    void BM_PlainMulticastFloor(benchmark::State& state) { gRuns.Report(state, gRaiseFloorUses, &PlayerRun::raiseFloor); }
    void BM_DialogShownFromThePool(benchmark::State& state) { gRuns.Report(state, gShowUses, &PlayerRun::shows, &PlayerRun::showFloor); }
    void BM_PlainDialogWritesFloor(benchmark::State& state) { gRuns.Report(state, gShowFloorUses, &PlayerRun::showFloor); }
}

BENCHMARK(BM_RaisesHeardByTutorialListeners)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainMulticastFloor)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DialogShownFromThePool)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainDialogWritesFloor)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (!gRuns.Build("TowersTutorial/TutorialBenchProbe.cs"))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const GoalRatio<PlayerRun> ratios[] = {
        {"1,000 raises heard by 20 shown pointers and hints / a plain multicast of 20 Equals", &PlayerRun::raises, &PlayerRun::raiseFloor, 1.3},
        {"a dialog shown 100 times from the pool / the same writes and tween in a plain loop", &PlayerRun::shows, &PlayerRun::showFloor, 1.5}};
    PrintGoalRatios(gRuns.Runs(), ratios);
    std::fflush(stdout);
    return 0;
}
