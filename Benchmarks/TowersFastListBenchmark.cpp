// The widget kit's UIFastList<T> in the headless player: a foreach over 10,000 entries through
// the list's iterator, against a foreach over a List<T> of the same items (floor), 20 walks a
// sample. A copy of the Towers project gets the probe (Benchmarks/TowersFastList); the probe
// times subject and floor in every frame, swapping their order from frame to frame. A
// benchmark's time is the median of its frames in one player run, which the benchmarks of the
// same repetition share; each repetition plays again. The paired_ratio counter is the median of
// the frame-by-frame ratios in one run; the closing line takes it over the frames of every run.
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
    const int kTimedFrames = 300;
    const int kFrames = 1 + kTimedFrames + 2;

    towers_test::ProjectCopy gCopy;

    struct PlayerRun
    {
        std::string fault;
        std::vector<double> fast, plain;
    };

    std::vector<PlayerRun> gRuns;

    bool BuildCopy()
    {
        const std::string probe = ReadFile(std::string(VIREO_SOURCE_FOLDER) + "/Benchmarks/TowersFastList/FastListBenchProbe.cs");
        if (probe.empty())
            return false;
        towers_test::BuildCopy(gCopy, {{"Scripts/Probe/FastListBenchProbe.cs", probe}},
                               {R"({"name": "Bench Probe", "components": [{"script": "FastListBenchProbe"}]})"});
        if (gCopy.buildStatus != 0)
            std::fprintf(stderr, "TowersFastListBenchmark: the project copy did not build\n%s\n", gCopy.buildLog.c_str());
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
        const std::regex sample(R"(^bench list \d+ (\d+) (\d+)$)");
        for (std::string line; std::getline(lines, line);)
        {
            std::smatch m;
            if (line.compare(0, 16, "bench frequency ") == 0)
                frequency = std::stod(line.substr(16));
            else if (line.compare(0, 12, "bench fault ") == 0 && run.fault.empty())
                run.fault = line.substr(12);
            else if (line == "bench done")
                done = true;
            else if (std::regex_match(line, m, sample))
            {
                run.fast.push_back(std::stod(m[1].str()));
                run.plain.push_back(std::stod(m[2].str()));
            }
        }
        if (run.fault.empty() && (status != 0 || !done || frequency <= 0.0 || run.fast.size() != size_t(kTimedFrames)))
            run.fault = "the player run did not time every frame (status " + std::to_string(status) + ")";
        if (!run.fault.empty())
            std::fprintf(stderr, "TowersFastListBenchmark: %s\n%s\n", run.fault.c_str(), output.c_str());
        for (std::vector<double>* samples : {&run.fast, &run.plain})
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

    std::vector<double> PairedRatios(const std::vector<const PlayerRun*>& runs)
    {
        std::vector<double> ratios;
        for (const PlayerRun* run : runs)
            for (size_t i = 0; i < run->fast.size() && i < run->plain.size(); ++i)
                if (run->plain[i] > 0.0)
                    ratios.push_back(run->fast[i] / run->plain[i]);
        return ratios;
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
                state.counters["paired_ratio"] = Median(PairedRatios({&run}));
        }
    }

    int gFastUses = 0, gPlainUses = 0;

    void BM_FastListIteratorWalk(benchmark::State& state) { Report(state, gFastUses, &PlayerRun::fast, true); }
    void BM_ListEnumeratorWalkFloor(benchmark::State& state) { Report(state, gPlainUses, &PlayerRun::plain, false); }
}

BENCHMARK(BM_FastListIteratorWalk)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ListEnumeratorWalkFloor)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);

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
        std::printf("10,000-entry UIFastList<T> walked through its iterator / List<T> enumeration: %.2fx (goal 1.50x)%s\n", value,
                    value <= 1.5 ? "" : "  ABOVE GOAL");
    }
    std::fflush(stdout);
    return 0;
}
