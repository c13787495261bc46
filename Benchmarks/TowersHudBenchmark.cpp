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
    const int kBarFrames = 200;
    const int kFramePairs = 15 * 7;
    const int kFrames = 6 + kBarFrames + 2 * 15 * 10 + 30;

    towers_test::ProjectCopy gCopy;

    struct PlayerRun
    {
        std::string fault;
        std::vector<double> bars, barFloor, huds, empty;
    };

    std::vector<PlayerRun> gRuns;

    bool BuildCopy()
    {
        const std::string probe = ReadFile(std::string(VIREO_SOURCE_FOLDER) + "/Benchmarks/TowersHud/HudBenchProbe.cs");
        if (probe.empty())
            return false;
        towers_test::BuildCopy(gCopy, {{"Scripts/Probe/HudBenchProbe.cs", probe}},
                               {R"({"name": "Bench Probe", "components": [{"script": "HudBenchProbe"}]})"});
        if (gCopy.buildStatus != 0)
            std::fprintf(stderr, "TowersHudBenchmark: the project copy did not build\n%s\n", gCopy.buildLog.c_str());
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
        const std::regex bars(R"(^bench bars \d+ (\d+) (\d+)$)");
        const std::regex huds(R"(^bench hud \d+ (\d+) (\d+)$)");
        for (std::string line; std::getline(lines, line);)
        {
            std::smatch m;
            if (line.compare(0, 16, "bench frequency ") == 0)
                frequency = std::stod(line.substr(16));
            else if (line.compare(0, 12, "bench fault ") == 0 && run.fault.empty())
                run.fault = line.substr(12);
            else if (line == "bench done")
                done = true;
            else if (std::regex_match(line, m, bars))
            {
                run.bars.push_back(std::stod(m[1].str()));
                run.barFloor.push_back(std::stod(m[2].str()));
            }
            else if (std::regex_match(line, m, huds))
            {
                run.huds.push_back(std::stod(m[1].str()));
                run.empty.push_back(std::stod(m[2].str()));
            }
        }
        if (run.fault.empty() && (status != 0 || !done || frequency <= 0.0 || run.bars.size() != size_t(kBarFrames) ||
                                  run.huds.size() != size_t(kFramePairs)))
            run.fault = "the player run did not time every frame (status " + std::to_string(status) + ")";
        if (!run.fault.empty())
            std::fprintf(stderr, "TowersHudBenchmark: %s\n%s\n", run.fault.c_str(), output.c_str());
        for (std::vector<double>* samples : {&run.bars, &run.barFloor, &run.huds, &run.empty})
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

    int gBarUses = 0, gBarFloorUses = 0, gHudUses = 0, gEmptyUses = 0;

    void BM_MobBarsPlaced(benchmark::State& state) { Report(state, gBarUses, &PlayerRun::bars, &PlayerRun::barFloor); }
    void BM_ViewportWritesFloor(benchmark::State& state) { Report(state, gBarFloorUses, &PlayerRun::barFloor); }
    void BM_BattleHudFrame(benchmark::State& state) { Report(state, gHudUses, &PlayerRun::huds, &PlayerRun::empty); }
    void BM_EmptyUpdateFrameFloor(benchmark::State& state) { Report(state, gEmptyUses, &PlayerRun::empty); }
}

BENCHMARK(BM_MobBarsPlaced)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ViewportWritesFloor)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BattleHudFrame)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EmptyUpdateFrameFloor)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (!BuildCopy())
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const GoalRatio<PlayerRun> ratios[] = {
        {"200 visible mob bars placed / 200 viewport conversions and local-position writes", &PlayerRun::bars, &PlayerRun::barFloor, 1.3},
        {"a frame of 1,000 battle HUDs with no value changed / 1,000 empty updates", &PlayerRun::huds, &PlayerRun::empty, 1.2}};
    PrintGoalRatios(gRuns, ratios);
    std::fflush(stdout);
    return 0;
}
