// The Towers game in the player program, headless, each subject against a floor in the same
// run (Benchmarks/TowersGame/GameBenchProbe.cs is the probe of a copy of the project that
// starts on its menu):
// - start-up: from the spawn of the process to the title's first interactive frame (the probe's
//   "bench title"), against the sample project's first frame ("frame 1" of its camera's
//   script) from the spawn of its own process, the two played in turn in each round;
// - the frame budget: Level02 with a tower on every build site and every wave called early,
//   300 frames from the start of its last wave (the most mobs alive, the towers firing, the
//   bars and the HUD moving), against the 300 frames after, with the battle paused there (time
//   scale 0: the same renderers standing still, the scripts idle), as the player's -frame-times
//   reports them (main-thread CPU and wall time of each frame).
// The benchmarks report medians; the closing lines give the medians and 95th percentiles of
// both and their ratios, with the aims: start-up within 2x, the battle within 1.5x of the
// paused scene and its 95th percentile under the 33 ms of the game's 30 frames a second.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>
#include "Benchmarks/PairedRuns.h"
#include "Benchmarks/TimedSpawn.h"
#include "Tests/Tools/Towers/TowersCopy.h"


namespace
{
    const int kStartRounds = 5;
    const int kBattleRuns = 3;

    // The battle plays a copy without the built-in tutorial, whose first dialog would hold
    // Level02's waves.
    towers_test::ProjectCopy gCopy, gBattleCopy;
    std::unique_ptr<ScopedTestFolder> gSample;
    std::string gGamePlayer, gBattlePlayer, gSamplePlayer;

    double Percentile95(std::vector<double> values)
    {
        if (values.empty())
            return 0.0;
        std::sort(values.begin(), values.end());
        return values[std::min(values.size() - 1, size_t(std::ceil(0.95 * double(values.size()))) - 1)];
    }

    bool Prepare()
    {
        const std::string probe = ReadFile(std::string(VIREO_SOURCE_FOLDER) + "/Benchmarks/TowersGame/GameBenchProbe.cs");
        if (probe.empty())
            return false;
        const std::map<std::string, std::string> files = {{"Scripts/Probe/GameBenchProbe.cs", probe}};
        const char* const object = R"({"name": "Bench Probe", "components": [{"script": "GameBenchProbe"}]})";
        towers_test::BuildCopy(gCopy, files, {object}, "Scenes/Menu.scene");
        towers_test::BuildCopy(gBattleCopy, towers_test::WithoutTutorial(files), {object}, "Scenes/Menu.scene");
        for (const towers_test::ProjectCopy* copy : {&gCopy, &gBattleCopy})
            if (copy->buildStatus != 0)
            {
                std::fprintf(stderr, "TowersGameBenchmark: the project copy did not build\n%s\n", copy->buildLog.c_str());
                return false;
            }
        gGamePlayer = vireo_test::PlacePlayerProgram(VIREO_PLAYER_PROGRAM, gCopy.bundle);
        gBattlePlayer = vireo_test::PlacePlayerProgram(VIREO_PLAYER_PROGRAM, gBattleCopy.bundle);
        gSample.reset(new ScopedTestFolder());
        std::string log;
        if (vireo_test::BuildProjectBundle(VIREO_DATA_BUILDER, std::string(VIREO_SOURCE_FOLDER) + "/Content/Sample", gSample->Path() + "/bundle",
                                           gSample->Path() + "/builder.txt", log) != 0)
        {
            std::fprintf(stderr, "TowersGameBenchmark: the sample did not build\n%s\n", log.c_str());
            return false;
        }
        gSamplePlayer = vireo_test::PlacePlayerProgram(VIREO_PLAYER_PROGRAM, gSample->Path() + "/bundle");
        return true;
    }

    struct Spawned
    {
        std::string output;
        double marker = -1.0;  // seconds from the spawn to the marker line
        bool exited = false;
    };

