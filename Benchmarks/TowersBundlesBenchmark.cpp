// The Towers game's cached bundle loader serving a 1 MB bundle (one text asset in a stored
// container) from its local copy, against its floor:
// - in the headless player, CachedBundleLoader.Load of an address whose local copy is in place,
//   timed from the call to the end of the frame in which the request settles, the text asset
//   read and the bundle unloaded (the first load of a run is dropped as the warm-up);
// - in this process, the same file read into memory, fed to a web stream, the bundle opened from
//   it, the text asset read and the bundle unloaded (floor).
// A copy of the project gets the probe (Benchmarks/TowersBundles). The ratio is the median
// player load over the median floor; the player's idle frame is printed beside it, since a load
// settles at the earliest in the frame after its call.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>
#include "Benchmarks/BenchmarkEngine.h"
#include "Benchmarks/PairedRuns.h"
#include "PlatformDependent/CommonWebPlugin/VireoWebStream.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/TextAsset.h"
#include "Runtime/Misc/AssetBundle.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/File.h"
#include "Tests/Support/WebStreamFixture.h"
#include "Tests/Tools/Towers/TowersCopy.h"
#include "Tools/DataBuilder/SerializedFileWriter.h"

namespace
{
    namespace fs = std::filesystem;

    const int kLoads = 41;
    const char* const kAddressPath = "/bench/big.vireo3d";

    towers_test::ProjectCopy gCopy;
    std::string gBundlePath;

    struct PlayerRun
    {
        std::string fault;
        std::vector<double> loads, frames;
    };

    std::vector<PlayerRun> gRuns;

    // A stored container of one serialized file: the bundle's index and a text asset of 1 MB.
    std::string BundleContainer()
    {
        ObjectLocations locations;
        SerializedFileWriter writer("CAB-big", &locations);
        AssetBundle* bundle = static_cast<AssetBundle*>(Object::CreateObjectOfClass(ClassID_AssetBundle, 0, kMemBaseObject, kCreateObjectDefault));
        TextAsset* text = static_cast<TextAsset*>(Object::CreateObjectOfClass(ClassID_TextAsset, 0, kMemBaseObject, kCreateObjectDefault));
        text->SetName("payload");
        std::string payload = NoiseBytes(1u << 20, 11);
        for (char& c : payload)
            c = char('a' + (unsigned char)c % 26);
        text->SetScriptRaw(payload);
        AssetBundle::AssetInfo info;
        info.asset = PPtr<Object>(text);
        bundle->m_Container.insert(std::make_pair(std::string("payload"), info));
        bundle->m_RuntimeCompatibility = 1;
        writer.AddObject(1, *bundle);
        writer.AddObject(2, *text);
        std::vector<UInt8> bytes;
        const bool written = writer.WriteToMemory(bytes);
        Object::DestroyObject(bundle);
        Object::DestroyObject(text);
        if (!written)
            return std::string();
        ContainerOptions stored;
        stored.compressed = false;
        return BuildContainer({{"CAB-big", std::string(bytes.begin(), bytes.end())}}, stored);
    }

    bool Prepare()
    {
        StartBenchmarkEngine([] {}, [] {});
        const std::string container = BundleContainer();
        const std::string probe = ReadFile(std::string(VIREO_SOURCE_FOLDER) + "/Benchmarks/TowersBundles/BundleBenchProbe.cs");
        if (container.empty() || probe.empty())
            return false;
        towers_test::BuildCopy(gCopy, {{"Scripts/Probe/BundleBenchProbe.cs", probe}},
                               {R"({"name": "Bench Probe", "components": [{"script": "BundleBenchProbe"}]})"});
        if (gCopy.buildStatus != 0)
        {
            std::fprintf(stderr, "TowersBundlesBenchmark: the project copy did not build\n%s\n", gCopy.buildLog.c_str());
            return false;
        }
        // The loader's copy under the player's home (its local application data), and the file
        // the floor reads.
        const std::string folder = gCopy.folder->Path() + "/home/BundleCopies/127.0.0.1/bench";
        fs::create_directories(folder);
        gBundlePath = folder + "/big.vireo3d";
        std::ofstream(gBundlePath, std::ios::binary) << container;
        // The floor opens bundles through the persistent manager, as the player does.
        SetBaseFolder(gCopy.folder->Path());
        InitPathNamePersistentManager();
        return true;
    }

