// A wave of 200 mobs walking a 20-node road for 600 frames, against a plain loop moving 200
// transforms of the same prefab along the same lane points with the same arithmetic (floor).
// A copy of the project gets the probe (Benchmarks/MobWalk), which builds the road in code,
// places the mobs and their floor twins on the same lanes, and times both in turn in every
// frame, swapping their order from frame to frame, so the machine's drift hits both. A
// benchmark's time is the median of its frames in one player run, which the benchmarks of the
// same repetition share; each repetition plays again. The ratios are paired: the mobs' time
// over the floor's in the same frame; paired_ratio is their median in one run, the closing
// line the median over the frames of every run.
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
    const int kWalkFrames = 600;
    // The probe's frames: the placing frame, the timed ones and the closing check.
    const int kFrames = 1 + kWalkFrames + 2;

    towers_test::ProjectCopy gCopy;

    struct PlayerRun
    {
        std::string fault;
        std::vector<double> walk, floor;
    };

    std::vector<PlayerRun> gRuns;

    bool BuildCopy()
    {
        const std::string probe = ReadFile(std::string(VIREO_SOURCE_FOLDER) + "/Benchmarks/MobWalk/MobWalkBenchProbe.cs");
        if (probe.empty())
            return false;
        towers_test::BuildCopy(gCopy, {{"Scripts/Probe/MobWalkBenchProbe.cs", probe}},
                               {R"({"name": "Bench Probe", "components": [{"script": "MobWalkBenchProbe"}]})"});
        if (gCopy.buildStatus != 0)
            std::fprintf(stderr, "MobWalkBenchmark: the project copy did not build\n%s\n", gCopy.buildLog.c_str());
        return gCopy.buildStatus == 0;
    }

    PlayerRun Play()
    {
        PlayerRun run;
        std::string output;
        const int status = towers_test::Play(gCopy, kFrames, {"--fixed-step", "0.0166667"}, "home", {{"SDL_AUDIODRIVER", "dummy"}}, output);
        double frequency = 0.0;
        bool done = false;
        std::istringstream lines(output);
        const std::regex walk(R"(^bench walk \d+ (\d+) (\d+)$)");
        for (std::string line; std::getline(lines, line);)
        {
            std::smatch m;
            if (line.compare(0, 16, "bench frequency ") == 0)
                frequency = std::stod(line.substr(16));
            else if (line.compare(0, 12, "bench fault ") == 0 && run.fault.empty())
                run.fault = line.substr(12);
            else if (line == "bench done")
                done = true;
            else if (std::regex_match(line, m, walk))
            {
                run.walk.push_back(std::stod(m[1].str()));
                run.floor.push_back(std::stod(m[2].str()));
            }
        }
        if (run.fault.empty() && (status != 0 || !done || frequency <= 0.0 || run.walk.size() != size_t(kWalkFrames)))
            run.fault = "the player run did not time every frame (status " + std::to_string(status) + ")";
        if (!run.fault.empty())
            std::fprintf(stderr, "MobWalkBenchmark: %s\n%s\n", run.fault.c_str(), output.c_str());
        for (std::vector<double>* samples : {&run.walk, &run.floor})
            for (double& ticks : *samples)
                ticks /= frequency;
        return run;
    }

    // The repetition's run, played when it is the first to ask for it.
    const PlayerRun& RunOf(int repetition)
    {
        while (int(gRuns.size()) <= repetition)
            gRuns.push_back(Play());
        return gRuns[size_t(repetition)];
    }

    std::vector<double> PairedRatios(const std::vector<const PlayerRun*>& runs)
    {
        std::vector<double> ratios;
        for (const PlayerRun* run : runs)
            for (size_t i = 0; i < run->walk.size() && i < run->floor.size(); ++i)
                if (run->floor[i] > 0.0)
                    ratios.push_back(run->walk[i] / run->floor[i]);
        return ratios;
    }

    void Report(benchmark::State& state, int& repetition, bool floor)
    {
        for (auto _ : state)
        {
            const PlayerRun& run = RunOf(repetition++);
            if (!run.fault.empty())
            {
                state.SkipWithError(run.fault.c_str());
                break;
            }
            state.SetIterationTime(Median(floor ? run.floor : run.walk));
            if (!floor)
                state.counters["paired_ratio"] = Median(PairedRatios({&run}));
        }
    }

    int gWalkUses = 0, gFloorUses = 0;

    void BM_MobWaveWalkFrame(benchmark::State& state) { Report(state, gWalkUses, false); }
    void BM_PlainTransformWalkFloor(benchmark::State& state) { Report(state, gFloorUses, true); }
}

BENCHMARK(BM_MobWaveWalkFrame)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainTransformWalkFloor)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (!BuildCopy())
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::vector<const PlayerRun*> played;
    for (const PlayerRun& run : gRuns)
        if (run.fault.empty())
            played.push_back(&run);
    const std::vector<double> paired = PairedRatios(played);
    if (!paired.empty())
    {
        const double value = Median(paired);
        const double goal = 1.5;
        std::printf("200 mobs walking a 20-node road, one frame / plain transform loop on the same lane points: %.2fx (goal %.2fx)%s\n",
                    value, goal, value <= goal ? "" : "  ABOVE GOAL");
    }
    std::fflush(stdout);
    return 0;
}