    // Spawns the program headless in its own folder (its bundle) with a home of its own and the
    // plan; reads its output until the marker has come (then kills it when killAtMarker) or its
    // end.
    Spawned Spawn(const std::string& program, const std::vector<std::string>& arguments, const char* plan, const std::string& marker,
                  bool killAtMarker)
    {
        const std::string home = gCopy.folder->Path() + "/bench-home";
        std::vector<std::string> added;
        for (const char* name : {"HOME=", "XDG_DATA_HOME=", "XDG_CONFIG_HOME=", "XDG_CACHE_HOME="})
            added.push_back(name + home);
        added.insert(added.end(), {"SDL_AUDIODRIVER=dummy", "VIREO_DEVICE=iPhone4", std::string("GAME_BENCH=") + plan});
        const TimedSpawn spawned = SpawnTimed(program, arguments,
                                              {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=", "HOME=", "XDG_DATA_HOME=", "XDG_CONFIG_HOME=",
                                               "XDG_CACHE_HOME=", "SDL_AUDIODRIVER=", "GAME_BENCH=", "VIREO_DEVICE="},
                                              added, {"\n" + marker}, killAtMarker, program.substr(0, program.rfind('/')));
        Spawned result;
        result.output = spawned.output;
        result.marker = spawned.marks[0];
        result.exited = spawned.exited;
        return result;
    }

    struct Starts
    {
        std::string fault;
        std::vector<double> title, sample;
    };

    struct Battle
    {
        std::string fault;
        int towers = 0, heavyMobs = 0, pausedMobs = 0;
        std::vector<double> heavyWall, heavyCpu, pausedWall, pausedCpu;
    };

    Starts gStarts;
    std::vector<Battle> gBattles;

    const Starts& PlayStarts()
    {
        if (!gStarts.title.empty() || !gStarts.fault.empty())
            return gStarts;
        for (int round = 0; round < kStartRounds && gStarts.fault.empty(); ++round)
        {
            const Spawned sample = Spawn(gSamplePlayer, {}, "", "frame 1\n", true);
            const Spawned title = Spawn(gGamePlayer, {}, "title", "bench title\n", true);
            if (sample.marker < 0.0 || title.marker < 0.0)
                gStarts.fault = "a start did not reach its frame\n" + sample.output + title.output;
            gStarts.sample.push_back(sample.marker);
            gStarts.title.push_back(title.marker);
        }
        return gStarts;
    }

    Battle PlayBattle()
    {
        Battle battle;
        const Spawned run = Spawn(gBattlePlayer, {"-frame-times"}, "battle", "bench done ", false);
        const std::regex frameLine(R"(^frame time \d+: main thread ([0-9.]+) ms cpu, process [0-9.]+ ms cpu, wall ([0-9.]+) ms$)");
        const std::regex mark(R"(^bench (towers|heavy|paused|done) (\d+)$)");
        std::istringstream lines(run.output);
        int phase = 0;  // 1: the battle, 2: paused
        for (std::string line; std::getline(lines, line);)
        {
            std::smatch m;
            if (std::regex_match(line, m, mark))
            {
                const std::string what = m[1].str();
                const int count = std::stoi(m[2].str());
                if (what == "towers")
                    battle.towers = count;
                else if (what == "heavy")
                    battle.heavyMobs = count, phase = 1;
                else if (what == "paused")
                    battle.pausedMobs = count, phase = 2;
                else
                    phase = 0;
            }
            else if (line.rfind("bench fault ", 0) == 0 && battle.fault.empty())
                battle.fault = line.substr(12);
            else if (phase != 0 && std::regex_match(line, m, frameLine))
            {
                const double cpu = std::stod(m[1].str()), wall = std::stod(m[2].str());
                (phase == 1 ? battle.heavyCpu : battle.pausedCpu).push_back(cpu);
                (phase == 1 ? battle.heavyWall : battle.pausedWall).push_back(wall);
            }
        }
        if (battle.fault.empty() && (!run.exited || run.marker < 0.0 || battle.heavyWall.size() < 250 || battle.pausedWall.size() < 250))
            battle.fault = "the battle did not time its frames";
        if (!battle.fault.empty())
            std::fprintf(stderr, "TowersGameBenchmark: %s\n%s\n", battle.fault.c_str(), run.output.c_str());
        return battle;
    }

    const Battle& BattleOf(int repetition)
    {
        while (int(gBattles.size()) <= repetition)
            gBattles.push_back(PlayBattle());
        return gBattles[size_t(repetition)];
    }

    void ReportStart(benchmark::State& state, std::vector<double> Starts::*samples)
    {
        for (auto _ : state)
        {
            const Starts& starts = PlayStarts();
            if (!starts.fault.empty())
            {
                state.SkipWithError(starts.fault.c_str());
                break;
            }
            state.SetIterationTime(Median(starts.*samples));
        }
    }

