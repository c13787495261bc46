// The Towers game's combat in the headless player, each subject against a plain loop doing the
// same work on the same mobs in the same run:
// - 20 towers (half with one slot, half with three) picking among 200 standing mobs through
//   BaseTower.UpdateTargets and FindTargets with Mob.RemainingPathMeasure in each of 600 frames,
//   against a plain loop of squared distances summing the same route legs, precomputed, to
//   pick the same mobs (floor);
// - 100 splash hits on the 200 mobs through the projectile's hit in each of 300 frames, against
//   a plain double loop of squared distances and subtractions (floor).
// A copy of the project gets the probe (Benchmarks/TowersCombat); the probe times subject and
// floor in turn in every frame, swapping their order from frame to frame, and checks that both
// did the same. The ratios are paired: the subject's time over the floor's in the same frame;
// paired_ratio is their median in one run, the closing lines the median over every run.
#include <cstdio>
#include <string>
#include <vector>
#include "Benchmarks/ProbeRuns.h"

namespace
{
    const int kTargetFrames = 600;
    const int kSplashFrames = 300;
    // The probe's frames: the set-ups, the timed ones and its closing line.
    const int kFrames = 1 + kTargetFrames + 1 + kSplashFrames + 2;

    struct PlayerRun
    {
        std::string fault;
        std::vector<double> targets, targetsFloor, splash, splashFloor;
    };

    ProbeRuns<PlayerRun> gRuns("TowersCombatBenchmark", kFrames, {"--fixed-step", "0.02"},
                               {{"targets", {&PlayerRun::targets, &PlayerRun::targetsFloor}, size_t(kTargetFrames)},
                                {"splash", {&PlayerRun::splash, &PlayerRun::splashFloor}, size_t(kSplashFrames)}});

    int gTargetUses = 0, gTargetFloorUses = 0, gSplashUses = 0, gSplashFloorUses = 0;

    void BM_TowersTargetingFrame(benchmark::State& state)
    {
        gRuns.Report(state, gTargetUses, &PlayerRun::targets, &PlayerRun::targetsFloor);
    }
    void BM_PlainTargetingFloor(benchmark::State& state) { gRuns.Report(state, gTargetFloorUses, &PlayerRun::targetsFloor); }
    void BM_SplashHitsFrame(benchmark::State& state) { gRuns.Report(state, gSplashUses, &PlayerRun::splash, &PlayerRun::splashFloor); }
    void BM_PlainSplashFloor(benchmark::State& state) { gRuns.Report(state, gSplashFloorUses, &PlayerRun::splashFloor); }
}

BENCHMARK(BM_TowersTargetingFrame)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainTargetingFloor)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SplashHitsFrame)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainSplashFloor)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (!gRuns.Build("TowersCombat/CombatBenchProbe.cs"))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const GoalRatio<PlayerRun> ratios[] = {
        {"20 towers targeting 200 mobs / plain loop of squared distances and summed legs", &PlayerRun::targets,
         &PlayerRun::targetsFloor, 2.0},
        {"100 splash hits on 200 mobs / plain double loop of squared distances and subtractions", &PlayerRun::splash,
         &PlayerRun::splashFloor, 1.5}};
    PrintGoalRatios(gRuns.Runs(), ratios);
    std::fflush(stdout);
    return 0;
}
