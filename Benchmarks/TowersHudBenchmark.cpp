// The Towers game's battle interface in the headless player on Level01, each subject against
// plain work on the same things in the same run:
// - 200 visible mob health bars placing themselves (MobHealthBar.Place, as their late update
//   does), against 200 Camera.WorldToViewportPoint conversions of the same mobs' centres
//   written to the same bars' local positions (floor), the order swapping from frame to frame;
// - a frame of 1,000 battle HUDs updating with no value changed, against a frame of 1,000
//   behaviours with an empty update (floor): the sets take turns in blocks of ten frames, the
//   first three of a block untimed.
// A copy of the project gets the probe (Benchmarks/TowersHud). A benchmark's time is the median
// of its samples in one player run, which the benchmarks of the same repetition share; each
// repetition plays again. The ratios are paired (subject over floor in the same or the matching
// frame); the closing lines take the median over the pairs of every run.
#include <cstdio>
#include <string>
#include <vector>
#include "Benchmarks/ProbeRuns.h"

namespace
{
    const int kBarFrames = 200;
    const int kFramePairs = 15 * 7;
    const int kFrames = 6 + kBarFrames + 2 * 15 * 10 + 30;

    struct PlayerRun
    {
        std::string fault;
        std::vector<double> bars, barFloor, huds, empty;
    };

    ProbeRuns<PlayerRun> gRuns("TowersHudBenchmark", kFrames, {"--fixed-step", "0.02", "--screen-size", "960", "640"},
                               {{"bars", {&PlayerRun::bars, &PlayerRun::barFloor}, size_t(kBarFrames)},
                                {"hud", {&PlayerRun::huds, &PlayerRun::empty}, size_t(kFramePairs)}});

    int gBarUses = 0, gBarFloorUses = 0, gHudUses = 0, gEmptyUses = 0;

    void BM_MobBarsPlaced(benchmark::State& state) { gRuns.Report(state, gBarUses, &PlayerRun::bars, &PlayerRun::barFloor); }
    void BM_ViewportWritesFloor(benchmark::State& state) { gRuns.Report(state, gBarFloorUses, &PlayerRun::barFloor); }
    void BM_BattleHudFrame(benchmark::State& state) { gRuns.Report(state, gHudUses, &PlayerRun::huds, &PlayerRun::empty); }
    void BM_EmptyUpdateFrameFloor(benchmark::State& state) { gRuns.Report(state, gEmptyUses, &PlayerRun::empty); }
}

BENCHMARK(BM_MobBarsPlaced)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ViewportWritesFloor)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BattleHudFrame)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EmptyUpdateFrameFloor)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (!gRuns.Build("TowersHud/HudBenchProbe.cs"))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const GoalRatio<PlayerRun> ratios[] = {
        {"200 visible mob bars placed / 200 viewport conversions and local-position writes", &PlayerRun::bars, &PlayerRun::barFloor, 1.3},
        {"a frame of 1,000 battle HUDs with no value changed / 1,000 empty updates", &PlayerRun::huds, &PlayerRun::empty, 1.2}};
    PrintGoalRatios(gRuns.Runs(), ratios);
    std::fflush(stdout);
    return 0;
}
