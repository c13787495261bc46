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
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>
#include "Benchmarks/ProbeRuns.h"

namespace
{
    const int kRefreshRounds = 100;
    const int kSaveRounds = 100;
    const int kFrames = 1 + kRefreshRounds + 1 + kSaveRounds + 2;
    const int kLevelsPerLine = 4;

    struct PlayerRun
    {
        std::string fault;
        std::vector<double> refresh, refreshFloor, save, saveFloor;
    };

    ProbeRuns<PlayerRun> gRuns("TowersProfileBenchmark", kFrames, {"--fixed-step", "0.02"},
                               {{"refresh", {&PlayerRun::refresh, &PlayerRun::refreshFloor}, size_t(kRefreshRounds)},
                                {"save", {&PlayerRun::save, &PlayerRun::saveFloor}, size_t(kSaveRounds)}});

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

    int gRefreshUses = 0, gRefreshFloorUses = 0, gSaveUses = 0, gSaveFloorUses = 0;

    void BM_ProfileRefresh(benchmark::State& state) { gRuns.Report(state, gRefreshUses, &PlayerRun::refresh, &PlayerRun::refreshFloor); }
    void BM_TableXmlParseFloor(benchmark::State& state) { gRuns.Report(state, gRefreshFloorUses, &PlayerRun::refreshFloor); }
    void BM_ProfileStoreSave(benchmark::State& state) { gRuns.Report(state, gSaveUses, &PlayerRun::save, &PlayerRun::saveFloor); }
    void BM_SerializeToMemoryFloor(benchmark::State& state) { gRuns.Report(state, gSaveFloorUses, &PlayerRun::saveFloor); }
}

BENCHMARK(BM_ProfileRefresh)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TableXmlParseFloor)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProfileStoreSave)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SerializeToMemoryFloor)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (!gRuns.Build("TowersProfile/ProfileBenchProbe.cs", {{"Resources/Data/upgrades.xml", BenchUpgrades()}}))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const GoalRatio<PlayerRun> ratios[] = {
        {"Profile.Refresh with twelve bought upgrades / XmlDocument parsing the tower and skill tables", &PlayerRun::refresh,
         &PlayerRun::refreshFloor, 1.5},
        {"ProfileStore.Save of five slots / the serializer into a memory stream", &PlayerRun::save, &PlayerRun::saveFloor, 1.3}};
    PrintGoalRatios(gRuns.Runs(), ratios);
    std::fflush(stdout);
    return 0;
}