    PlayerRun Play()
    {
        PlayerRun run;
        std::string output;
        // Port 1 answers nothing: a load that missed its copy fails.
        const std::string address = std::string("http://127.0.0.1:1") + kAddressPath;
        const int status = towers_test::Play(gCopy, 100000, {"--fixed-step", "0.02"}, "home",
                                             {{"SDL_AUDIODRIVER", "dummy"}, {"BENCH_ADDRESS", address.c_str()},
                                              {"BENCH_LOADS", std::to_string(kLoads).c_str()}},
                                             output);
        double frequency = 0.0;
        bool done = false;
        std::istringstream lines(output);
        const std::regex load(R"(^bench load (\d+) (\d+)$)");
        const std::regex frame(R"(^bench frame (\d+)$)");
        for (std::string line; std::getline(lines, line);)
        {
            std::smatch m;
            if (line.compare(0, 16, "bench frequency ") == 0)
                frequency = std::stod(line.substr(16));
            else if (line.compare(0, 12, "bench fault ") == 0 && run.fault.empty())
                run.fault = line.substr(12);
            else if (line == "bench done")
                done = true;
            else if (std::regex_match(line, m, load) && m[1].str() != "0")
                run.loads.push_back(std::stod(m[2].str()));
            else if (std::regex_match(line, m, frame))
                run.frames.push_back(std::stod(m[1].str()));
        }
        if (run.fault.empty() && (status != 0 || !done || frequency <= 0.0 || run.loads.size() != size_t(kLoads - 1)))
            run.fault = "the player run did not time every load (status " + std::to_string(status) + ")";
        if (!run.fault.empty())
            std::fprintf(stderr, "TowersBundlesBenchmark: %s\n%s\n", run.fault.c_str(), output.c_str());
        for (std::vector<double>* samples : {&run.loads, &run.frames})
            for (double& ticks : *samples)
                ticks /= frequency;
        return run;
    }

    std::vector<double> gFloor;

    void BM_CachedLoaderLocalCopy(benchmark::State& state)
    {
        for (auto _ : state)
        {
            gRuns.push_back(Play());
            const PlayerRun& run = gRuns.back();
            if (!run.fault.empty())
            {
                state.SkipWithError(run.fault.c_str());
                break;
            }
            state.SetIterationTime(Median(run.loads));
            state.counters["idle_frame_us"] = Median(run.frames) * 1e6;
        }
    }

    void BM_FileReadAndBundleFromMemoryFloor(benchmark::State& state)
    {
        for (auto _ : state)
        {
            const auto start = std::chrono::steady_clock::now();
            std::ifstream in(gBundlePath, std::ios::binary | std::ios::ate);
            std::string bytes(size_t(in.tellg()), '\0');
            in.seekg(0);
            in.read(&bytes[0], std::streamsize(bytes.size()));
            VireoWebStream* stream = new VireoWebStream("", 0, 0);
            stream->Retain();
            stream->FeedData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), true);
            stream->FinishNow();
            AssetBundle* bundle = OpenAssetBundleFromStream(stream, "file://" + gBundlePath);
            Object* text = bundle != nullptr ? bundle->LoadAsset("payload", ClassID_TextAsset) : nullptr;
            if (bundle != nullptr)
                UnloadAssetBundleFiles(bundle, true);
            stream->Release();
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (text == nullptr)
            {
                state.SkipWithError("the floor opened no bundle with its text asset");
                break;
            }
            state.SetIterationTime(seconds);
            gFloor.push_back(seconds);
        }
    }
}

BENCHMARK(BM_CachedLoaderLocalCopy)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FileReadAndBundleFromMemoryFloor)->UseManualTime()->Iterations(40)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (!Prepare())
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::vector<double> loads, frames;
    for (const PlayerRun& run : gRuns)
        if (run.fault.empty())
        {
            loads.insert(loads.end(), run.loads.begin(), run.loads.end());
            frames.insert(frames.end(), run.frames.begin(), run.frames.end());
        }
    if (!loads.empty() && !gFloor.empty())
    {
        const double value = Median(loads) / Median(gFloor);
        std::printf("a 1 MB bundle from the cached loader's local copy / the file read and the bundle loaded from memory: %.2fx (goal 1.30x)%s"
                    " (player load %.0f us, floor %.0f us, idle player frame %.0f us)\n",
                    value, value <= 1.3 ? "" : "  ABOVE GOAL", Median(loads) * 1e6, Median(gFloor) * 1e6, Median(frames) * 1e6);
    }
    std::fflush(stdout);
    return 0;
}
