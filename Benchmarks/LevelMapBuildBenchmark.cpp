// BuildFromDesign of a 100-node, 120-link design against its floor, deserialising the same
// bytes and making 120 game objects with a box collider, timed by the game's own clock in one
// player run of a Towers copy (after warm-up runs); each benchmark reports one build's time.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include "Tests/Tools/Towers/TowersCopy.h"

namespace
{
    // Update does its work on its second call, when frame is 1, and logs one line in a fixed form
    // that Run searches for. Design sets the nodes ten to a row and makes 99 chain links plus 21
    // that skip one node, the last from 80 to 82; their sum, 120, must fit the array that Floor
    // fills. Both timed methods stop the watch before destroying their objects, so clean-up is not
    // counted. Of 45 rounds the first 5 are dropped and the sums divided by 40.
    const char* const kBenchProbe = R"cs(using System.Diagnostics;
using System.Globalization;
using VireoEngine;
using Debug = VireoEngine.Debug;
using Object = VireoEngine.Object;

public class BuildBench : MonoBehaviour
{
    const int Runs = 40;
    const int Warmup = 5;
    int frame;

    static byte[] Design()
    {
        LevelLayout layout = new LevelLayout();
        layout.Reserved = new EmptyRecord();
        layout.Nodes = new LayoutNode[100];
        for (int i = 0; i < 100; ++i)
            layout.Nodes[i] = new LayoutNode((i % 10) * 2f, 0f, (i / 10) * 1.5f);
        layout.Links = new LayoutLink[120];
        for (int i = 0; i < 99; ++i)
            layout.Links[i] = new LayoutLink(i, i + 1, 0, false);
        for (int i = 0; i < 21; ++i)
            layout.Links[99 + i] = new LayoutLink(i * 4, i * 4 + 2, i % 2, false);
        layout.Rules = new LevelState();
        layout.Rules.NeedWavesCleared = true;
        return DesignBinder.Write(layout);
    }

    static double Build(byte[] bytes)
    {
        GameObject go = new GameObject("BenchMap");
        LevelMap map = go.AddComponent<LevelMap>();
        map.DesignData = bytes;
        Stopwatch watch = Stopwatch.StartNew();
        map.BuildFromDesign();
        watch.Stop();
        Object.DestroyImmediate(go);
        return watch.Elapsed.TotalMilliseconds;
    }

    static double Floor(byte[] bytes)
    {
        GameObject[] made = new GameObject[120];
        Stopwatch watch = Stopwatch.StartNew();
        LevelLayout layout = DesignBinder.Read(bytes);
        for (int i = 0; i < layout.Links.Length; ++i)
        {
            made[i] = new GameObject("Road");
            made[i].AddComponent<BoxCollider>();
        }
        watch.Stop();
        foreach (GameObject go in made)
            Object.DestroyImmediate(go);
        return watch.Elapsed.TotalMilliseconds;
    }

    void Update()
    {
        if (frame++ != 1)
            return;
        byte[] bytes = Design();
        double build = 0, floor = 0;
        for (int i = 0; i < Warmup + Runs; ++i)
        {
            double b = Build(bytes), f = Floor(bytes);
            if (i >= Warmup)
            {
                build += b;
                floor += f;
            }
        }
        Debug.Log("bench build " + (build / Runs).ToString("R", CultureInfo.InvariantCulture) + " floor " +
                  (floor / Runs).ToString("R", CultureInfo.InvariantCulture));
    }
}
)cs";

    // While ok is false the times are only their initial zeros, and output holds the build log or
    // the player's output to explain why.
    struct Result
    {
        bool ok = false;
        double buildMs = 0, floorMs = 0;
        std::string output;
    };

    const Result& Run()
    {
        // Kept for the whole process, so both benchmarks take their figures from the same player
        // run.
        static Result result;
        static bool done = false;
        if (done)
            return result;
        // Set before the work, so a failed build or run is not tried again: the second benchmark
        // gets the same failure at once.
        done = true;
        towers_test::ProjectCopy copy;
        towers_test::BuildCopy(copy, {{"Scripts/Probe/BuildBench.cs", kBenchProbe}},
                               {R"({"name": "Bench", "components": [{"script": "BuildBench"}]})",
                                R"({"name": "LevelController", "components": [{"script": "LevelController"}]})"});
        if (copy.buildStatus != 0)
        {
            result.output = copy.buildLog;
            return result;
        }
        towers_test::Play(copy, 4, {}, "home", {}, result.output);
        std::smatch m;
        // The character class admits exponents such as 1.5E-05, which the probe's "R" format can
        // write; its invariant culture keeps the decimal sign a point.
        static const std::regex line(R"(bench build ([0-9.Ee+-]+) floor ([0-9.Ee+-]+))");
        if (std::regex_search(result.output, m, line))
        {
            result.ok = true;
            // The matches point into result.output, so that string must stay unchanged until both
            // numbers are read.
            result.buildMs = std::strtod(m[1].str().c_str(), nullptr);
            result.floorMs = std::strtod(m[2].str().c_str(), nullptr);
        }
        return result;
    }

    void Report(benchmark::State& state, bool floor)
    {
        const Result& result = Run();
        if (!result.ok)
        {
            // The text is cut to 400 characters because it may be a whole build log.
            state.SkipWithError(("the player run gave no timing: " + result.output.substr(0, 400)).c_str());
            return;
        }
        // The library wants seconds: a build of 2.5 ms is passed as 0.0025 and printed as 2500
        // microseconds.
        for (auto _ : state)
            state.SetIterationTime((floor ? result.floorMs : result.buildMs) / 1000.0);
        state.counters["ratioToFloor"] = result.buildMs / result.floorMs;
    }

    void BM_LevelMapBuildFromDesign(benchmark::State& state) { Report(state, false); }
    // Manual time makes the library take the stored figure instead of timing the loop, and one
    // iteration is enough because another would only repeat that figure.
    BENCHMARK(BM_LevelMapBuildFromDesign)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);

    void BM_LevelMapBuildDeserialiseAndCollidersFloor(benchmark::State& state) { Report(state, true); }
    BENCHMARK(BM_LevelMapBuildDeserialiseAndCollidersFloor)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);
}

BENCHMARK_MAIN();
