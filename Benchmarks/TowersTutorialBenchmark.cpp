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
#include <benchmark/benchmark.h>
#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <vector>
#include "Benchmarks/PairedRuns.h"
#include "Tests/Tools/Towers/TowersCopy.h"

namespace
{
    const int kRaiseFrames = 60;
    const int kShowFrames = 60;
    const int kFrames = 5 + kRaiseFrames + 2 + kShowFrames + 10;

    towers_test::ProjectCopy gCopy;

    struct PlayerRun
    {
        std::string fault;
        std::vector<double> raises, raiseFloor, shows, showFloor;
    };

    std::vector<PlayerRun> gRuns;

    bool BuildCopy()
    {
        const std::string probe = ReadFile(std::string(VIREO_SOURCE_FOLDER) + "/Benchmarks/TowersTutorial/TutorialBenchProbe.cs");
        if (probe.empty())
            return false;
        towers_test::BuildCopy(gCopy, {{"Scripts/Probe/TutorialBenchProbe.cs", probe}},
                               {R"({"name": "Bench Probe", "components": [{"script": "TutorialBenchProbe"}]})"});
        if (gCopy.buildStatus != 0)
            std::fprintf(stderr, "TowersTutorialBenchmark: the project copy did not build\n%s\n", gCopy.buildLog.c_str());
        return gCopy.buildStatus == 0;
    }

    PlayerRun Play()
    {
        PlayerRun run;
        std::string output;
        const int status = towers_test::Play(gCopy, kFrames, {"--fixed-step", "0.02", "--screen-size", "960", "640"}, "home",
                                             {{"SDL_AUDIODRIVER", "dummy"}}, output);
        double frequency = 0.0;
        bool done = false;
        std::istringstream lines(output);
        const std::regex raises(R"(^bench raise \d+ (\d+) (\d+)$)");
        const std::regex shows(R"(^bench show \d+ (\d+) (\d+)$)");
        for (std::string line; std::getline(lines, line);)
        {
            std::smatch m;
            if (line.compare(0, 16, "bench frequency ") == 0)
                frequency = std::stod(line.substr(16));
            else if (line.compare(0, 12, "bench fault ") == 0 && run.fault.empty())
                run.fault = line.substr(12);
            else if (line == "bench done")
                done = true;
            else if (std::regex_match(line, m, raises))
            {
                run.raises.push_back(std::stod(m[1].str()));
                run.raiseFloor.push_back(std::stod(m[2].str()));
            }
            else if (std::regex_match(line, m, shows))
            {
                run.shows.push_back(std::stod(m[1].str()));
                run.showFloor.push_back(std::stod(m[2].str()));
            }
        }
        if (run.fault.empty() && (status != 0 || !done || frequency <= 0.0 || run.raises.size() != size_t(kRaiseFrames) ||
                                  run.shows.size() != size_t(kShowFrames)))
            run.fault = "the player run did not time every frame (status " + std::to_string(status) + ")";
        if (!run.fault.empty())
            std::fprintf(stderr, "TowersTutorialBenchmark: %s\n%s\n", run.fault.c_str(), output.c_str());
        for (std::vector<double>* samples : {&run.raises, &run.raiseFloor, &run.shows, &run.showFloor})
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

    int gRaiseUses = 0, gRaiseFloorUses = 0, gShowUses = 0, gShowFloorUses = 0;

    void BM_RaisesHeardByTutorialListeners(benchmark::State& state) { Report(state, gRaiseUses, &PlayerRun::raises, &PlayerRun::raiseFloor); }
    void BM_PlainMulticastFloor(benchmark::State& state) { Report(state, gRaiseFloorUses, &PlayerRun::raiseFloor); }
    void BM_DialogShownFromThePool(benchmark::State& state) { Report(state, gShowUses, &PlayerRun::shows, &PlayerRun::showFloor); }
    void BM_PlainDialogWritesFloor(benchmark::State& state) { Report(state, gShowFloorUses, &PlayerRun::showFloor); }
}

BENCHMARK(BM_RaisesHeardByTutorialListeners)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainMulticastFloor)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DialogShownFromThePool)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainDialogWritesFloor)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (!BuildCopy())
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const GoalRatio<PlayerRun> ratios[] = {
        {"1,000 raises heard by 20 shown pointers and hints / a plain multicast of 20 Equals", &PlayerRun::raises, &PlayerRun::raiseFloor, 1.3},
        {"a dialog shown 100 times from the pool / the same writes and tween in a plain loop", &PlayerRun::shows, &PlayerRun::showFloor, 1.5}};
    PrintGoalRatios(gRuns, ratios);
    std::fflush(stdout);
    return 0;
}
