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
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <vector>
#include "Benchmarks/PairedRuns.h"
#include "Tests/Tools/Towers/TowersCopy.h"

namespace
{
    const int kRaiseRounds = 20;
    // Fifteen blocks of ten frames per set, seven timed in each.
    const int kFramePairs = 15 * 7;
    // Enough frames for the probe's warm frame, its rounds, the element blocks and its end.
    const int kFrames = 1 + kRaiseRounds + 1 + 2 * 15 * 10 + 20;

    towers_test::ProjectCopy gCopy;

    struct PlayerRun
    {
        std::string fault;
        std::vector<double> raise, raiseFloor, elements, empty;
    };

    std::vector<PlayerRun> gRuns;

    bool BuildCopy()
    {
        const std::string probe = ReadFile(std::string(VIREO_SOURCE_FOLDER) + "/Benchmarks/TowersInterface/InterfaceBenchProbe.cs");
        if (probe.empty())
            return false;
        // The probe's scene is listed as level 1, so the raises run in a level as in a battle.
        towers_test::BuildCopy(gCopy,
                               {{"Scripts/Probe/InterfaceBenchProbe.cs", probe},
                                {"Resources/Data/levels.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<levels>\n  <regions>\n"
                                                              "    <region name=\"Meadow\">\n      <level scene=\"Foundation\"/>\n"
                                                              "    </region>\n  </regions>\n</levels>\n"}},
                               {R"({"name": "Bench Probe", "components": [{"script": "InterfaceBenchProbe"}]})"});
        if (gCopy.buildStatus != 0)
            std::fprintf(stderr, "TowersInterfaceBenchmark: the project copy did not build\n%s\n", gCopy.buildLog.c_str());
        return gCopy.buildStatus == 0;
    }

    PlayerRun Play()
    {
        PlayerRun run;
        std::string output;
        const int status = towers_test::Play(gCopy, kFrames, {}, "home", {{"SDL_AUDIODRIVER", "dummy"}}, output);
        double frequency = 0.0;
        bool done = false;
        std::istringstream lines(output);
        const std::regex raise(R"(^bench raise \d+ (\d+) (\d+)$)");
        const std::regex frame(R"(^bench frame \d+ (\d+) (\d+)$)");
        for (std::string line; std::getline(lines, line);)
        {
            std::smatch m;
            if (line.compare(0, 16, "bench frequency ") == 0)
                frequency = std::stod(line.substr(16));
            else if (line.compare(0, 12, "bench fault ") == 0 && run.fault.empty())
                run.fault = line.substr(12);
            else if (line == "bench done")
                done = true;
            else if (std::regex_match(line, m, raise))
            {
                run.raise.push_back(std::stod(m[1].str()));
                run.raiseFloor.push_back(std::stod(m[2].str()));
            }
            else if (std::regex_match(line, m, frame))
            {
                run.elements.push_back(std::stod(m[1].str()));
                run.empty.push_back(std::stod(m[2].str()));
            }
        }
        if (run.fault.empty() && (status != 0 || !done || frequency <= 0.0 || run.raise.size() != size_t(kRaiseRounds) ||
                                  run.elements.size() != size_t(kFramePairs)))
            run.fault = "the player run did not time every round and frame (status " + std::to_string(status) + ")";
        if (!run.fault.empty())
            std::fprintf(stderr, "TowersInterfaceBenchmark: %s\n%s\n", run.fault.c_str(), output.c_str());
        for (std::vector<double>* samples : {&run.raise, &run.raiseFloor, &run.elements, &run.empty})
            for (double& ticks : *samples)
                ticks /= frequency;
        return run;
    }

    const PlayerRun& RunOf(int repetition)
    {
        while (int(gRuns.size()) <= repetition)
            gRuns.push_back(Play());
        return gRuns[size_t(repetition)];
    }

    void Report(benchmark::State& state, int& repetition, std::vector<double> PlayerRun::*samples,
                std::vector<double> PlayerRun::*floor = nullptr)
    {
        for (auto _ : state)
        {
            const PlayerRun& run = RunOf(repetition++);
            if (!run.fault.empty())
            {
                state.SkipWithError(run.fault.c_str());
                break;
            }
            state.SetIterationTime(Median(run.*samples));
            if (floor != nullptr)
                state.counters["paired_ratio"] = Median(PairedRatios({&run}, samples, floor));
        }
    }

    int gRaiseUses = 0, gRaiseFloorUses = 0, gElementUses = 0, gEmptyUses = 0;

    void BM_RegistryRaises(benchmark::State& state) { Report(state, gRaiseUses, &PlayerRun::raise, &PlayerRun::raiseFloor); }
    void BM_PlainTriggerLoopFloor(benchmark::State& state) { Report(state, gRaiseFloorUses, &PlayerRun::raiseFloor); }
    void BM_InterfaceElementsFrame(benchmark::State& state) { Report(state, gElementUses, &PlayerRun::elements, &PlayerRun::empty); }
    void BM_EmptyUpdatesFrameFloor(benchmark::State& state) { Report(state, gEmptyUses, &PlayerRun::empty); }
}

BENCHMARK(BM_RegistryRaises)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainTriggerLoopFloor)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InterfaceElementsFrame)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EmptyUpdatesFrameFloor)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (!BuildCopy())
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const GoalRatio<PlayerRun> ratios[] = {
        {"100,000 raises of a tower event through the registry / plain loop over the nine trigger lists", &PlayerRun::raise,
         &PlayerRun::raiseFloor, 2.0},
        {"a frame of 1,000 interface elements checking the language / 1,000 empty updates", &PlayerRun::elements, &PlayerRun::empty,
         1.2}};
    PrintGoalRatios(gRuns, ratios);
    std::fflush(stdout);
    return 0;
}