    int gBattleUses = 0, gPausedUses = 0;

    void ReportFrames(benchmark::State& state, int& repetition, std::vector<double> Battle::*wall, std::vector<double> Battle::*cpu)
    {
        for (auto _ : state)
        {
            const Battle& battle = BattleOf(repetition++);
            if (!battle.fault.empty())
            {
                state.SkipWithError(battle.fault.c_str());
                break;
            }
            state.SetIterationTime(Median(battle.*wall) / 1000.0);
            state.counters["wall_p95_ms"] = Percentile95(battle.*wall);
            state.counters["cpu_median_ms"] = Median(battle.*cpu);
            state.counters["cpu_p95_ms"] = Percentile95(battle.*cpu);
            state.counters["mobs"] = wall == &Battle::heavyWall ? battle.heavyMobs : battle.pausedMobs;
            state.counters["towers"] = battle.towers;
        }
    }

    void BM_TitleFirstInteractiveFrame(benchmark::State& state) { ReportStart(state, &Starts::title); }
    void BM_SampleFirstFrameFloor(benchmark::State& state) { ReportStart(state, &Starts::sample); }
    void BM_Level02HeaviestWaveFrame(benchmark::State& state) { ReportFrames(state, gBattleUses, &Battle::heavyWall, &Battle::heavyCpu); }
    void BM_Level02PausedFrameFloor(benchmark::State& state) { ReportFrames(state, gPausedUses, &Battle::pausedWall, &Battle::pausedCpu); }
}

BENCHMARK(BM_TitleFirstInteractiveFrame)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SampleFirstFrameFloor)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Level02HeaviestWaveFrame)->UseManualTime()->Iterations(1)->Repetitions(kBattleRuns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Level02PausedFrameFloor)->UseManualTime()->Iterations(1)->Repetitions(kBattleRuns)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (!Prepare())
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    if (gStarts.fault.empty() && !gStarts.title.empty())
    {
        std::vector<double> ratios;
        for (size_t i = 0; i < gStarts.title.size(); ++i)
            ratios.push_back(gStarts.title[i] / gStarts.sample[i]);
        std::printf("start to the title's first interactive frame %.0f ms (p95 %.0f) / the sample's first frame %.0f ms (p95 %.0f): "
                    "%.2fx (goal 2.00x)%s\n",
                    1000.0 * Median(gStarts.title), 1000.0 * Percentile95(gStarts.title), 1000.0 * Median(gStarts.sample),
                    1000.0 * Percentile95(gStarts.sample), Median(ratios), Median(ratios) <= 2.0 ? "" : "  ABOVE GOAL");
    }
    std::vector<double> heavyWall, heavyCpu, pausedWall, pausedCpu;
    for (const Battle& battle : gBattles)
        if (battle.fault.empty())
        {
            heavyWall.insert(heavyWall.end(), battle.heavyWall.begin(), battle.heavyWall.end());
            heavyCpu.insert(heavyCpu.end(), battle.heavyCpu.begin(), battle.heavyCpu.end());
            pausedWall.insert(pausedWall.end(), battle.pausedWall.begin(), battle.pausedWall.end());
            pausedCpu.insert(pausedCpu.end(), battle.pausedCpu.begin(), battle.pausedCpu.end());
        }
    if (!heavyWall.empty() && !pausedWall.empty())
    {
        std::printf("Level02's heaviest wave, wall %.2f ms median, %.2f ms p95 (goal under 33 ms)%s; main thread cpu %.2f / %.2f ms\n",
                    Median(heavyWall), Percentile95(heavyWall), Percentile95(heavyWall) < 33.0 ? "" : "  ABOVE GOAL", Median(heavyCpu),
                    Percentile95(heavyCpu));
        std::printf("the same scene paused, wall %.2f ms median, %.2f ms p95; main thread cpu %.2f / %.2f ms\n", Median(pausedWall),
                    Percentile95(pausedWall), Median(pausedCpu), Percentile95(pausedCpu));
        const double wall = Median(heavyWall) / Median(pausedWall), cpu = Median(heavyCpu) / Median(pausedCpu);
        std::printf("battle / paused medians: wall %.2fx, main thread cpu %.2fx (goal 1.50x)%s\n", wall, cpu,
                    std::max(wall, cpu) <= 1.5 ? "" : "  ABOVE GOAL");
    }
    std::fflush(stdout);
    return 0;
}
