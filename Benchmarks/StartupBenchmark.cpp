// Start to first frame of the player program, as a whole process, in two bundles:
// - the one-frame sample: the build's program, the engine and sample assemblies and a one-level
//   Data folder whose only script logs its first frame and quits in it;
// - the game's libraries: a small game project built by the data builder, as a game is, whose
//   first level (a camera, a light and a lit cube) has a script naming a class of the widget
//   kit, the tween engine, the serializer and the JSON library, with those libraries listed.
// Each is played headless from the spawn to the exit.
//
// Reports the mean time to the "frame 1" line on the program's output (first_frame_ms), to
// the exit (exit_ms, the benchmark's own time). On a shared machine the
// spread says more than the mean: the median, fastest and slowest first frame of the runs
// come too (first_frame_median_ms, first_frame_min_ms, first_frame_max_ms).
//
// The floor is StartupFloor, built beside this program: it only opens the same surfaceless
// EGL display, makes an OpenGL ES 2.0 context current, prints the same line and exits, which
// no headless start of the player can do without. The libraries' bundle adds a second floor,
// StartupManagedFloor: a bare embedded runtime that loads the same assemblies from the same
// folder and looks up one class in each; the player is held against the sum of the two.
// Each iteration spawns the floors and the player in turn, timed the same way, so the
// closing ratios (medians) hold while the machine's speed drifts.
//
// The libraries' player runs with "-frame-times", whose start-up line gives the split of its
// start (medians): managed runtime, assemblies, mainData (without its assemblies), graphics
// (the wait for the GL context included), shader loads and compiles, the first level (without
// its shaders; the script caches its loading thread builds meanwhile are shown apart), the rest
// up to the "frame 1" line (the steps between the phases and the first frame up to its scripts'
// Update), and the whole first frame's own wall time; before them, the process and the shell
// up to the shell's launch line.
// VIREO_STARTUP_PROGRAM times another build's program on both bundles in place of this
// build's; VIREO_STARTUP_BASELINE_PROGRAM plays another build's program on the libraries'
// bundle beside this build's in every iteration (before and after a change, in one run);
// VIREO_STARTUP_ITERATIONS sets the libraries' rounds (15).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/PlayerLoop/MonoPlayerHooks.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Threads/ThreadId.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Tools/DataBuilder/DataBuilderEngine.h"
#include "Tools/DataBuilder/DataFolderBuilder.h"
#include "Tools/DataBuilder/Scripting/ScriptDataBuilder.h"
#include "Benchmarks/TimedSpawn.h"

namespace
{
    namespace fs = std::filesystem;

    const char* const kSampleAssembly = "VireoSample.dll";

    std::string gBundle;
    std::string gHome;
    std::string gLibrariesBundle;
    // Medians of the last run of the benchmark, for the closing lines (milliseconds).
    double gPlayerFirstFrame = 0.0;
    double gPlayerExit = 0.0;
    double gFloorFirstFrame = 0.0;
    double gFloorExit = 0.0;
    // The libraries' bundle: the player, the sum of the two floors and, when asked for, the
    // baseline program.
    double gLibrariesFirstFrame = 0.0;
    double gLibrariesFloors = 0.0;
    double gLibrariesEGLFloor = 0.0;
    double gLibrariesManagedFloor = 0.0;
    double gLibrariesBaseline = 0.0;
    // Medians of the ratios within each iteration, which the machine's drift touches least.
    double gLibrariesPairedFloors = 0.0;
    double gLibrariesPairedBaseline = 0.0;
    std::map<std::string, double> gLibrariesSplit;

    // In a child process: the data builder and this program's engine cannot share a class
    // registry with anything else.
    bool WriteOneFrameSample(const std::string& dataFolder)
    {
        SetMainThreadID(GetCurrentThreadID());
        GetMemoryManager().ThreadInitialize();
        ExecuteRuntimeInitializations();
        RegisterScriptingClasses();
        InitializeDataBuilderEngine();

        DataFolderBuilder builder;
        builder.CreateGlobalManagers();
        Object* settings = builder.GetGlobalManager(ManagerContext::kBuildSettings);
        if (settings != nullptr && settings->IsDerivedFrom(ClassID_BuildSettings))
            static_cast<BuildSettings*>(settings)->levels.assign(1, "Sample.scene");
        ScriptDataBuilder scripts(builder);
        if (!scripts.Start(dataFolder, {"VireoEngine.dll", "VireoEditorOnly.dll", kSampleAssembly}))
            return false;
        SerializedFileWriter& level = builder.GetLevelFile(0);
        SerializedFileWriter& shared = builder.GetSharedAssetsFile(0);
        level.AddExternalReference(FileIdentifier(shared.GetPathName(), 0, VireoGUID()));
        GameObject* camera = builder.CreateGameObject(level, "Main Camera");
        MonoScript* script = scripts.AddScript(shared, "FrameLogger", "", kSampleAssembly);
        if (camera == nullptr || script == nullptr)
            return false;
        camera->Activate();
        MonoBehaviour* logger = scripts.AddScriptComponent(level, *camera, *script);
        return logger != nullptr && scripts.SetField(*logger, "quitAfterFrames", "1") &&
               builder.Write(scripts.GetDataFolder());
    }

