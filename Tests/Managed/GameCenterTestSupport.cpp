// The managed tests' game service: a local service over a fresh folder with a fixed cast, and
// a frame that lets it answer, then runs the player loop's dispatch.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include "Platform/GameKit/LocalGameService.h"
#include "PlatformDependent/iOSPlayer/GameCenterEntryPoints.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Scripting/ScriptingStrings.h"

namespace
{
    LocalGameService* gService = nullptr;
    int gServiceCount = 0;

    // The scores text is written as the service's "scores.txt" before it starts.
    void Native_StartGameService(ScriptingBool accepted, ScriptingString* scores)
    {
        const char* home = std::getenv("HOME");
        const std::string folder = std::string(home != nullptr ? home : ".") + "/GameService" + std::to_string(++gServiceCount);
        LocalGameServiceSetup setup;
        setup.dataFolder = folder;
        setup.authenticationAccepted = accepted != 0;
        setup.localPlayer = {"Me", "G:100"};
        setup.players = {{"Ann", "G:1"}, {"Bob", "G:2", false}, {"Stranger", "G:9"}};
        setup.friendIDs = {"G:1", "G:2"};
        setup.descriptions = {{"ach.a", "A", "got A", "get A", false, 10}, {"ach.b", "B", "got B", "get B", true, 20}};
        setup.clock = [] { return int64_t(1700000000); };
        const std::string text = ScriptingStringToStdString(scores);
        std::error_code ignored;
        std::filesystem::create_directories(folder, ignored);
        if (!text.empty())
            std::ofstream(folder + "/scores.txt") << text;
        gService = new LocalGameService(setup);
        InstallGameCenterService(std::unique_ptr<LocalGameService>(gService));
    }

    void Native_GameServiceFrame()
    {
        if (gService != nullptr && !gService->WaitUntilIdle(10.0))
            std::fprintf(stderr, "The test game service did not answer in time\n");
        DispatchGameCenterCallback();
    }
}

void RegisterGameCenterTestInternalCalls()
{
    mono_add_internal_call("VireoEngineTests.GameService::Start", reinterpret_cast<const void*>(&Native_StartGameService));
    mono_add_internal_call("VireoEngineTests.GameService::Frame", reinterpret_cast<const void*>(&Native_GameServiceFrame));
}
