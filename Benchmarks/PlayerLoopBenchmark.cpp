// The cost of one player-loop frame of an empty level: the engine started through the shell
// entry points on a Data folder holding only the global managers, the clock advancing 1/60 s
// per frame. The Data folder is written by this program itself in a child process (the data
// builder and the player cannot share one process's class registry).
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include "Runtime/PlayerLoop/LibEntryPoint.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/PlayerLoop/Player.h"
#include "Runtime/Threads/ThreadId.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Tools/DataBuilder/DataBuilderEngine.h"
#include "Tools/DataBuilder/DataFolderBuilder.h"
#include "Runtime/Utilities/ShellServices.h"

namespace
{
    double gClock = 100.0;
    double ReadClock() { return gClock; }

    int WriteEmptyData(const std::string& dataFolder)
    {
        SetMainThreadID(GetCurrentThreadID());
        GetMemoryManager().ThreadInitialize();
        ExecuteRuntimeInitializations();
        InitializeDataBuilderEngine();
        DataFolderBuilder builder;
        builder.CreateGlobalManagers();
        return builder.Write(dataFolder) ? 0 : 1;
    }

    void BM_PlayerLoopEmptyLevel(benchmark::State& state)
    {
        for (auto _ : state)
        {
            gClock += 1.0 / 60.0;
            PlayerLoop(false, true);
        }
    }
}

BENCHMARK(BM_PlayerLoopEmptyLevel)->Unit(benchmark::kMicrosecond);

// The benchmark plays the shell: a GL context of API 2 and nothing presented.
static bool CreateMainGLContext(void** window, int* width, int* height, int* api)
{
    *window = nullptr;
    *width = 640;
    *height = 960;
    *api = 2;
    return true;
}

int main(int argc, char** argv)
{
    ShellServices shell = NullShellServices();
    shell.createMainGLContext = &CreateMainGLContext;
    SetShellServices(&shell);
    if (argc == 3 && std::strcmp(argv[1], "--write-data") == 0)
        return WriteEmptyData(argv[2]);

    char pattern[] = "/tmp/vireo-playerloop-XXXXXX";
    const char* folder = mkdtemp(pattern);
    if (folder == nullptr)
        return 1;
    const std::string bundle = folder;
    const std::string data = bundle + "/Data";
    const pid_t child = fork();
    if (child == 0)
    {
        execl(argv[0], argv[0], "--write-data", data.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    {
        std::fprintf(stderr, "PlayerLoopBenchmark: writing the Data folder failed\n");
        return 1;
    }

    const char* processArguments[] = {argv[0]};
    PreInitializePlayer(1, processArguments);
    TimeManager::SetClock(&ReadClock);
    StartEngine(bundle.c_str());
    LoadFirstLevelAndMarkReady();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ShutdownPlayer();
    DeleteFileOrDirectory(bundle);
    return 0;
}
