// The Towers game's foundation in the headless player, each subject against a plain loop doing
// the same work on the same things in the same run:
// - 500 ground-impact effects spawned through ObjectPool.SpawnEffect and given back through
//   DespawnEffect in each of 300 frames, against a plain stack of the same objects popped,
//   activated, reparented under the pool's effect root, deactivated and pushed (floor);
// - a 2,000-entry language file loaded through TextTable (a switch between two language codes
//   that name it), against the same asset's text parsed by XmlDocument and its dictionaries
//   filled by hand (floor), with that parse of the text already in hand as a reference.
// A copy of the project gets the probe (Benchmarks/TowersFoundation) and the language file; the
// probe times subject and floor in turn in every frame, swapping their order from frame to
// frame, so the machine's drift hits both. A benchmark's time is the median of its frames in one
// player run, which the benchmarks of the same repetition share; each repetition plays again.
// The machine's speed drifts within a run, so the ratios are paired: the subject's time over
// the floor's in the same frame. The paired_ratio counter is their median in one run; the
// closing lines take the median over the frames of every run.
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>
#include "Benchmarks/ProbeRuns.h"

namespace
{
    const int kEffectFrames = 300;
    const int kTableRounds = 100;
    // The probe's frames: a warm frame and the timed ones of each part, and its closing line.
    const int kFrames = 1 + kEffectFrames + 1 + kTableRounds + 2;
    const int kGroups = 40;
    const int kEntriesPerGroup = 50;

    const char* const kLanguages = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<languages>\n"
                                   "  <en>English</en>\n  <de>German</de>\n"
                                   "  <xa>Bench</xa>\n  <xb>Bench</xb>\n</languages>\n";

    struct PlayerRun
    {
        std::string fault;
        std::vector<double> pool, poolFloor, restartingFloor, table, tableFloor, parse;
    };

    ProbeRuns<PlayerRun> gRuns("TowersFoundationBenchmark", kFrames, {"--fixed-step", "0.02"},
                               {{"effects", {&PlayerRun::pool, &PlayerRun::poolFloor, &PlayerRun::restartingFloor}, size_t(kEffectFrames)},
                                {"table", {&PlayerRun::table, &PlayerRun::tableFloor, &PlayerRun::parse}, size_t(kTableRounds)}});

    // 40 groups of 50 entries; the probe checks that Group00/Entry00 loads.
    std::string BenchTexts()
    {
        std::ostringstream xml;
        xml << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<texts>\n";
        for (int g = 0; g < kGroups; ++g)
        {
            char group[16];
            std::snprintf(group, sizeof group, "Group%02d", g);
            xml << "  <" << group << ">\n";
            for (int e = 0; e < kEntriesPerGroup; ++e)
            {
                char entry[16];
                std::snprintf(entry, sizeof entry, "Entry%02d", e);
                xml << "    <" << entry << ">Text " << e << " of group " << g << ", as the interface shows it"
                    << (e % 3 == 0 ? " with a longer explanation after it" : "") << "</" << entry << ">\n";
            }
            xml << "  </" << group << ">\n";
        }
        xml << "</texts>\n";
        return xml.str();
    }

    int gPoolUses = 0, gPoolFloorUses = 0, gRestartingUses = 0, gTableUses = 0, gTableFloorUses = 0, gParseUses = 0;

    void BM_PooledEffectsFrame(benchmark::State& state) { gRuns.Report(state, gPoolUses, &PlayerRun::pool, &PlayerRun::poolFloor); }
    void BM_PlainStackEffectsFloor(benchmark::State& state) { gRuns.Report(state, gPoolFloorUses, &PlayerRun::poolFloor); }
    void BM_PlainStackRestartingEffects(benchmark::State& state) { gRuns.Report(state, gRestartingUses, &PlayerRun::restartingFloor); }
    void BM_TextTableLoad(benchmark::State& state) { gRuns.Report(state, gTableUses, &PlayerRun::table, &PlayerRun::tableFloor); }
    void BM_HandFilledXmlFloor(benchmark::State& state) { gRuns.Report(state, gTableFloorUses, &PlayerRun::tableFloor); }
    void BM_HandFilledXmlOfTextInHand(benchmark::State& state) { gRuns.Report(state, gParseUses, &PlayerRun::parse); }
}

BENCHMARK(BM_PooledEffectsFrame)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainStackEffectsFloor)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainStackRestartingEffects)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextTableLoad)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HandFilledXmlFloor)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HandFilledXmlOfTextInHand)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (!gRuns.Build("TowersFoundation/FoundationBenchProbe.cs",
                     {{"Resources/Text/Bench.xml", BenchTexts()}, {"Resources/Text/languages.xml", kLanguages}}))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const GoalRatio<PlayerRun> ratios[] = {
        {"500 effects' spawn and give-back frame through the pool / plain stack loop", &PlayerRun::pool, &PlayerRun::poolFloor, 1.25},
        {"500 effects through the pool / plain stack loop that also restarts each effect", &PlayerRun::pool,
         &PlayerRun::restartingFloor, 0.0},
        {"2,000-entry language file through TextTable / XmlDocument with hand-filled dictionaries", &PlayerRun::table,
         &PlayerRun::tableFloor, 1.3},
        {"TextTable / the hand-filled parse of the text already in hand", &PlayerRun::table, &PlayerRun::parse, 0.0}};
    PrintGoalRatios(gRuns.Runs(), ratios);
    std::fflush(stdout);
    return 0;
}
