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
    const int kTrapFrames = 200;
    const int kRingFrames = 100;
    const int kFrames = 5 + kTrapFrames + 2 + kRingFrames + 5;

    towers_test::ProjectCopy gCopy;

    struct PlayerRun
    {
        std::string fault;
        std::vector<double> trap, transforms, array, ring, pooled;
    };

    std::vector<PlayerRun> gRuns;

    bool BuildCopy()
    {
        const std::string probe = ReadFile(std::string(VIREO_SOURCE_FOLDER) + "/Benchmarks/TowersSelection/SelectionBenchProbe.cs");
        if (probe.empty())
            return false;
        towers_test::BuildCopy(gCopy,
                               {{"Scripts/Probe/SelectionBenchProbe.cs", probe},
                                {"Resources/Data/towertree.xml",
                                 R"(<towerTree><tower type="Gun"/><tower type="Mortar"/><tower type="Frost"/><tower type="Rail"/></towerTree>)"}},
                               {R"({"name": "Bench Probe", "components": [{"script": "SelectionBenchProbe"}]})"}, "Scenes/Level01.scene");
        if (gCopy.buildStatus != 0)
            std::fprintf(stderr, "TowersSelectionBenchmark: the project copy did not build\n%s\n", gCopy.buildLog.c_str());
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
        const std::regex trap(R"(^bench trap \d+ (\d+) (\d+) (\d+)$)");
        const std::regex ring(R"(^bench ring \d+ (\d+) (\d+)$)");
        for (std::string line; std::getline(lines, line);)
        {
            std::smatch m;
            if (line.compare(0, 16, "bench frequency ") == 0)
                frequency = std::stod(line.substr(16));
            else if (line.compare(0, 12, "bench fault ") == 0 && run.fault.empty())
                run.fault = line.substr(12);
            else if (line == "bench done")
                done = true;
            else if (std::regex_match(line, m, trap))
            {
                run.trap.push_back(std::stod(m[1].str()));
                run.transforms.push_back(std::stod(m[2].str()));
                run.array.push_back(std::stod(m[3].str()));
            }
            else if (std::regex_match(line, m, ring))
            {
                run.ring.push_back(std::stod(m[1].str()));
                run.pooled.push_back(std::stod(m[2].str()));
            }
        }
        if (run.fault.empty() && (status != 0 || !done || frequency <= 0.0 || run.trap.size() != size_t(kTrapFrames) ||
                                  run.ring.size() != size_t(kRingFrames)))
            run.fault = "the player run did not time every frame (status " + std::to_string(status) + ")";
        if (!run.fault.empty())
            std::fprintf(stderr, "TowersSelectionBenchmark: %s\n%s\n", run.fault.c_str(), output.c_str());
        for (std::vector<double>* samples : {&run.trap, &run.transforms, &run.array, &run.ring, &run.pooled})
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

    int gTrapUses = 0, gTransformUses = 0, gArrayUses = 0, gRingUses = 0, gPooledUses = 0;

    void BM_TrapScan(benchmark::State& state) { Report(state, gTrapUses, &PlayerRun::trap, &PlayerRun::transforms); }
    void BM_TransformDistancesFloor(benchmark::State& state) { Report(state, gTransformUses, &PlayerRun::transforms); }
    void BM_ArrayDistancesFloor(benchmark::State& state) { Report(state, gArrayUses, &PlayerRun::array); }
    void BM_RingOpenedAndClosed(benchmark::State& state) { Report(state, gRingUses, &PlayerRun::ring, &PlayerRun::pooled); }
    void BM_PooledObjectsFloor(benchmark::State& state) { Report(state, gPooledUses, &PlayerRun::pooled); }
}

BENCHMARK(BM_TrapScan)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TransformDistancesFloor)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ArrayDistancesFloor)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RingOpenedAndClosed)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PooledObjectsFloor)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (!BuildCopy())
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const GoalRatio<PlayerRun> ratios[] = {
        {"a switched-on trap scanning 200 mobs / 200 squared distances from their transforms", &PlayerRun::trap, &PlayerRun::transforms, 1.3},
        {"a switched-on trap scanning 200 mobs / 200 squared distances over an array", &PlayerRun::trap, &PlayerRun::array, 1.3},
        {"a site's ring of four build items opened and closed 100 times / four pooled objects activated, placed and deactivated 100 times",
         &PlayerRun::ring, &PlayerRun::pooled, 2.0}};
    PrintGoalRatios(gRuns, ratios);
    std::fflush(stdout);
    return 0;
}
