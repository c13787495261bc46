// The Towers game's player profile in the headless player, each subject against plain work on
// the same things in the same run:
// - Profile.Refresh with twelve bought upgrades (four levels of each tower line), which reloads
//   the tower and skill tables and applies them, against XmlDocument parsing the same two
//   tables' assets (floor);
// - ProfileStore.Save of five slots, against the serializer writing the same dictionary into a
//   memory stream (floor); what is left is the file and its rename.
// A copy of the project gets the probe (Benchmarks/TowersProfile) and an upgrade table with four
// range levels per line; the probe times subject and floor in turn in every frame, swapping
// their order from frame to frame. The ratios are paired: the subject's time over the floor's in
// the same frame; the paired_ratio counter is their median in one run, the closing lines the
// median over the frames of every run.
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
    const int kRefreshRounds = 100;
    const int kSaveRounds = 100;
    const int kFrames = 1 + kRefreshRounds + 1 + kSaveRounds + 2;
    const int kLevelsPerLine = 4;

    towers_test::ProjectCopy gCopy;

    struct PlayerRun
    {
        std::string fault;
        std::vector<double> refresh, refreshFloor, save, saveFloor;
    };

    std::vector<PlayerRun> gRuns;

    // Every tower line with four levels of +0.5 range for its towers; the skill upgrades as
    // shipped are not bought.
    std::string BenchUpgrades()
    {
        const char* const lines[][4] = {{"GunLine", "Gun", "GunTwin", "Rail"},
                                        {"MortarLine", "Mortar", "MortarHeavy", "Quake"},
                                        {"FrostLine", "Frost", "FrostTwin", "Storm"}};
        std::ostringstream xml;
        xml << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<upgrades>\n  <towerUpgrades>\n";
        for (const auto& line : lines)
        {
            xml << "    <line type=\"" << line[0] << "\">\n";
            for (int level = 1; level <= kLevelsPerLine; ++level)
            {
                xml << "      <level number=\"" << level << "\" price=\"1\">\n        <towers>\n";
                for (int t = 1; t < 4; ++t)
                    xml << "          <tower type=\"" << line[t] << "\"/>\n";
                xml << "        </towers>\n        <modifiers>\n"
                    << "          <modifier attribute=\"Range\" operation=\"Add\" value=\"0.5\"/>\n"
                    << "        </modifiers>\n      </level>\n";
            }
            xml << "    </line>\n";
        }
        xml << "  </towerUpgrades>\n  <skillUpgrades/>\n</upgrades>\n";
        return xml.str();
    }

    bool BuildCopy()
    {
        const std::string probe = ReadFile(std::string(VIREO_SOURCE_FOLDER) + "/Benchmarks/TowersProfile/ProfileBenchProbe.cs");
        if (probe.empty())
            return false;
        towers_test::BuildCopy(gCopy, {{"Scripts/Probe/ProfileBenchProbe.cs", probe}, {"Resources/Data/upgrades.xml", BenchUpgrades()}},
                               {R"({"name": "Bench Probe", "components": [{"script": "ProfileBenchProbe"}]})"});
        if (gCopy.buildStatus != 0)
            std::fprintf(stderr, "TowersProfileBenchmark: the project copy did not build\n%s\n", gCopy.buildLog.c_str());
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
        const std::regex refresh(R"(^bench refresh \d+ (\d+) (\d+)$)");
        const std::regex save(R"(^bench save \d+ (\d+) (\d+)$)");
        for (std::string line; std::getline(lines, line);)
        {
            std::smatch m;
            if (line.compare(0, 16, "bench frequency ") == 0)
                frequency = std::stod(line.substr(16));
            else if (line.compare(0, 12, "bench fault ") == 0 && run.fault.empty())
                run.fault = line.substr(12);
            else if (line == "bench done")
                done = true;
            else if (std::regex_match(line, m, refresh))
            {
                run.refresh.push_back(std::stod(m[1].str()));
                run.refreshFloor.push_back(std::stod(m[2].str()));
            }
            else if (std::regex_match(line, m, save))
            {
                run.save.push_back(std::stod(m[1].str()));
                run.saveFloor.push_back(std::stod(m[2].str()));
            }
        }
        if (run.fault.empty() && (status != 0 || !done || frequency <= 0.0 || run.refresh.size() != size_t(kRefreshRounds) ||
                                  run.save.size() != size_t(kSaveRounds)))
            run.fault = "the player run did not time every frame (status " + std::to_string(status) + ")";
        if (!run.fault.empty())
            std::fprintf(stderr, "TowersProfileBenchmark: %s\n%s\n", run.fault.c_str(), output.c_str());
        for (std::vector<double>* samples : {&run.refresh, &run.refreshFloor, &run.save, &run.saveFloor})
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

    int gRefreshUses = 0, gRefreshFloorUses = 0, gSaveUses = 0, gSaveFloorUses = 0;

    void BM_ProfileRefresh(benchmark::State& state) { Report(state, gRefreshUses, &PlayerRun::refresh, &PlayerRun::refreshFloor); }
    void BM_TableXmlParseFloor(benchmark::State& state) { Report(state, gRefreshFloorUses, &PlayerRun::refreshFloor); }
    void BM_ProfileStoreSave(benchmark::State& state) { Report(state, gSaveUses, &PlayerRun::save, &PlayerRun::saveFloor); }
    void BM_SerializeToMemoryFloor(benchmark::State& state) { Report(state, gSaveFloorUses, &PlayerRun::saveFloor); }
}

BENCHMARK(BM_ProfileRefresh)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TableXmlParseFloor)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProfileStoreSave)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SerializeToMemoryFloor)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (!BuildCopy())
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const GoalRatio<PlayerRun> ratios[] = {
        {"Profile.Refresh with twelve bought upgrades / XmlDocument parsing the tower and skill tables", &PlayerRun::refresh,
         &PlayerRun::refreshFloor, 1.5},
        {"ProfileStore.Save of five slots / the serializer into a memory stream", &PlayerRun::save, &PlayerRun::saveFloor, 1.3}};
    PrintGoalRatios(gRuns, ratios);
    std::fflush(stdout);
    return 0;
}
