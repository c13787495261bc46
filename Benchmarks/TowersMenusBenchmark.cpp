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
#include <cstdio>
#include <map>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>
#include "Benchmarks/ProbeRuns.h"

namespace
{
    const int kRounds = 12;
    // Each round: three trips to Level02 and back, a few frames each; the probe quits when done.
    const int kFrames = 40000;

    struct PlayerRun
    {
        std::string fault;
        std::vector<double> load, loadFloor, loadUnloadFloor, select, selectFloor;
    };

    ProbeRuns<PlayerRun> gRuns("TowersMenusBenchmark", kFrames, {},
                               {{"load", {&PlayerRun::load, &PlayerRun::loadFloor, &PlayerRun::loadUnloadFloor}, size_t(kRounds)},
                                {"select", {&PlayerRun::select, &PlayerRun::selectFloor}, size_t(kRounds)}},
                               "every round");

    std::string HundredLevels()
    {
        std::string levels = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<levels>\n  <regions>\n    <region name=\"Meadow\">\n";
        for (int i = 1; i <= 100; ++i)
            levels += "      <level scene=\"Level" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "\"/>\n";
        return levels + "    </region>\n  </regions>\n</levels>\n";
    }

    // The copy's files: a hundred levels, and a second loading scene for the floor.
    bool MenuFiles(std::map<std::string, std::string>& files)
    {
        const std::string source = std::string(VIREO_SOURCE_FOLDER) + "/Content/Towers/";
        nlohmann::json loading = nlohmann::json::parse(ReadFile(source + "Scenes/Loading.scene"), nullptr, false);
        nlohmann::json project = nlohmann::json::parse(ReadFile(source + "project.json"), nullptr, false);
        if (loading.is_discarded() || project.is_discarded())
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
        files = {{"Resources/Data/levels.xml", HundredLevels()},
                 {"Scenes/BareLoading.scene", loading.dump(1)},
                 {"project.json", project.dump(1)}};
        return true;
    }

    int gLoadUses = 0, gLoadFloorUses = 0, gSelectUses = 0, gSelectFloorUses = 0;

    void BM_LoadLevelThroughLoadingScreen(benchmark::State& state)
    {
        gRuns.Report(state, gLoadUses, &PlayerRun::load, &PlayerRun::loadFloor);
    }
    void BM_BareLoadingSceneThenAsyncFloor(benchmark::State& state) { gRuns.Report(state, gLoadFloorUses, &PlayerRun::loadFloor); }
    void BM_LevelSelectFirstShowing(benchmark::State& state)
    {
        gRuns.Report(state, gSelectUses, &PlayerRun::select, &PlayerRun::selectFloor);
    }
    void BM_LevelButtonCopiesFloor(benchmark::State& state) { gRuns.Report(state, gSelectFloorUses, &PlayerRun::selectFloor); }
}

BENCHMARK(BM_LoadLevelThroughLoadingScreen)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareLoadingSceneThenAsyncFloor)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LevelSelectFirstShowing)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LevelButtonCopiesFloor)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    std::map<std::string, std::string> files;
    if (!MenuFiles(files) || !gRuns.Build("TowersMenus/MenusBenchProbe.cs", files, "Scenes/Menu.scene"))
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
    PrintGoalRatios(gRuns.Runs(), ratios);
    std::fflush(stdout);
    return 0;
}
