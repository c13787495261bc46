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
    const int kEffectFrames = 300;
    const int kTableRounds = 100;
    // The probe's frames: a warm frame and the timed ones of each part, and its closing line.
    const int kFrames = 1 + kEffectFrames + 1 + kTableRounds + 2;
    const int kGroups = 40;
    const int kEntriesPerGroup = 50;

    towers_test::ProjectCopy gCopy;

    struct PlayerRun
    {
        std::string fault;
        std::vector<double> pool, poolFloor, restartingFloor, table, tableFloor, parse;
    };

    std::vector<PlayerRun> gRuns;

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

    bool BuildCopy()
    {
        const std::string probe = ReadFile(std::string(VIREO_SOURCE_FOLDER) + "/Benchmarks/TowersFoundation/FoundationBenchProbe.cs");
        if (probe.empty())
            return false;
        towers_test::BuildCopy(gCopy,
                               {{"Scripts/Probe/FoundationBenchProbe.cs", probe},
                                {"Resources/Text/Bench.xml", BenchTexts()},
                                {"Resources/Text/languages.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<languages>\n"
                                                                 "  <en>English</en>\n  <de>German</de>\n"
                                                                 "  <xa>Bench</xa>\n  <xb>Bench</xb>\n</languages>\n"}},
                               {R"({"name": "Bench Probe", "components": [{"script": "FoundationBenchProbe"}]})"});
        if (gCopy.buildStatus != 0)
            std::fprintf(stderr, "TowersFoundationBenchmark: the project copy did not build\n%s\n", gCopy.buildLog.c_str());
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
        const std::regex effects(R"(^bench effects \d+ (\d+) (\d+) (\d+)$)");
        const std::regex table(R"(^bench table \d+ (\d+) (\d+) (\d+)$)");
        for (std::string line; std::getline(lines, line);)
        {
            std::smatch m;
            if (line.compare(0, 16, "bench frequency ") == 0)
                frequency = std::stod(line.substr(16));
            else if (line.compare(0, 12, "bench fault ") == 0 && run.fault.empty())
                run.fault = line.substr(12);
            else if (line == "bench done")
                done = true;
            else if (std::regex_match(line, m, effects))
            {
                run.pool.push_back(std::stod(m[1].str()));
                run.poolFloor.push_back(std::stod(m[2].str()));
                run.restartingFloor.push_back(std::stod(m[3].str()));
            }
            else if (std::regex_match(line, m, table))
            {
                run.table.push_back(std::stod(m[1].str()));
                run.tableFloor.push_back(std::stod(m[2].str()));
                run.parse.push_back(std::stod(m[3].str()));
            }
        }
        if (run.fault.empty() && (status != 0 || !done || frequency <= 0.0 || run.pool.size() != size_t(kEffectFrames) ||
                                  run.table.size() != size_t(kTableRounds)))
            run.fault = "the player run did not time every frame (status " + std::to_string(status) + ")";
        if (!run.fault.empty())
            std::fprintf(stderr, "TowersFoundationBenchmark: %s\n%s\n", run.fault.c_str(), output.c_str());
        for (std::vector<double>* samples : {&run.pool, &run.poolFloor, &run.restartingFloor, &run.table, &run.tableFloor, &run.parse})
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
            const std::vector<double>& measured = run.*samples;
            state.SetIterationTime(Median(measured));
            if (floor != nullptr)
                state.counters["paired_ratio"] = Median(PairedRatios({&run}, samples, floor));
        }
    }

    int gPoolUses = 0, gPoolFloorUses = 0, gRestartingUses = 0, gTableUses = 0, gTableFloorUses = 0, gParseUses = 0;

    void BM_PooledEffectsFrame(benchmark::State& state) { Report(state, gPoolUses, &PlayerRun::pool, &PlayerRun::poolFloor); }
    void BM_PlainStackEffectsFloor(benchmark::State& state) { Report(state, gPoolFloorUses, &PlayerRun::poolFloor); }
    void BM_PlainStackRestartingEffects(benchmark::State& state) { Report(state, gRestartingUses, &PlayerRun::restartingFloor); }
    void BM_TextTableLoad(benchmark::State& state) { Report(state, gTableUses, &PlayerRun::table, &PlayerRun::tableFloor); }
    void BM_HandFilledXmlFloor(benchmark::State& state) { Report(state, gTableFloorUses, &PlayerRun::tableFloor); }
    void BM_HandFilledXmlOfTextInHand(benchmark::State& state) { Report(state, gParseUses, &PlayerRun::parse); }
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
    if (!BuildCopy())
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    struct Ratio
    {
        const char* label;
        std::vector<double> PlayerRun::*measured;
        std::vector<double> PlayerRun::*floor;
        // No goal (0) prints the ratio alone.
        double goal;
    };
    const Ratio ratios[] = {
        {"500 effects' spawn and give-back frame through the pool / plain stack loop", &PlayerRun::pool, &PlayerRun::poolFloor, 1.25},
        {"500 effects through the pool / plain stack loop that also restarts each effect", &PlayerRun::pool,
         &PlayerRun::restartingFloor, 0.0},
        {"2,000-entry language file through TextTable / XmlDocument with hand-filled dictionaries", &PlayerRun::table,
         &PlayerRun::tableFloor, 1.3},
        {"TextTable / the hand-filled parse of the text already in hand", &PlayerRun::table, &PlayerRun::parse, 0.0}};
    std::vector<const PlayerRun*> played;
    for (const PlayerRun& run : gRuns)
        if (run.fault.empty())
            played.push_back(&run);
    for (const Ratio& ratio : ratios)
    {
        const std::vector<double> paired = PairedRatios(played, ratio.measured, ratio.floor);
        if (paired.empty())
            continue;
        const double value = Median(paired);
        if (ratio.goal <= 0.0)
            std::printf("%s: %.2fx\n", ratio.label, value);
        else
            std::printf("%s: %.2fx (goal %.2fx)%s\n", ratio.label, value, ratio.goal, value <= ratio.goal ? "" : "  ABOVE GOAL");
    }
    std::fflush(stdout);
    return 0;
}
