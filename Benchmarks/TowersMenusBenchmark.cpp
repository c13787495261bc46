// The Towers game's menus in the headless player, each subject against bare work doing the
// same in the same run:
// - from LevelLoadScreen.LoadLevel (2, true) to Level02's first frame, against a bare script
//   that loads the loading scene without its screen and then LoadLevelAsync of Level02 (floor),
//   and against the same after asking for the unload of unused assets, which LoadLevel's
//   clearing of the prefab cache asks for between levels;
// - the first showing of level select with 100 levels, against instantiating 100 copies of the
//   level-button prefab with its script disabled (floor), in the same frame of a fresh menu.
// A copy of the project gets the probe (Benchmarks/TowersMenus), a level list of 100 levels
// (the first three the shipped scenes) and the bare loading scene. A benchmark's time is the
// median of its samples in one player run, which the benchmarks of the same repetition share;
// each repetition plays again. The ratios are paired: subject over floor in the same round;
// the closing lines take the median over the pairs of every run.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>
#include "Benchmarks/PairedRuns.h"
#include "Tests/Tools/Towers/TowersCopy.h"

namespace
{
    const int kRounds = 12;
    // Each round: three trips to Level02 and back, a few frames each; the probe quits when done.
    const int kFrames = 40000;

    towers_test::ProjectCopy gCopy;

    struct PlayerRun
    {
        std::string fault;
        std::vector<double> load, loadFloor, loadUnloadFloor, select, selectFloor;
    };

    std::vector<PlayerRun> gRuns;

    std::string HundredLevels()
    {
        std::string levels = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<levels>\n  <regions>\n    <region name=\"Meadow\">\n";
        for (int i = 1; i <= 100; ++i)
            levels += "      <level scene=\"Level" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "\"/>\n";
        return levels + "    </region>\n  </regions>\n</levels>\n";
    }

    bool BuildCopy()
    {
        const std::string source = std::string(VIREO_SOURCE_FOLDER) + "/Content/Towers/";
        const std::string probe = ReadFile(std::string(VIREO_SOURCE_FOLDER) + "/Benchmarks/TowersMenus/MenusBenchProbe.cs");
        nlohmann::json loading = nlohmann::json::parse(ReadFile(source + "Scenes/Loading.scene"), nullptr, false);
        nlohmann::json project = nlohmann::json::parse(ReadFile(source + "project.json"), nullptr, false);
        if (probe.empty() || loading.is_discarded() || project.is_discarded())
            return false;
        // The loading scene as it is, without its screen.
        for (nlohmann::json& object : loading["objects"])
        {
            nlohmann::json kept = nlohmann::json::array();
            for (const nlohmann::json& component : object["components"])
                if (component.value("script", "") != "LevelLoadScreen")
                    kept.push_back(component);
            object["components"] = kept;
        }
        project["levels"].push_back("Scenes/BareLoading.scene");
        towers_test::BuildCopy(gCopy,
                               {{"Scripts/Probe/MenusBenchProbe.cs", probe},
                                {"Resources/Data/levels.xml", HundredLevels()},
                                {"Scenes/BareLoading.scene", loading.dump(1)},
                                {"project.json", project.dump(1)}},
                               {R"({"name": "Bench Probe", "components": [{"script": "MenusBenchProbe"}]})"}, "Scenes/Menu.scene");
        if (gCopy.buildStatus != 0)
            std::fprintf(stderr, "TowersMenusBenchmark: the project copy did not build\n%s\n", gCopy.buildLog.c_str());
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
        const std::regex load(R"(^bench load \d+ (\d+) (\d+) (\d+)$)");
        const std::regex select(R"(^bench select \d+ (\d+) (\d+)$)");
        for (std::string line; std::getline(lines, line);)
        {
            std::smatch m;
            if (line.compare(0, 16, "bench frequency ") == 0)
                frequency = std::stod(line.substr(16));
            else if (line.compare(0, 12, "bench fault ") == 0 && run.fault.empty())
                run.fault = line.substr(12);
            else if (line == "bench done")
                done = true;
            else if (std::regex_match(line, m, load))
            {
                run.load.push_back(std::stod(m[1].str()));
                run.loadFloor.push_back(std::stod(m[2].str()));
                run.loadUnloadFloor.push_back(std::stod(m[3].str()));
            }
            else if (std::regex_match(line, m, select))
            {
                run.select.push_back(std::stod(m[1].str()));
                run.selectFloor.push_back(std::stod(m[2].str()));
            }
        }
        if (run.fault.empty() && (status != 0 || !done || frequency <= 0.0 || run.load.size() != size_t(kRounds) ||
                                  run.select.size() != size_t(kRounds)))
            run.fault = "the player run did not time every round (status " + std::to_string(status) + ")";
        if (!run.fault.empty())
            std::fprintf(stderr, "TowersMenusBenchmark: %s\n%s\n", run.fault.c_str(), output.c_str());
        for (std::vector<double>* samples : {&run.load, &run.loadFloor, &run.loadUnloadFloor, &run.select, &run.selectFloor})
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

    int gLoadUses = 0, gLoadFloorUses = 0, gSelectUses = 0, gSelectFloorUses = 0;

    void BM_LoadLevelThroughLoadingScreen(benchmark::State& state) { Report(state, gLoadUses, &PlayerRun::load, &PlayerRun::loadFloor); }
    void BM_BareLoadingSceneThenAsyncFloor(benchmark::State& state) { Report(state, gLoadFloorUses, &PlayerRun::loadFloor); }
    void BM_LevelSelectFirstShowing(benchmark::State& state) { Report(state, gSelectUses, &PlayerRun::select, &PlayerRun::selectFloor); }
    void BM_LevelButtonCopiesFloor(benchmark::State& state) { Report(state, gSelectFloorUses, &PlayerRun::selectFloor); }
}

BENCHMARK(BM_LoadLevelThroughLoadingScreen)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareLoadingSceneThenAsyncFloor)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LevelSelectFirstShowing)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LevelButtonCopiesFloor)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (!BuildCopy())
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const GoalRatio<PlayerRun> ratios[] = {
        {"LevelLoadScreen.LoadLevel (2, true) to Level02's first frame / bare loading scene then LoadLevelAsync", &PlayerRun::load,
         &PlayerRun::loadFloor, 1.05},
        {"the same, the floor first asking for the unload of unused assets as LoadLevel does", &PlayerRun::load,
         &PlayerRun::loadUnloadFloor, 1.05},
        {"first showing of level select with 100 levels / 100 level-button copies with the script disabled", &PlayerRun::select,
         &PlayerRun::selectFloor, 1.5}};
    PrintGoalRatios(gRuns, ratios);
    std::fflush(stdout);
    return 0;
}
