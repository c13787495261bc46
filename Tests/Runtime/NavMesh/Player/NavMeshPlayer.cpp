// The shell of the navigation levels' player runs: it writes a level with the data builder and
// plays it through the shell-to-engine entry points on a 60 Hz driven clock, sending the level's
// agents to their goals between frames with NavMeshAgent::SetDestination and printing every
// agent's transform after each frame.
//
//   NavMeshPlayer write-data <bundle> walled|terrain
//   NavMeshPlayer run <bundle> [--frames N] [--send-at F walker|crowd|climber] [--pause-at F]
//
// Lines: "adopted <polygon tiles>" once the level is in, "sent <agent> <0|1>", and per frame
// "at <frame> <agent> <x> <y> <z>"; the run ends with "done".
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sched.h>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/NavMesh/NavMeshAgent.h"
#include "Runtime/NavMesh/NavMeshManager.h"
#include "Runtime/PlayerLoop/LibEntryPoint.h"
#include "Runtime/PlayerLoop/MonoPlayerHooks.h"
#include "Runtime/PlayerLoop/Player.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Threads/ThreadId.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Utilities/ShellServices.h"
#include "Runtime/Utilities/Word.h"
#include "Tools/DataBuilder/DataBuilderEngine.h"
#include "Tools/DataBuilder/DataFolderBuilder.h"
#include "Tools/DataBuilder/NavMeshLevel.h"

namespace
{
    // Engine time in seconds. Only the frame loop moves it, so a run does not depend on how fast
    // the machine is.
    double gClock = 1000.0;
    double ReadDriverClock() { return gClock; }
    // Ignores the duration, since driven time would not pass during a sleep; yielding gives other
    // threads a chance to run while the engine waits.
    void YieldInsteadOfSleeping(double) { sched_yield(); }

    // Builds the chosen level and writes it to the bundle's Data folder. The thread id, the memory
    // manager and the runtime initialisation come before the builder engine and the builder.
    int WriteData(const char* bundle, const std::string& kind)
    {
        const std::string dataFolder = AppendPathName(bundle, "Data");
        SetMainThreadID(GetCurrentThreadID());
        GetMemoryManager().ThreadInitialize();
        ExecuteRuntimeInitializations();
        InitializeDataBuilderEngine();
        DataFolderBuilder builder;
        // The results are not used; each slot is asked for once so that the builder has handled
        // every global manager before the level is added.
        for (int slot = 0; slot < ManagerContext::kGlobalManagerCount; ++slot)
            builder.GetGlobalManager(slot);
        if (Object* settings = builder.GetGlobalManager(ManagerContext::kBuildSettings))
            static_cast<BuildSettings*>(settings)->levels.assign(1, "Assets/Navigation.scene");
        // Stays false for an unknown level name, so nothing is written and the exit code is 1.
        bool ok = false;
        if (kind == "walled")
            ok = AddNavMeshWalledLevel(builder);
        else if (kind == "terrain")
            ok = AddNavMeshTerrainLevel(builder);
        ok = ok && builder.Write(dataFolder);
        return ok ? 0 : 1;
    }

    // Looks the agents up afresh at each call, so no object pointers are kept from one frame to
    // the next. Agents without a game object are left out.
    std::vector<GameObject*> Agents()
    {
        std::vector<Object*> objects;
        Object::FindObjectsOfType(ClassID_NavMeshAgent, &objects, false);
        std::vector<GameObject*> found;
        for (Object* object : objects)
            if (GameObject* go = static_cast<NavMeshAgent*>(object)->GetGameObjectPtr())
                found.push_back(go);
        return found;
    }

    // Searches only objects that carry an agent; with equal names the first one found is returned.
    GameObject* Find(const std::string& name)
    {
        for (GameObject* go : Agents())
            if (name == go->GetName())
                return go;
        return nullptr;
    }

    // Prints 0 both when no agent has the name and when the agent refuses the goal, so a run's
    // output has a line for each attempt.
    void Send(const std::string& name, const float* goal)
    {
        GameObject* go = Find(name);
        NavMeshAgent* agent = go != nullptr ? go->QueryComponent<NavMeshAgent>() : nullptr;
        const bool sent = agent != nullptr && agent->SetDestination(Vector3f(goal[0], goal[1], goal[2]));
        std::printf("sent %s %d\n", name.c_str(), sent ? 1 : 0);
    }

