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
    const int kTargetFrames = 600;
    const int kSplashFrames = 300;
    // The probe's frames: the set-ups, the timed ones and its closing line.
    const int kFrames = 1 + kTargetFrames + 1 + kSplashFrames + 2;

    towers_test::ProjectCopy gCopy;

    struct PlayerRun
    {
        std::string fault;
        std::vector<double> targets, targetsFloor, splash, splashFloor;
    };

    std::vector<PlayerRun> gRuns;

    bool BuildCopy()
    {
        const std::string probe = ReadFile(std::string(VIREO_SOURCE_FOLDER) + "/Benchmarks/TowersCombat/CombatBenchProbe.cs");
        if (probe.empty())
            return false;
        towers_test::BuildCopy(gCopy, {{"Scripts/Probe/CombatBenchProbe.cs", probe}},
                               {R"({"name": "Bench Probe", "components": [{"script": "CombatBenchProbe"}]})"});
        if (gCopy.buildStatus != 0)
            std::fprintf(stderr, "TowersCombatBenchmark: the project copy did not build\n%s\n", gCopy.buildLog.c_str());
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
        const std::regex targets(R"(^bench targets \d+ (\d+) (\d+)$)");
        const std::regex splash(R"(^bench splash \d+ (\d+) (\d+)$)");
        for (std::string line; std::getline(lines, line);)
        {
            std::smatch m;
            if (line.compare(0, 16, "bench frequency ") == 0)
                frequency = std::stod(line.substr(16));
            else if (line.compare(0, 12, "bench fault ") == 0 && run.fault.empty())
                run.fault = line.substr(12);
            else if (line == "bench done")
                done = true;
            else if (std::regex_match(line, m, targets))
            {
                run.targets.push_back(std::stod(m[1].str()));
                run.targetsFloor.push_back(std::stod(m[2].str()));
            }
            else if (std::regex_match(line, m, splash))
            {
                run.splash.push_back(std::stod(m[1].str()));
                run.splashFloor.push_back(std::stod(m[2].str()));
            }
        }
        if (run.fault.empty() && (status != 0 || !done || frequency <= 0.0 || run.targets.size() != size_t(kTargetFrames) ||
                                  run.splash.size() != size_t(kSplashFrames)))
            run.fault = "the player run did not time every frame (status " + std::to_string(status) + ")";
        if (!run.fault.empty())
            std::fprintf(stderr, "TowersCombatBenchmark: %s\n%s\n", run.fault.c_str(), output.c_str());
        for (std::vector<double>* samples : {&run.targets, &run.targetsFloor, &run.splash, &run.splashFloor})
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

    // The frame-by-frame ratios of subject to floor in the runs.
    // One iteration per repetition: the median of the run's samples; with a floor, also the
    // median of the frame-by-frame ratios.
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

    int gTargetUses = 0, gTargetFloorUses = 0, gSplashUses = 0, gSplashFloorUses = 0;

    void BM_TowersTargetingFrame(benchmark::State& state) { Report(state, gTargetUses, &PlayerRun::targets, &PlayerRun::targetsFloor); }
    void BM_PlainTargetingFloor(benchmark::State& state) { Report(state, gTargetFloorUses, &PlayerRun::targetsFloor); }
    void BM_SplashHitsFrame(benchmark::State& state) { Report(state, gSplashUses, &PlayerRun::splash, &PlayerRun::splashFloor); }
    void BM_PlainSplashFloor(benchmark::State& state) { Report(state, gSplashFloorUses, &PlayerRun::splashFloor); }
}

BENCHMARK(BM_TowersTargetingFrame)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainTargetingFloor)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SplashHitsFrame)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainSplashFloor)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (!BuildCopy())
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const GoalRatio<PlayerRun> ratios[] = {
        {"20 towers targeting 200 mobs / plain loop of squared distances and summed legs", &PlayerRun::targets,
         &PlayerRun::targetsFloor, 2.0},
        {"100 splash hits on 200 mobs / plain double loop of squared distances and subtractions", &PlayerRun::splash,
         &PlayerRun::splashFloor, 1.5}};
    PrintGoalRatios(gRuns, ratios);
    std::fflush(stdout);
    return 0;
}
