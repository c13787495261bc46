// Start to first frame of the player program, as a whole process: a bundle of the build's
// program, the engine and sample assemblies and a one-level Data folder whose only script
// logs its first frame and quits in it, played headless from the spawn to the exit.
//
// Reports the mean time to the "frame 1" line on the program's output (first_frame_ms), to
// the exit (exit_ms, the benchmark's own time). On a shared machine the
// spread says more than the mean: the median, fastest and slowest first frame of the runs
// come too (first_frame_median_ms, first_frame_min_ms, first_frame_max_ms).
//
// The floor is StartupFloor, built beside this program: it only opens the same surfaceless
// EGL display, makes an OpenGL ES 2.0 context current, prints the same line and exits, which
// no headless start of the player can do without. Each iteration spawns it and the player in
// turn, timed the same way, so the closing ratios (medians) hold while the machine's speed
// drifts.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <filesystem>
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

extern char** environ;

namespace
{
    namespace fs = std::filesystem;

    const char* const kSampleAssembly = "VireoSample.dll";

    std::string gBundle;
    std::string gHome;
    // Medians of the last run of the benchmark, for the closing lines (milliseconds).
    double gPlayerFirstFrame = 0.0;
    double gPlayerExit = 0.0;
    double gFloorFirstFrame = 0.0;
    double gFloorExit = 0.0;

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
        // VIREO_STARTUP_PROGRAM times another build's program on the same bundle (before and
        // after a change, in one sitting).
        const char* chosen = std::getenv("VIREO_STARTUP_PROGRAM");
        const std::string program = chosen != nullptr && chosen[0] != '\0' ? chosen : VIREO_PLAYER_PROGRAM;
        fs::create_hard_link(program, gBundle + "/Vireo", error);
        if (error)
        {
            error.clear();
            fs::copy_file(program, gBundle + "/Vireo", error);
        }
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
    Run PlayOnce(const std::string& path)
    {
        Run run = {0.0, 0.0, false};
        std::vector<std::string> environment;
        for (char** e = environ; *e != nullptr; ++e)
        {
            const std::string entry = *e;
            bool dropped = false;
            for (const char* name : {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=", "HOME=", "XDG_DATA_HOME=",
                                     "XDG_CONFIG_HOME=", "XDG_CACHE_HOME="})
                dropped = dropped || entry.compare(0, std::strlen(name), name) == 0;
            if (!dropped)
                environment.push_back(entry);
        }
        for (const char* name : {"HOME=", "XDG_DATA_HOME=", "XDG_CONFIG_HOME=", "XDG_CACHE_HOME="})
            environment.push_back(name + gHome);
        std::vector<char*> envp;
        for (std::string& entry : environment)
            envp.push_back(&entry[0]);
        envp.push_back(nullptr);
        std::string program = path;
        char* argv[] = {&program[0], nullptr};

        int out[2];
        if (pipe(out) != 0)
            return run;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const auto start = std::chrono::steady_clock::now();
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        if (spawned != 0)
        {
            close(out[0]);
            return run;
        }

        std::string text;
        bool seen = false;
        char buffer[4096];
        for (;;)
        {
            const ssize_t got = read(out[0], buffer, sizeof buffer);
            if (got <= 0)
                break;
            text.append(buffer, size_t(got));
            if (!seen && text.find("\nframe 1\n") != std::string::npos)
            {
                seen = true;
                run.firstFrame = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            }
        }
        close(out[0]);
        int status = 0;
        const bool exited = waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        run.exit = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        run.ok = exited && seen;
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
    if (!MakeBundle())
    {
        std::fprintf(stderr, "StartupBenchmark: the bundle could not be made in '%s'\n", gBundle.c_str());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Medians of the last repetition, player and floor alternating in each.
    std::printf("Start-up medians: first frame %.1f ms, exit %.1f ms; floor program %.1f ms, %.1f ms\n", gPlayerFirstFrame,
                gPlayerExit, gFloorFirstFrame, gFloorExit);
    PrintRatio("First frame against the floor program", gPlayerFirstFrame, gFloorFirstFrame, 1.25);
    PrintRatio("Exit against the floor program", gPlayerExit, gFloorExit, 0.0);
    std::fflush(stdout);
    std::error_code error;
    fs::remove_all(gBundle, error);
    return 0;
}