    // VIREO_STARTUP_PROGRAM times another build's program on the same bundles (before and
    // after a change, in one sitting).
    std::string PlayerProgram()
    {
        const char* chosen = std::getenv("VIREO_STARTUP_PROGRAM");
        return chosen != nullptr && chosen[0] != '\0' ? chosen : VIREO_PLAYER_PROGRAM;
    }

    bool PlaceProgram(const std::string& program, const std::string& bundle)
    {
        std::error_code error;
        fs::create_hard_link(program, bundle + "/Vireo", error);
        if (error)
        {
            error.clear();
            fs::copy_file(program, bundle + "/Vireo", error);
        }
        return !error;
    }

    std::string ReadText(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    const char* const kLibraries[] = {"VireoWidgets.dll", "VireoTween.dll", "VireoSerialization.dll", "Newtonsoft.Json.dll"};

    // The floor's look-ups: one class of each assembly the player loads from the bundle.
    const char* const kManagedFloorClasses[] = {
        "VireoEngine.dll:VireoEngine.MonoBehaviour", "VireoGame.dll:LibraryStart", "VireoWidgets.dll:UIWidgetPanel",
        "VireoTween.dll:TweenEngine", "VireoSerialization.dll:Serialization.VireoSerializer",
        "Newtonsoft.Json.dll:Newtonsoft.Json.JsonTextReader"};

    // A game project the data builder builds as it builds a game: the libraries listed, the
    // built-in resources written, a script asset for every library class, and the script
    // compiled against them.
    bool MakeLibrariesBundle()
    {
        const std::string project = gBundle + "/libraries-project";
        gLibrariesBundle = gBundle + "/libraries";
        std::string libraries;
        for (const char* library : kLibraries)
            libraries += std::string(libraries.empty() ? "" : ", ") + "\"" + library + "\"";
        const std::map<std::string, std::string> files = {
            {"project.json", "{\"name\": \"StartupLibraries\", \"levels\": [\"Scenes/First.scene\"], \"libraries\": [" + libraries + "]}"},
            {"Scenes/First.scene", R"({"objects": [
  {"name": "Camera", "tag": "MainCamera", "components": [
    {"class": "Transform", "m_LocalPosition": [0, 0, -3]},
    {"class": "Camera", "m_ClearFlags": 2, "m_BackGroundColor": [0, 0, 0.25, 1], "field of view": 60, "far clip plane": 100},
    {"script": "LibraryStart"}
  ]},
  {"name": "Light", "components": [{"class": "Light", "m_Type": 1, "m_Color": [1, 1, 1, 1], "m_Intensity": 0.5}]},
  {"name": "Cube", "components": [
    {"class": "MeshFilter", "m_Mesh": {"builtin": "Cube"}},
    {"class": "MeshRenderer", "m_Materials": [{"asset": "Materials/Cube.mat"}]}
  ]}
]})"},
            {"Materials/Cube.mat", R"({"m_Shader": {"builtin": "Diffuse"}})"},
            {"Scripts/LibraryStart.cs", ReadText(VIREO_STARTUP_PROJECT_SCRIPT)},
        };
        std::error_code error;
        for (const auto& file : files)
        {
            const fs::path path = fs::path(project) / file.first;
            fs::create_directories(path.parent_path(), error);
            std::ofstream(path, std::ios::binary) << file.second;
        }
        fs::create_directories(gLibrariesBundle, error);
        if (!PlaceProgram(PlayerProgram(), gLibrariesBundle))
            return false;
        const pid_t child = fork();
        if (child == 0)
        {
            const int log = open((gBundle + "/libraries-build.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (log >= 0)
            {
                dup2(log, 1);
                dup2(log, 2);
            }
            const std::string data = gLibrariesBundle + "/Data";
            execl(VIREO_DATA_BUILDER, VIREO_DATA_BUILDER, "project", project.c_str(), data.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        if (child <= 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        {
            std::fprintf(stderr, "StartupBenchmark: the libraries' project did not build:\n%s\n",
                         ReadText(gBundle + "/libraries-build.txt").c_str());
            return false;
        }
        return true;
    }

    bool MakeBundle()
    {
        std::string pattern = (fs::temp_directory_path() / "vireo-startup-XXXXXX").string();
        if (mkdtemp(&pattern[0]) == nullptr)
            return false;
        gBundle = pattern;
        gHome = gBundle + "/home";
        std::error_code error;
        fs::create_directories(gBundle + "/Data/Managed", error);
        fs::create_directories(gHome, error);
        if (!PlaceProgram(PlayerProgram(), gBundle))
            return false;
        for (const char* assembly : {"VireoEngine.dll", kSampleAssembly})
            fs::copy_file(fs::path(VIREO_MANAGED_FOLDER) / assembly, fs::path(gBundle) / "Data/Managed" / assembly, error);
        if (error)
            return false;

        const pid_t child = fork();
        if (child == 0)
            _exit(WriteOneFrameSample(gBundle + "/Data") ? 0 : 1);
        int status = 0;
        return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    struct Run
    {
        double firstFrame;
        double exit;
        bool ok;
        std::string output;
        // When the shell's launch line came, before the engine starts (0: none).
        double launched;
    };

    double Median(std::vector<double> values)
    {
        if (values.empty())
            return 0.0;
        std::sort(values.begin(), values.end());
        const size_t middle = values.size() / 2;
        return values.size() % 2 != 0 ? values[middle] : 0.5 * (values[middle - 1] + values[middle]);
    }

    // Spawns the program in the bundle's folder with the player's environment and times it to
    // its "frame 1" line and to its exit.
    Run PlayOnce(const std::string& path, const std::vector<std::string>& arguments = {})
    {
        std::vector<std::string> home;
        for (const char* name : {"HOME=", "XDG_DATA_HOME=", "XDG_CONFIG_HOME=", "XDG_CACHE_HOME="})
            home.push_back(name + gHome);
        const TimedSpawn spawned =
            SpawnTimed(path, arguments,
                       {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=", "HOME=", "XDG_DATA_HOME=", "XDG_CONFIG_HOME=", "XDG_CACHE_HOME="},
                       home, {"-> applicationDidFinishLaunching()\n", "\nframe 1\n"});
        Run run;
        run.launched = std::max(0.0, spawned.marks[0]);
        run.firstFrame = std::max(0.0, spawned.marks[1]);
        run.exit = spawned.exit;
        run.ok = spawned.exited && spawned.marks[1] >= 0.0;
        run.output = spawned.output;
        return run;
    }

    void BM_StartToFirstFrame(benchmark::State& state)
    {
        const std::string player = gBundle + "/Vireo";
        double firstFrame = 0.0;
        double exit = 0.0;
        std::vector<double> firstFrames;
        std::vector<double> exits;
        std::vector<double> floorFirstFrames;
        std::vector<double> floorExits;
        for (auto _ : state)
        {
            const Run floor = PlayOnce(VIREO_STARTUP_FLOOR_PROGRAM);
            const Run run = PlayOnce(player);
            if (!run.ok)
            {
                state.SkipWithError("the player did not play its one frame and exit with status 0");
                return;
            }
            if (!floor.ok)
            {
                state.SkipWithError("the floor program did not make its context and exit with status 0");
                return;
            }
            state.SetIterationTime(run.exit);
            firstFrame += run.firstFrame;
            exit += run.exit;
            firstFrames.push_back(run.firstFrame);
            exits.push_back(run.exit);
            floorFirstFrames.push_back(floor.firstFrame);
            floorExits.push_back(floor.exit);
        }
        const double runs = double(state.iterations());
        std::sort(firstFrames.begin(), firstFrames.end());
        gPlayerFirstFrame = 1000.0 * Median(firstFrames);
        gPlayerExit = 1000.0 * Median(exits);
        gFloorFirstFrame = 1000.0 * Median(floorFirstFrames);
        gFloorExit = 1000.0 * Median(floorExits);
        state.counters["first_frame_median_ms"] = gPlayerFirstFrame;
        state.counters["first_frame_min_ms"] = 1000.0 * firstFrames.front();
        state.counters["first_frame_max_ms"] = 1000.0 * firstFrames.back();
        state.counters["first_frame_ms"] = 1000.0 * firstFrame / runs;
        state.counters["exit_ms"] = 1000.0 * exit / runs;
        state.counters["floor_first_frame_median_ms"] = gFloorFirstFrame;
        state.counters["floor_exit_median_ms"] = gFloorExit;
    }

    // The phases of the player's "start-up times (ms):" line and the wall time of its first
    // frame ("frame time 1: ... wall N ms"), by name; empty when the program prints neither.
    std::map<std::string, double> ReadSplit(const std::string& output)
    {
        std::map<std::string, double> split;
        const size_t line = output.find("start-up times (ms):");
        if (line != std::string::npos)
        {
            const std::string text = output.substr(line, output.find('\n', line) - line);
            static const std::regex phase("[:,] ([a-zA-Z ]+?) ([0-9.]+) \\((\\d+)\\)");
            for (std::sregex_iterator i(text.begin(), text.end(), phase), end; i != end; ++i)
            {
                split[(*i)[1].str()] = std::stod((*i)[2].str());
                split[(*i)[1].str() + " count"] = std::stod((*i)[3].str());
            }
        }
        static const std::regex frame("frame time 1: main thread ([0-9.]+) ms cpu, process [0-9.]+ ms cpu, wall ([0-9.]+) ms");
        std::smatch match;
        if (std::regex_search(output, match, frame))
        {
            split["first frame cpu"] = std::stod(match[1].str());
            split["first frame"] = std::stod(match[2].str());
        }
        return split;
    }

    void BM_StartToFirstFrameWithLibraries(benchmark::State& state)
    {
        const std::string player = gLibrariesBundle + "/Vireo";
        const char* baselineProgram = std::getenv("VIREO_STARTUP_BASELINE_PROGRAM");
        std::string baseline;
        if (baselineProgram != nullptr && baselineProgram[0] != '\0')
        {
            const std::string folder = gBundle + "/libraries-baseline";
            std::error_code error;
            fs::create_directory_symlink(gLibrariesBundle + "/Data", folder + "/Data", error);
            if (error)
            {
                fs::create_directories(folder, error);
                fs::create_directory_symlink(gLibrariesBundle + "/Data", folder + "/Data", error);
            }
            if (error || !PlaceProgram(baselineProgram, folder))
            {
                state.SkipWithError("the baseline program could not be placed beside the libraries' data");
                return;
            }
            baseline = folder + "/Vireo";
        }
        std::vector<std::string> floorArguments(1, gLibrariesBundle + "/Data/Managed");
        floorArguments.insert(floorArguments.end(), std::begin(kManagedFloorClasses), std::end(kManagedFloorClasses));
        std::vector<double> firstFrames, floors, eglFloors, managedFloors, baselines, pairedFloors, pairedBaselines;
        std::map<std::string, std::vector<double> > splits;
        for (auto _ : state)
        {
            const Run egl = PlayOnce(VIREO_STARTUP_FLOOR_PROGRAM);
            const Run managed = PlayOnce(VIREO_STARTUP_MANAGED_FLOOR_PROGRAM, floorArguments);
            const Run run = PlayOnce(player, {"-frame-times"});
            if (!run.ok)
            {
                state.SkipWithError("the player did not play the libraries' first frame and exit with status 0");
                return;
            }
            if (!egl.ok || !managed.ok)
            {
                state.SkipWithError("a floor program did not do its work and exit with status 0");
                return;
            }
            if (!baseline.empty())
            {
                const Run before = PlayOnce(baseline, {"-frame-times"});
                if (!before.ok)
                {
                    state.SkipWithError("the baseline program did not play the libraries' first frame");
                    return;
                }
                baselines.push_back(before.firstFrame);
                pairedBaselines.push_back(run.firstFrame / before.firstFrame);
            }
            state.SetIterationTime(run.firstFrame);
            firstFrames.push_back(run.firstFrame);
            eglFloors.push_back(egl.firstFrame);
            managedFloors.push_back(managed.firstFrame);
            floors.push_back(egl.firstFrame + managed.firstFrame);
            pairedFloors.push_back(run.firstFrame / (egl.firstFrame + managed.firstFrame));
            double phases = 0.0;
            for (const auto& part : ReadSplit(run.output))
            {
                splits[part.first].push_back(part.second);
                // The script caches are built on the loading thread inside the first level's time.
                if (part.first.find(" count") == std::string::npos && part.first.compare(0, 11, "first frame") != 0 &&
                    part.first != "script caches")
                    phases += part.second;
            }
            // The process, its libraries and the shell up to its launch; then what the engine's
            // phases leave out up to the "frame 1" line: the shell's launch of the engine, the
            // steps between the phases and the first frame up to its scripts' Update.
            splits["shell launch"].push_back(1000.0 * run.launched);
            splits["rest"].push_back(1000.0 * (run.firstFrame - run.launched) - phases);
        }
        gLibrariesFirstFrame = 1000.0 * Median(firstFrames);
        gLibrariesFloors = 1000.0 * Median(floors);
        gLibrariesEGLFloor = 1000.0 * Median(eglFloors);
        gLibrariesManagedFloor = 1000.0 * Median(managedFloors);
        gLibrariesBaseline = 1000.0 * Median(baselines);
        gLibrariesPairedFloors = Median(pairedFloors);
        gLibrariesPairedBaseline = Median(pairedBaselines);
        gLibrariesSplit.clear();
        for (const auto& part : splits)
            gLibrariesSplit[part.first] = Median(part.second);
        state.counters["first_frame_median_ms"] = gLibrariesFirstFrame;
        state.counters["floors_median_ms"] = gLibrariesFloors;
        state.counters["egl_floor_median_ms"] = gLibrariesEGLFloor;
        state.counters["managed_floor_median_ms"] = gLibrariesManagedFloor;
        if (!baselines.empty())
            state.counters["baseline_first_frame_median_ms"] = gLibrariesBaseline;
    }

    void PrintRatio(const char* label, double measured, double floor, double goal)
    {
        if (measured <= 0.0 || floor <= 0.0)
            return;
        const double value = measured / floor;
        if (goal <= 0.0)
            std::printf("%s: %.2fx\n", label, value);
        else
            std::printf("%s: %.2fx (goal %.2fx)%s\n", label, value, goal, value <= goal ? "" : "  ABOVE GOAL");
    }
}

BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char** argv)
{
    if (!MakeBundle() || !MakeLibrariesBundle())
    {
        std::fprintf(stderr, "StartupBenchmark: the bundle could not be made in '%s'\n", gBundle.c_str());
        return 1;
    }
    // VIREO_STARTUP_ITERATIONS: more rounds of the libraries' floors and players on a busy machine.
    const char* rounds = std::getenv("VIREO_STARTUP_ITERATIONS");
    const int iterations = rounds != nullptr && std::atoi(rounds) > 0 ? std::atoi(rounds) : 15;
    benchmark::RegisterBenchmark("BM_StartToFirstFrameWithLibraries", &BM_StartToFirstFrameWithLibraries)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(iterations);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Medians of the last repetition, player and floor alternating in each.
    std::printf("Start-up medians: first frame %.1f ms, exit %.1f ms; floor program %.1f ms, %.1f ms\n", gPlayerFirstFrame,
                gPlayerExit, gFloorFirstFrame, gFloorExit);
    PrintRatio("First frame against the floor program", gPlayerFirstFrame, gFloorFirstFrame, 1.25);
    PrintRatio("Exit against the floor program", gPlayerExit, gFloorExit, 0.0);
    if (gLibrariesFirstFrame > 0.0)
    {
        std::printf("With the game's libraries: first frame %.1f ms; floors %.1f ms (EGL %.1f ms + managed %.1f ms)\n",
                    gLibrariesFirstFrame, gLibrariesFloors, gLibrariesEGLFloor, gLibrariesManagedFloor);
        PrintRatio("First frame with the libraries against the floors", gLibrariesFirstFrame, gLibrariesFloors, 1.3);
        std::printf("Against the floors, median of the paired ratios: %.2fx\n", gLibrariesPairedFloors);
        if (gLibrariesBaseline > 0.0)
        {
            std::printf("Baseline program with the libraries: first frame %.1f ms\n", gLibrariesBaseline);
            PrintRatio("Baseline against the floors", gLibrariesBaseline, gLibrariesFloors, 0.0);
            PrintRatio("This build against the baseline", gLibrariesFirstFrame, gLibrariesBaseline, 0.0);
            std::printf("This build against the baseline, median of the paired ratios: %.2fx\n", gLibrariesPairedBaseline);
        }
        if (!gLibrariesSplit.empty())
        {
            std::printf("Split of the start (medians, ms):");
            for (const char* part : {"shell launch", "managed runtime", "assemblies", "mainData", "graphics", "shader loads",
                                     "shader compiles", "first level", "script caches", "rest", "first frame"})
            {
                std::map<std::string, double>::const_iterator found = gLibrariesSplit.find(part);
                if (found != gLibrariesSplit.end())
                    std::printf(" %s%s %.1f;", part, std::strcmp(part, "script caches") == 0 ? " (in the first level)" : "",
                                found->second);
            }
            std::map<std::string, double>::const_iterator compiles = gLibrariesSplit.find("shader compiles count");
            if (compiles != gLibrariesSplit.end())
                std::printf(" %.0f programs compiled before the first frame", compiles->second);
            std::printf("\n");
        }
    }
    std::fflush(stdout);
    std::error_code error;
    fs::remove_all(gBundle, error);
    return 0;
}
