// The Towers game's built-in event definitions in the headless player, against plain work in the
// same run:
// - the registry's first use with the set: the 69 constructions with their AddAction calls and
//   the filing, against building the same 69 objects with the same field values (every vector
//   and event new) in a plain loop (floor);
// - reading the same set from an asset through the definitions binder, reported beside them.
// A copy of the project gets the probe (Benchmarks/TowersDefinitions) in its dev scene, which
// has no tutorial screen; the probe times each part twenty times over in every frame, rotating
// their order from frame to frame. The ratios are paired: a part's time over the floor's in the
// same frame; the paired_ratio counter is their median in one run, the closing lines the median
// over the frames of every run.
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
    const int kRounds = 200;
    const int kFrames = 1 + kRounds + 2;

    towers_test::ProjectCopy gCopy;

    struct PlayerRun
    {
        std::string fault;
        std::vector<double> registry, floor, asset;
    };

    std::vector<PlayerRun> gRuns;

    bool BuildCopy()
    {
        const std::string probe = ReadFile(std::string(VIREO_SOURCE_FOLDER) + "/Benchmarks/TowersDefinitions/DefinitionsBenchProbe.cs");
        if (probe.empty())
            return false;
        towers_test::BuildCopy(gCopy, {{"Scripts/Probe/DefinitionsBenchProbe.cs", probe}},
                               {R"({"name": "Bench Probe", "components": [{"script": "DefinitionsBenchProbe"}]})"});
        if (gCopy.buildStatus != 0)
            std::fprintf(stderr, "TowersDefinitionsBenchmark: the project copy did not build\n%s\n", gCopy.buildLog.c_str());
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
        const std::regex build(R"(^bench build \d+ (\d+) (\d+) (\d+)$)");
        for (std::string line; std::getline(lines, line);)
        {
            std::smatch m;
            if (line.compare(0, 16, "bench frequency ") == 0)
                frequency = std::stod(line.substr(16));
            else if (line.compare(0, 12, "bench fault ") == 0 && run.fault.empty())
                run.fault = line.substr(12);
            else if (line == "bench done")
                done = true;
            else if (std::regex_match(line, m, build))
            {
                run.registry.push_back(std::stod(m[1].str()));
                run.floor.push_back(std::stod(m[2].str()));
                run.asset.push_back(std::stod(m[3].str()));
            }
        }
        if (run.fault.empty() && (status != 0 || !done || frequency <= 0.0 || run.registry.size() != size_t(kRounds)))
            run.fault = "the player run did not time every frame (status " + std::to_string(status) + ")";
        if (!run.fault.empty())
            std::fprintf(stderr, "TowersDefinitionsBenchmark: %s\n%s\n", run.fault.c_str(), output.c_str());
        for (std::vector<double>* samples : {&run.registry, &run.floor, &run.asset})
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

    void Report(benchmark::State& state, int& repetition, std::vector<double> PlayerRun::*samples, bool paired)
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
            if (paired)
                state.counters["paired_ratio"] = Median(PairedRatios({&run}, samples, &PlayerRun::floor));
        }
    }

    int gRegistryUses = 0, gFloorUses = 0, gAssetUses = 0;

    void BM_RegistryBuiltInSet(benchmark::State& state) { Report(state, gRegistryUses, &PlayerRun::registry, true); }
    void BM_PlainLoopFloor(benchmark::State& state) { Report(state, gFloorUses, &PlayerRun::floor, false); }
    void BM_AssetThroughBinder(benchmark::State& state) { Report(state, gAssetUses, &PlayerRun::asset, true); }
}

BENCHMARK(BM_RegistryBuiltInSet)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainLoopFloor)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AssetThroughBinder)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);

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
        double goal;
    };
    const Ratio ratios[] = {
        {"The registry's first use with the 69 built-in definitions / the same objects in a plain loop", &PlayerRun::registry, 1.5},
        {"The same set read from an asset through the binder / the same objects in a plain loop (reported)", &PlayerRun::asset, 0.0}};
    std::vector<const PlayerRun*> played;
    for (const PlayerRun& run : gRuns)
        if (run.fault.empty())
            played.push_back(&run);
    for (const Ratio& ratio : ratios)
    {
        const std::vector<double> paired = PairedRatios(played, ratio.measured, &PlayerRun::floor);
        if (paired.empty())
            continue;
        const double value = Median(paired);
        if (ratio.goal > 0.0)
            std::printf("%s: %.2fx (goal %.2fx)%s\n", ratio.label, value, ratio.goal, value <= ratio.goal ? "" : "  ABOVE GOAL");
        else
            std::printf("%s: %.2fx\n", ratio.label, value);
    }
    std::fflush(stdout);
    return 0;
}
