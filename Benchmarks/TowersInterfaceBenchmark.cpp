// The Towers game's event layer and interface base in the headless player, each subject
// against plain work doing the same in the same run:
// - 100,000 EventRegistry.Raise calls of one TowerEvent against a set of 69 definitions, nine
//   of them filed under its type (three triggers each, the raised one last) and stopped by the
//   level filter, against a plain loop comparing the same nine trigger lists field by field,
//   checking the same level lists and building the same log text (floor);
// - one frame of 1,000 UIElements checking the language, against one frame of 1,000 behaviours
//   with an empty per-frame update (floor): the two sets take turns in blocks of ten frames,
//   the frames just after a switch untimed, since the elements' starts follow an activation.
// A copy of the project gets the probe (Benchmarks/TowersInterface). A benchmark's time is the
// median of its samples in one player run, which the benchmarks of the same repetition share;
// each repetition plays again. The ratios are paired: subject over floor in the same round or
// in adjacent frames; the closing lines take the median over the pairs of every run.
#include <cstdio>
#include <string>
#include <vector>
#include "Benchmarks/ProbeRuns.h"

namespace
{
    const int kRaiseRounds = 20;
    // Fifteen blocks of ten frames per set, seven timed in each.
    const int kFramePairs = 15 * 7;
    // Enough frames for the probe's warm frame, its rounds, the element blocks and its end.
    const int kFrames = 1 + kRaiseRounds + 1 + 2 * 15 * 10 + 20;

    const char* const kOneLevel = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<levels>\n  <regions>\n"
                                  "    <region name=\"Meadow\">\n      <level scene=\"Foundation\"/>\n"
                                  "    </region>\n  </regions>\n</levels>\n";

    struct PlayerRun
    {
        std::string fault;
        std::vector<double> raise, raiseFloor, elements, empty;
    };

    ProbeRuns<PlayerRun> gRuns("TowersInterfaceBenchmark", kFrames, {},
                               {{"raise", {&PlayerRun::raise, &PlayerRun::raiseFloor}, size_t(kRaiseRounds)},
                                {"frame", {&PlayerRun::elements, &PlayerRun::empty}, size_t(kFramePairs)}}, "every round and frame");

    int gRaiseUses = 0, gRaiseFloorUses = 0, gElementUses = 0, gEmptyUses = 0;

    void BM_RegistryRaises(benchmark::State& state) { gRuns.Report(state, gRaiseUses, &PlayerRun::raise, &PlayerRun::raiseFloor); }
    void BM_PlainTriggerLoopFloor(benchmark::State& state) { gRuns.Report(state, gRaiseFloorUses, &PlayerRun::raiseFloor); }
    void BM_InterfaceElementsFrame(benchmark::State& state) { gRuns.Report(state, gElementUses, &PlayerRun::elements, &PlayerRun::empty); }
    void BM_EmptyUpdatesFrameFloor(benchmark::State& state) { gRuns.Report(state, gEmptyUses, &PlayerRun::empty); }
}

BENCHMARK(BM_RegistryRaises)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainTriggerLoopFloor)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InterfaceElementsFrame)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EmptyUpdatesFrameFloor)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (!gRuns.Build("TowersInterface/InterfaceBenchProbe.cs", {{"Resources/Data/levels.xml", kOneLevel}}))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const GoalRatio<PlayerRun> ratios[] = {
        {"100,000 raises of a tower event through the registry / plain loop over the nine trigger lists", &PlayerRun::raise,
         &PlayerRun::raiseFloor, 2.0},
        {"a frame of 1,000 interface elements checking the language / 1,000 empty updates", &PlayerRun::elements, &PlayerRun::empty,
         1.2}};
    PrintGoalRatios(gRuns.Runs(), ratios);
    std::fflush(stdout);
    return 0;
}