    // An unknown group sends nobody and prints nothing. The crowd is numbered from 0 and is one
    // smaller than the level's agent count.
    void SendGroup(const std::string& group)
    {
        if (group == "walker")
            Send("Walker", kNavLevelWalkerGoal);
        else if (group == "climber")
            Send("Climber", kNavTerrainClimberGoal);
        else if (group == "crowd")
            for (int i = 0; i < kNavLevelAgentCount - 1; ++i)
            {
                float goal[3];
                NavLevelCrowdGoal(i, goal);
                Send("Crowd " + std::to_string(i), goal);
            }
    }

    // Returns 2 for an option it does not know, before any of the engine has been started.
    int Run(int argc, char** argv)
    {
        // Frames count from 0, so -1 never matches and leaves the send and the pause switched off.
        // The default of 600 frames is ten seconds at 60 Hz.
        int frames = 600, sendAt = -1, pauseAt = -1;
        std::string group;
        for (int i = 3; i + 1 < argc; i += 2)
        {
            const std::string option = argv[i];
            if (option == "--frames")
                frames = std::atoi(argv[i + 1]);
            else if (option == "--pause-at")
                pauseAt = std::atoi(argv[i + 1]);
            else if (option == "--send-at" && i + 2 < argc)
            {
                // This option takes two values, hence the extra step: with "--send-at 30 crowd" at
                // index 3, i becomes 4 here and 6 after the loop's own step.
                sendAt = std::atoi(argv[i + 1]);
                group = argv[i + 2];
                ++i;
            }
            else
                return 2;
        }
        // The engine is given only the program name; the options are for this loop alone.
        const char* processArguments[] = {argv[0]};
        PreInitializePlayer(1, processArguments);
        InstallMonoPlayerHooks();
        // The clock and both sleep functions are replaced before the engine starts, so that
        // start-up and the first level load already use them.
        TimeManager::SetClock(&ReadDriverClock);
        PreloadManager::SetSleepFunction(&YieldInsteadOfSleeping);
        PersistentManager::SetIntegrationWaitSleep(&YieldInsteadOfSleeping);
        StartEngine(argv[2]);
        LoadFirstLevelAndMarkReady();
        NavMeshManager* manager = GetNavMeshManager();
        const NavTileSet* tiles = manager != nullptr ? manager->GetTileSet() : nullptr;
        // A missing manager and a missing tile set both show up as 0 tiles.
        std::printf("adopted %d\n", tiles != nullptr ? tiles->GetTileCount() : 0);
        for (int frame = 0; frame < frames; ++frame)
        {
            // Time moves before the frame runs, so each frame sees a step of 1/60 second. A pause
            // or a send also takes place ahead of the frame it is set for; if both fall on one
            // frame, the pause comes first.
            gClock += 1.0 / 60.0;
            if (frame == pauseAt)
                PausePlayer(true);
            if (frame == sendAt)
                SendGroup(group);
            RunPlayerFrame();
            for (GameObject* go : Agents())
            {
                const Vector3f p = go->QueryComponent<Transform>()->GetPosition();
                std::printf("at %d %s %.4f %.4f %.4f\n", frame, go->GetName(), p.x, p.y, p.z);
            }
        }
        // Comes before the last line is printed, so "done" also tells that the shutdown returned.
        ShutdownPlayer();
        std::printf("done\n");
        return 0;
    }
}

// Reports success without creating a context: the window is null and the render size is fixed at
// 320 × 480.
static bool CreateMainGLContext(void** window, int* renderWidth, int* renderHeight, int* api)
{
    *window = nullptr;
    *renderWidth = 320;
    *renderHeight = 480;
    *api = 2;
    return true;
}

static bool OnGfxDeviceCreated(int, int)
{
    return true;
}

int main(int argc, char** argv)
{
    // Starts from the null services and replaces two of them. The table lives in main's own frame,
    // so the pointer handed over stays valid while either command runs.
    ShellServices services = NullShellServices();
    services.createMainGLContext = &CreateMainGLContext;
    services.onGfxDeviceCreated = &OnGfxDeviceCreated;
    SetShellServices(&services);
    // Needs both the bundle and the level name; with fewer words the call falls through to the
    // usage text and exit code 2.
    if (argc >= 4 && std::strcmp(argv[1], "write-data") == 0)
        return WriteData(argv[2], argv[3]);
    if (argc >= 3 && std::strcmp(argv[1], "run") == 0)
        return Run(argc, argv);
    std::fprintf(stderr, "usage: NavMeshPlayer write-data <bundle> walled|terrain | run <bundle> [options]\n");
    return 2;
}
