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
    const int kTimedFrames = 60;
    const int kFrames = kTimedFrames + 4;

    towers_test::ProjectCopy gCopy;

    struct PlayerRun
    {
        std::string fault;
        std::vector<double> initialize, initializeFloor, surface, walk;
    };

    std::vector<PlayerRun> gRuns;

    bool BuildCopy()
    {
        const std::string probe = ReadFile(std::string(VIREO_SOURCE_FOLDER) + "/Benchmarks/TowersBlocks/BlocksBenchProbe.cs");
        if (probe.empty())
            return false;
        towers_test::BuildCopy(gCopy, {{"Scripts/Probe/BlocksBenchProbe.cs", probe}},
                               {R"({"name": "Bench Probe", "components": [{"script": "BlocksBenchProbe"}]})"});
        if (gCopy.buildStatus != 0)
            std::fprintf(stderr, "TowersBlocksBenchmark: the project copy did not build\n%s\n", gCopy.buildLog.c_str());
        return gCopy.buildStatus == 0;
    }

    PlayerRun Play()
    {
        PlayerRun run;
        std::string output;
        const int status = towers_test::Play(gCopy, kFrames, {"--fixed-step", "0.02"}, "home", {{"SDL_AUDIODRIVER", "dummy"}}, output);
        double frequency = 0.0;
        bool done = false;
        std::istringstream lines(output);
        const std::regex blocks(R"(^bench blocks \d+ (\d+) (\d+) (\d+) (\d+)$)");
        for (std::string line; std::getline(lines, line);)
        {
            std::smatch m;
            if (line.compare(0, 16, "bench frequency ") == 0)
                frequency = std::stod(line.substr(16));
            else if (line.compare(0, 12, "bench fault ") == 0 && run.fault.empty())
                run.fault = line.substr(12);
            else if (line == "bench done")
                done = true;
            else if (std::regex_match(line, m, blocks))
            {
                run.initialize.push_back(std::stod(m[1].str()));
                run.initializeFloor.push_back(std::stod(m[2].str()));
                run.surface.push_back(std::stod(m[3].str()));
                run.walk.push_back(std::stod(m[4].str()));
            }
        }
        if (run.fault.empty() && (status != 0 || !done || frequency <= 0.0 || run.initialize.size() != size_t(kTimedFrames)))
            run.fault = "the player run did not time every frame (status " + std::to_string(status) + ")";
        if (!run.fault.empty())
            std::fprintf(stderr, "TowersBlocksBenchmark: %s\n%s\n", run.fault.c_str(), output.c_str());
        for (std::vector<double>* samples : {&run.initialize, &run.initializeFloor, &run.surface, &run.walk})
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

    int gInitializeUses = 0, gInitializeFloorUses = 0, gSurfaceUses = 0, gWalkUses = 0;

    void BM_BlockEditorInitialize(benchmark::State& state)
    {
        Report(state, gInitializeUses, &PlayerRun::initialize, &PlayerRun::initializeFloor);
    }
    void BM_PlainMeshCopyFloor(benchmark::State& state) { Report(state, gInitializeFloorUses, &PlayerRun::initializeFloor); }
    void BM_ConnectedSurface(benchmark::State& state) { Report(state, gSurfaceUses, &PlayerRun::surface, &PlayerRun::walk); }
    void BM_BooleanGridWalkFloor(benchmark::State& state) { Report(state, gWalkUses, &PlayerRun::walk); }
}

BENCHMARK(BM_BlockEditorInitialize)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainMeshCopyFloor)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConnectedSurface)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BooleanGridWalkFloor)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (!BuildCopy())
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    struct Ratio
    {
        const char* label;
        std::vector<double> PlayerRun::*measured;
        std::vector<double> PlayerRun::*floor;
        double goal;
    };
    const Ratio ratios[] = {
        {"BlockLevelEditor.Initialize over 20 x 13 blocks / plain mesh copy and coordinate loop", &PlayerRun::initialize,
         &PlayerRun::initializeFloor, 1.3},
        {"ConnectedSurface over a 20 x 13 flat field / boolean grid walk", &PlayerRun::surface, &PlayerRun::walk, 10.0}};
    std::vector<const PlayerRun*> played;
    for (const PlayerRun& run : gRuns)
        if (run.fault.empty())
            played.push_back(&run);
    for (const Ratio& ratio : ratios)
    {
        const std::vector<double> paired = PairedRatios(played, ratio.measured, ratio.floor);
        if (paired.empty())
            continue;
        const double value = Median(paired);
        std::printf("%s: %.2fx (aim %.2fx)%s\n", ratio.label, value, ratio.goal, value <= ratio.goal ? "" : "  ABOVE AIM");
    }
    std::fflush(stdout);
    return 0;
}
