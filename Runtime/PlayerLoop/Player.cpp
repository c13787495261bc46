/*
 * Takes the player through its life: start-up in steps, one PlayerLoop call per frame, pausing,
 * level switches and quitting. Start-up goes from PlayerPreInitialize through engine and graphics
 * initialisation to PlayerLoadFirstLevel, each step building on the one before. A frame updates
 * time and input, runs the fixed steps, behaviours, animation and particles, then renders and
 * tidies up. Level loads pass through ResolveLevelFiles, which picks the files, and
 * SwitchToLoadedLevel, which swaps the objects. The pause state, presentation flags, frame count
 * and loaded level are globals shared by these functions.
 */
#include "Runtime/PlayerLoop/Player.h"

#include <cmath>
#include <cstdlib>
#include <set>
#include <vector>
#include "PlatformDependent/CommonWebPlugin/WebStreamEntryPoints.h"
#include "PlatformDependent/iOSPlayer/GameCenterEntryPoints.h"
#include "PlatformDependent/iOSPlayer/HardwareStatsEntryPoints.h"
#include "Runtime/PlayerLoop/LibEntryPoint.h"
#include "PlatformDependent/iOSPlayer/PlayerPrefs.h"
#include "PlatformDependent/iOSPlayer/ScriptMessageQueue.h"
#include "PlatformDependent/iOSPlayer/iPhoneInput.h"
#include "Runtime/Animation/AnimationEntryPoints.h"
#include "Runtime/Animator/AnimatorEntryPoints.h"
#include "Runtime/Audio/AudioEntryPoints.h"
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Camera/CameraEntryPoints.h"
#include "Runtime/PlayerLoop/GfxDeviceEntryPoints.h"
#include "Runtime/Filters/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/GraphicsEntryPoints.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/IMGUI/GUIEntryPoints.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/ColorConversions.h"
#include "Runtime/Memory/MemoryManager.h"
#include "PlatformDependent/iOSPlayer/iPhoneWWW.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/DontDestroyOnLoad.h"
#include "Runtime/PlayerLoop/EngineSetup.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/PlayerLoop/FrameTimeReport.h"
#include "Runtime/PlayerLoop/LevelLoading.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/PreloadLevelOperation.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Mono/DelayedCallManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/NavMesh/NavMeshEntryPoints.h"
#include "Runtime/Particles/ParticleEntryPoints.h"
#include "Runtime/Serialize/LoadAwakeQueue.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedStateUtility.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Threads/ThreadId.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/Utilities/dynamic_array.h"
#include "Runtime/Utilities/ShellServices.h"
#include "Runtime/Utilities/StartupTimes.h"
#include "Runtime/Network/NetworkManagerInterface.h"
#include "Runtime/Physics/PhysicsManagerInterface.h"
#include "Runtime/BaseClasses/ScriptingBackend.h"

namespace
{
    const char* const kMainDataFile = "mainData";
    const char* const kStreamedLevelPrefix = "BuildPlayer-";

    // True between PlayerPreInitialize and PlayerStaticCleanup; makes a repeated call of either
    // return at once.
    bool gPreInitialized = false;
    int gPlayerPauseState = kPlayerRunning;
    bool gInPlayerLoop = false;
    bool gPresentedOnce = false;
    // Set once PlayerRender has drawn a frame and cleared when it is presented; tells the next
    // PlayerLoop whether a picture is still waiting.
    bool gPresentPending = false;
    int gTargetFrameRate = -1;
    int gFrameCount = 0;
    PlayerLoopStepWatcher gStepWatcher = nullptr;

    // Which level is current. An index of 0 or more refers to the build settings' list; -1 with
    // loadedByName set means a streamed level known by its name; -1 without it means no level yet.
    struct LoadedLevelState
    {
        LoadedLevelState() : loadedLevel(-1), loadedByName(false) {}

        int loadedLevel;
        bool loadedByName;
        std::string loadedLevelName;
        // Bridges the time between ResolveLevelFiles accepting a streamed name and
        // SwitchToLoadedLevel making it current, while loadedLevelName still answers for the old
        // level.
        std::string pendingLevelName;
    };

    // Built on first use, so it is ready whatever the order of static initialisation.
    LoadedLevelState& GetLoadedLevelState()
    {
        static LoadedLevelState* state = new LoadedLevelState();
        return *state;
    }

    void RunDelayedCalls(int modeMask)
    {
        // Through the manager table and the class's virtual Update: the scripting library
        // that defines the manager links the player, not the other way round.
        if (DelayedCallManager* calls = static_cast<DelayedCallManager*>(GetManagerFromTable(ManagerContext::kDelayedCallManager)))
            calls->Update(modeMask);
    }

    inline void EnterStep(int step)
    {
        if (gStepWatcher != nullptr)
            gStepWatcher(step);
    }

    // The cast is unchecked: the slot must hold a T. An empty slot gives null, which callers test.
    template<class T> T* GetManagerOfSlot(int slot)
    {
        return static_cast<T*>(GetManagerFromTable(slot));
    }

    // Indexed by step number, so the order must match the step constants. Too many names fail to
    // compile, but a missing one shifts the rest and leaves a null entry at the end.
    const char* const kStepNames[kPlayerLoopStepCount] = {
        "ProceduralTextures", "CursorInsideWindow", "PresentPreviousFrame", "ResetFrameStats",
        "TimeUpdate", "WebStreams", "PreloadManager", "RendererVisibility", "RenderTexturePool",
        "TextMeshGarbage", "ProcessInput", "DelayedCallsStartOfFrame", "PhysicsZeroTime",
        "FixedResetInterpolations", "FixedAudio", "FixedBehaviours", "FixedAnimatorPass1",
        "FixedAnimation", "FixedPhysics", "FixedAnimatorPass2", "FixedDelayedCalls",
        "PhysicsInterpolate", "GUIInput", "SendMouseEvents", "NavMesh", "BehaviourUpdate",
        "DelayedCallsUpdate", "AnimatorPass1", "Animation", "AnimatorPass2", "Network",
        "ParticlesBegin", "LateBehaviourUpdate", "DelayedCallsLateUpdate", "Audio",
        "ParticleEmitters", "PhysicsSecondaryScenes", "ParticlesEnd", "SkinnedMeshes",
        "ScriptMessages", "UpdateManager", "Render", "DelayedCallsEndOfFrame",
        "RemoveIntermediateRenderers", "ScreenManager", "InputEndFrame", "ResetInputAxes",
        "MemoryMaintenance", "GameCenter", "ResetFrameStatsAfterFrame"};

    void SendToAllActiveGameObjects(const EngineMessage& message, MessageData& data)
    {
        if (GetMessageTablePtr() != nullptr)
            SendMessageToAllActiveGameObjects(message, data);
    }

    // The level's name must stay one file name inside the data folder: a separator would
    // reach into (or, with "..", out of) other folders. A backslash is refused too, being the
    // separator where names may have been written.
    bool IsStreamedLevelName(const std::string& name)
    {
        return name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
               name.find('\0') == std::string::npos;
    }
}

// ---------------------------------------------------------------------------------------------
// Start-up and shut-down

void PlayerPreInitialize()
{
    if (gPreInitialized)
        return;
    // The thread's identity and the memory manager's thread state come first, so the registered
    // initialisers run with both in place.
    SetMainThreadID(GetCurrentThreadID());
    gPreInitialized = true;
    GetMemoryManager().ThreadInitialize();
    ExecuteRuntimeInitializations();
    std::atexit(PlayerStaticCleanup);
}

// Undoes PlayerPreInitialize, called directly or by std::exit through atexit; whichever comes
// second finds the flag cleared and returns.
void PlayerStaticCleanup()
{
    if (!gPreInitialized)
        return;
    gPreInitialized = false;
    // The player quits with std::exit from inside a frame, so nothing else stops the sensors'
    // threads (nor the assemblies' read, when no reload took it) before the heaps they
    // allocate from go.
    GetShellServices().stopMotionSensors();
    FinishScriptAssemblyPrefetch();
    ExecuteRuntimeCleanups();
    SetBaseFolder(std::string());
    GetMemoryManager().ThreadCleanup();
}

void RegisterBuiltinResourceFiles(const std::string& bundlePath)
{
    PersistentManager& pm = GetPersistentManager();
    pm.SetPathRemap("library/vireo default resources", AppendPathName(bundlePath, "Data/vireo default resources"));
    const std::string extra = "Resources/vireo_builtin_extra";
    std::string lowerCaseExtra = extra;
    // Only A to Z change, whatever the locale. The key becomes resources/vireo_builtin_extra while
    // the target keeps its capital R, which matters on a case-sensitive file system.
    for (char& c : lowerCaseExtra)
        c = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    pm.SetPathRemap(lowerCaseExtra, extra);
}

bool PlayerInitEngineNoGraphics(const std::string& dataFolder, const std::string& bundlePath)
{
    // Checked before anything is created, with the full path because the base folder is not set
    // yet.
    if (!IsFileCreated(AppendPathName(dataFolder, kMainDataFile)))
    {
        PrintConsole("No mainData file was found, quitting player!\n");
        return false;
    }
    if (GetPersistentManagerPtr() == nullptr)
        InitPathNamePersistentManager();
    SetBaseFolder(dataFolder);
    RegisterBuiltinResourceFiles(bundlePath);

    // Scripts' downloads go over the platform's URL connections.
    InstallURLConnectionDownloads();
    static const PlayerLevelLoaders kLevelLoaders = {&SwitchToLoadedLevel, &LoadLevelObjectsAdditive, &LoadFirstLevelObjects};
    SetPlayerLevelLoaders(&kLevelLoaders);
    if (!InitializeEngine())
    {
        PrintConsole("PlayerInitEngineNoGraphics: InitializeEngine failed\n");
        return false;
    }
    StartupPhaseScope timed(kStartupMainData);
    const std::string error = PlayerPreloadGlobalManagers(kMainDataFile);
    if (!error.empty())
    {
        PrintConsole("PlayerInitEngineNoGraphics settings: %s\n", error.c_str());
        return false;
    }
    return true;
}

bool PlayerInitEngineGraphics()
{
    {
        // The inner block ends this timing before the main data phase starts, so the two phases do
        // not overlap.
        StartupPhaseScope timed(kStartupGraphics);
        if (!InitializeEngineGraphics())
        {
            PrintConsole("PlayerInitEngineGraphics: InitializeEngineGraphics failed\n");
            return false;
        }
    }
    sendHardwareStats();
    StartupPhaseScope timed(kStartupMainData);
    const std::string error = PlayerLoadGlobalManagers(kMainDataFile);
    if (!error.empty())
    {
        PrintConsole("PlayerInitEngineGraphics: %s\n", error.c_str());
        return false;
    }
    return true;
}

void PlayerLoadFirstLevel()
{
    ResetLoadedLevelState(0);
    LoadAwakeQueue queue(kMemSerialization);
    RebuildManagerTable(queue);
    PreloadManager& preload = GetPreloadManager();
    AsyncOperation* operation = preload.LoadLevelAsync(kMainDataFile, "sharedassets0.assets", 0,
                                                       PreloadLevelOperation::kLoadFirstLevel, true);
    // The level switch happens in here, on this thread.
    preload.WaitForAllOperations();
    // The wait above has finished the operation, so this gives back just the caller's reference;
    // the pointer must not be used afterwards.
    if (operation != nullptr)
        operation->Release();
    if (TimeManager* time = GetManagerOfSlot<TimeManager>(ManagerContext::kTimeManager))
        time->ResetTime();
}

// ---------------------------------------------------------------------------------------------
// The frame

int PlayerLoop(bool noGraphics, bool performRendering)
{
    // A nested call, say from a script callback that pumps events, leaves the running frame alone.
    // It returns 1 like a finished frame, and the flag stays set for the outer call.
    if (gInPlayerLoop)
    {
        ErrorString("PlayerLoop called recursively!");
        return 1;
    }
    gInPlayerLoop = true;

    EnterStep(kStepProceduralTextures);
    {
        // Time-driven procedural materials follow the game time of the previous frame.
        TimeManager* time = GetManagerOfSlot<TimeManager>(ManagerContext::kTimeManager);
        GetGraphicsModule().UpdateProceduralTextureQueue(time != nullptr ? float(time->GetFrameTime().currentTime) : 0.0f);
    }

    if (!noGraphics)
    {
        EnterStep(kStepCursorInsideWindow);
        UpdateCursorInsideWindow();
    }

    // Decides where presenting goes. Within the frame, the picture goes out after rendering and
    // the statistics reset at the end. Otherwise the picture waits for the next PlayerLoop and
    // goes out here, before the statistics reset.
    const bool presentsWithinFrame = GfxDevicePresentsWithinFrame();
    if (!presentsWithinFrame)
    {
        if (!noGraphics && gPresentPending)
        {
            EnterStep(kStepPresentPreviousFrame);
            PlayerPresentFrame();
        }
        EnterStep(kStepResetFrameStats);
        GfxDeviceResetFrameStats();
    }

    TimeManager* time = GetManagerOfSlot<TimeManager>(ManagerContext::kTimeManager);
    InputManager* input = GetManagerOfSlot<InputManager>(ManagerContext::kInputManager);
    EnterStep(kStepTimeUpdate);
    if (time != nullptr)
        time->Update();

    EnterStep(kStepWebStreams);
    // Requests advance every frame, also those no script asks about (the hardware report).
    PollURLConnections();
    UpdateWebStreams();
    EnterStep(kStepPreloadManager);
    GetPreloadManager().UpdatePreloading();

    if (performRendering)
    {
        EnterStep(kStepRendererVisibility);
        GetCameraModule().RendererSceneUpdateVisibilityStates();
    }
    EnterStep(kStepRenderTexturePool);
    GetGraphicsModule().AgeTempRenderTexturePool();
    EnterStep(kStepTextMeshGarbage);
    TextMeshGeneratorGarbageCollect();
    EnterStep(kStepProcessInput);
    if (input != nullptr)
        input->ProcessInput();
    EnterStep(kStepDelayedCallsStartOfFrame);
    RunDelayedCalls(DelayedCallManager::kRunStartupFrame);

    IPhysicsManager* physics = GetPhysicsManagerInterface();
    // A threshold rather than a test for zero: a scale of 0.0000005 counts as stopped, 0.00001
    // does not.
    if (time != nullptr && std::fabs(time->GetTimeScale()) < 0.000001f)
    {
        EnterStep(kStepPhysicsZeroTime);
        if (physics != nullptr)
            physics->SimulateZeroTime();
    }

    // Resetting interpolation belongs before the first fixed step of a frame. With three steps due
    // it happens once; with none due it does not happen, and Interpolate below carries on from the
    // earlier steps.
    bool firstFixedPass = true;
    while (time != nullptr && time->StepFixedTime())
    {
        if (firstFixedPass)
        {
            EnterStep(kStepFixedResetInterpolations);
            if (physics != nullptr)
                physics->ResetInterpolations();
            firstFixedPass = false;
        }
        EnterStep(kStepFixedAudio);
        AudioManagerFixedUpdate();
        EnterStep(kStepFixedBehaviours);
        if (BehaviourManagersExist())
            GetFixedBehaviourManager().Update();
        // Animators run in two passes around legacy animation and physics, so the second pass
        // comes after the simulation. The manager is fetched again for it rather than held across
        // those steps.
        if (AnimatorManager* animators = GetAnimatorManager())
        {
            EnterStep(kStepFixedAnimatorPass1);
            animators->FixedUpdatePass1();
        }
        EnterStep(kStepFixedAnimation);
        AnimationManagerUpdate();
        EnterStep(kStepFixedPhysics);
        if (physics != nullptr)
            physics->FixedUpdate();
        if (AnimatorManager* animators = GetAnimatorManager())
        {
            EnterStep(kStepFixedAnimatorPass2);
            animators->FixedUpdatePass2();
        }
        EnterStep(kStepFixedDelayedCalls);
        RunDelayedCalls(DelayedCallManager::kRunFixedFrameRate);
    }

    EnterStep(kStepPhysicsInterpolate);
    if (physics != nullptr)
        physics->Interpolate();

    const bool hadTextFieldFocus = input != nullptr && input->GetTextFieldInput();
    EnterStep(kStepGUIInput);
    GUIManagerProcessInputEvents();

    BuildSettings* buildSettings = GetBuildSettingsIfLoaded();
    if (buildSettings != nullptr && buildSettings->usesOnMouseEvents)
    {
        EnterStep(kStepSendMouseEvents);
        // Must follow the GUI's event processing, whose result is the first argument: whether its
        // last event used the mouse.
        const int arguments[2] = {GUIManagerDidLastEventUseMouse() ? 1 : 0, 1};
        GetScriptingBackend().InvokeStaticMethod("VireoEngine.SendMouseEvents::DoSendMouseEvents", arguments, 2);
    }

    if (INavMeshManager* navigation = GetNavMeshManagerInterface())
    {
        EnterStep(kStepNavMesh);
        GetNavMeshModule().NavMeshManagerUpdate(*navigation);
    }

    EnterStep(kStepBehaviourUpdate);
    if (BehaviourManagersExist())
        GetBehaviourManager().Update();
    EnterStep(kStepDelayedCallsUpdate);
    RunDelayedCalls(DelayedCallManager::kRunDynamicFrameRate);

    if (AnimatorManager* animators = GetAnimatorManager())
    {
        EnterStep(kStepAnimatorPass1);
        animators->UpdatePass1();
    }
    EnterStep(kStepAnimation);
    AnimationManagerUpdate();
    if (AnimatorManager* animators = GetAnimatorManager())
    {
        EnterStep(kStepAnimatorPass2);
        animators->UpdatePass2();
    }
    EnterStep(kStepNetwork);
    if (INetworkManager* network = GetNetworkManagerInterface())
        network->NetworkUpdate();
    if (INetworkManager* masterServer = GetMasterServerInterface())
        masterServer->NetworkUpdate();

    // Opens the particle update that ParticleSystemEndUpdateAll closes further down. Late
    // behaviours, audio and emitters run in between, and a return added there would leave the
    // update open.
    EnterStep(kStepParticlesBegin);
    GetParticlesModule().ParticleSystemBeginUpdateAll();
    EnterStep(kStepLateBehaviourUpdate);
    if (BehaviourManagersExist())
        GetLateBehaviourManager().Update();
    EnterStep(kStepDelayedCallsLateUpdate);
    RunDelayedCalls(DelayedCallManager::kRunDynamicFrameRate);
    EnterStep(kStepAudio);
    AudioManagerUpdate();
    EnterStep(kStepParticleEmitters);
    GetParticlesModule().ParticleEmitterUpdateAll();

    if (performRendering && GfxDeviceIsValidState())
    {
        EnterStep(kStepPhysicsSecondaryScenes);
        if (physics != nullptr)
            physics->SimulateSecondaryScenes();
        // The cloth step's skinning: renderers whose cloth simulates skin into their own
        // buffers, which go to the device after the simulation. No component makes cloth, so
        // the list stays empty.
        std::vector<SkinnedMeshRenderer*> clothSkinned;
        // The pass number splits the work: pass 0 here collects into the list for the upload, pass
        // 1 after the particles takes no list.
        SkinnedMeshRenderer::UpdateAllSkinnedMeshes(0, &clothSkinned);
        SkinnedMeshRenderer::UploadSkinnedBuffers(clothSkinned);
    }
    EnterStep(kStepParticlesEnd);
    GetParticlesModule().ParticleSystemEndUpdateAll();
    GetCameraModule().FinishParticleUpdate();
    if (performRendering && GfxDeviceIsValidState())
    {
        EnterStep(kStepSkinnedMeshes);
        SkinnedMeshRenderer::UpdateAllSkinnedMeshes(1, nullptr);
    }

    EnterStep(kStepScriptMessages);
    DeliverQueuedScriptMessages(GetScriptMessageQueue());
    EnterStep(kStepUpdateManager);
    if (BehaviourManagersExist())
        GetUpdateManager().Update();

    // Three cases: with graphics, render and then run the end-of-frame calls; without graphics,
    // run just those calls; with performRendering false, run neither.
    if (performRendering)
    {
        if (!noGraphics)
        {
            EnterStep(kStepRender);
            BeginReportedRendering();
            // Passing false leaves the device frame open, so end-of-frame calls can still use the
            // drawn picture; GfxDeviceEndFrame follows them for that reason.
            PlayerRender(false);
            EndReportedRendering();
            EnterStep(kStepDelayedCallsEndOfFrame);
            RunDelayedCalls(DelayedCallManager::kEndOfFrame);
            GfxDeviceEndFrame();
            PlayerPresentIfNeeded(presentsWithinFrame);
        }
        else
        {
            EnterStep(kStepDelayedCallsEndOfFrame);
            RunDelayedCalls(DelayedCallManager::kEndOfFrame);
        }
    }

    // Outside the rendering test, so one-frame renderers are dropped even when nothing was drawn
    // and do not pile up.
    EnterStep(kStepRemoveIntermediateRenderers);
    GetCameraModule().RendererSceneRemoveIntermediateRenderers();
    EnterStep(kStepScreenManager);
    if (ScreenManager* screen = GetScreenManager())
        screen->Update();
    EnterStep(kStepInputEndFrame);
    if (input != nullptr)
        input->InputEndFrame();

    ++gFrameCount;

    // Catches focus gained during this frame: false before the GUI events and true now resets the
    // axes once. Next frame both readings are true and nothing happens.
    if (input != nullptr && !hadTextFieldFocus && input->GetTextFieldInput())
    {
        EnterStep(kStepResetInputAxes);
        input->ResetInputAxes();
    }
    EnterStep(kStepMemoryMaintenance);
    GetMemoryManager().FrameMaintenance();
    EnterStep(kStepGameCenter);
    DispatchGameCenterCallback();
    if (presentsWithinFrame)
    {
        EnterStep(kStepResetFrameStatsAfterFrame);
        GfxDeviceResetFrameStats();
    }

    // Cleared only here, so a return added between the check at the top and this line must clear
    // it too, or each later call would be rejected as recursive.
    gInPlayerLoop = false;
    return 1;
}

// Returns true when the caller still has to end and present the frame, false when it was presented
// here. With an invalid device nothing is drawn and the device's handler decides the result.
bool PlayerRender(bool present)
{
    if (!GfxDeviceIsInsideFrame())
        GfxDeviceBeginFrame();
    if (!GfxDeviceIsValidState())
    {
        LogString("Skipped rendering frame because GfxDevice is in invalid state (device lost)");
        return GfxDeviceHandleInvalidState();
    }
    // Offscreen cameras go first because the others may sample their textures; the GUI is drawn
    // last, on top.
    GetCameraModule().RenderManagerRenderOffscreenCameras();
    GetCameraModule().RenderManagerRenderCameras();
    GUIManagerDoRepaint();
    gPresentPending = true;
    if (present)
    {
        GfxDeviceEndFrame();
        GfxDevicePresentFrame();
        gPresentPending = false;
        return false;
    }
    return true;
}

void PlayerPresentIfNeeded(bool withinFrame)
{
    // When presenting is deferred, just the first frame goes out at once. Frame 1 is presented
    // here; frame 2 stays pending and is presented as frame 3 begins.
    if (withinFrame || !gPresentedOnce)
        PlayerPresentFrame();
    gPresentedOnce = true;
}

void PlayerPresentFrame()
{
    GfxDevicePresentFrame();
    gPresentPending = false;
}

void UpdateCursorInsideWindow()
{
    ScreenManager* screen = GetScreenManager();
    InputManager* input = GetManagerOfSlot<InputManager>(ManagerContext::kInputManager);
    if (screen == nullptr || input == nullptr)
        return;
    const float* mouse = input->GetMousePosition();
    // Both edges count as inside: at width 480, x = 480 is in and 480.5 is out.
    const bool inside = mouse[0] >= 0.0f && mouse[0] <= float(screen->GetWidth()) &&
                        mouse[1] >= 0.0f && mouse[1] <= float(screen->GetHeight());
    screen->SetCursorInsideWindow(inside);
}

void SetPlayerLoopStepWatcher(PlayerLoopStepWatcher watcher)
{
    gStepWatcher = watcher;
}

const char* GetPlayerLoopStepName(int step)
{
    // Any number outside the table, such as -1 or kPlayerLoopStepCount itself, gives an empty
    // string instead of reading past the ends.
    return step >= 0 && step < kPlayerLoopStepCount ? kStepNames[step] : "";
}

int GetPlayerFrameCount()
{
    return gFrameCount;
}

// ---------------------------------------------------------------------------------------------
// Pause and quit

int PlayerPause(int state)
{
    // Repeating a state does nothing, and a silent pause cannot replace an announced one. The
    // reverse is allowed: a silent pause followed by kPlayerPaused goes on to send the message.
    if (state == gPlayerPauseState || (gPlayerPauseState == kPlayerPaused && state == kPlayerPausedWithoutNotification))
        return gPlayerPauseState;
    if (GetBuildSettingsIfLoaded() == nullptr)
        return kPlayerRunning;

    AudioManagerSetPause(state != kPlayerRunning);
    if (TimeManager* time = GetManagerOfSlot<TimeManager>(ManagerContext::kTimeManager))
        time->SetPausedFlag(state != kPlayerRunning);

    if (state == kPlayerPaused)
    {
        if (ScreenManager* screen = GetScreenManager())
        {
            screen->SetCursorInsideWindow(false);
            screen->SetAllowCursorLock(false);
        }
    }
    else if (state == kPlayerPausedWithoutNotification)
    {
        gPlayerPauseState = kPlayerPausedWithoutNotification;
        return gPlayerPauseState;
    }
    // Resuming: the touch layer's resume hook does nothing.

    gPlayerPauseState = state;
    // The state is stored first, so a handler that asks GetPlayerPause gets the new one. The flag
    // is true for a pause and false for a resume, including the resume from a silent pause.
    MessageData data;
    data.SetBool(state == kPlayerPaused);
    SendToAllActiveGameObjects(kOnApplicationPause, data);
    return gPlayerPauseState;
}

int GetPlayerPause()
{
    return gPlayerPauseState;
}

// Asks scripts for leave to quit. Returns false when they refuse, before anything is shut down;
// with force the answer is ignored.
bool NotifyPlayerQuit(bool force)
{
    if (GetPlayerSettingsIfLoaded() == nullptr)
        return true;
    InputManager* input = GetManagerOfSlot<InputManager>(ManagerContext::kInputManager);
    // The quit flag is raised first; a script refuses by having it cleared while the message below
    // is handled. Without an input manager there is no way to refuse.
    if (input != nullptr)
        input->SetShouldQuit(true);

    MessageData data;
    SendToAllActiveGameObjects(kOnApplicationQuit, data);
    if (!force && input != nullptr && !input->GetShouldQuit())
        return false;

    if (INetworkManager* network = GetNetworkManagerInterface())
        network->ResetConnectionState();
    if (INetworkManager* masterServer = GetMasterServerInterface())
        masterServer->ResetConnectionState();

    if (ScreenManager* screen = GetScreenManager())
    {
        screen->SetShowCursor(true);
        screen->SetCursorInsideWindow(false);
        screen->SetLockCursor(false);
        screen->SetAllowCursorLock(false);
    }
    StopPreloadManager();
    return true;
}

bool PlayerCleanup(bool fullCleanup, bool force)
{
    // Counts as paused while quitting, so a kPlayerPaused request from a quit handler has no
    // effect. A refused quit sets the state to running.
    gPlayerPauseState = kPlayerPaused;
    if (!NotifyPlayerQuit(force))
    {
        gPlayerPauseState = kPlayerRunning;
        return false;
    }
    ReleasePreloadManager();
    // After the quit message, so preferences that scripts change in their handlers are written
    // too.
    PlayerPrefs::Sync();
    if (fullCleanup)
    {
        // Engine objects go while the managed runtime still exists, as their clean-up may reach
        // into it.
        PlayerCleanupEngine();
        GetScriptingBackend().CleanupManagedRuntime();
    }
    ResetTouchSlots();
    ReleasePersistentManager();
    ReleaseHardwareStatsRequest();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Settings the scripts change

void SetTargetFrameRate(int rate)
{
    gTargetFrameRate = rate;
    GetShellServices().setDisplayLinkFrameRate(rate);
}

int GetTargetFrameRate()
{
    return gTargetFrameRate;
}

bool GetRunInBackground()
{
    PlayerSettings* settings = GetPlayerSettingsIfLoaded();
    return settings != nullptr && settings->GetRunInBackground();
}

void SetRunInBackground(bool run)
{
    PlayerSettings* settings = GetPlayerSettingsIfLoaded();
    // An unchanged value returns here, so setting true twice does not ask for a resume twice.
    if (settings == nullptr || settings->GetRunInBackground() == run)
        return;
    settings->SetRunInBackground(run);
    // A player already paused is resumed at once, with the pause message to scripts. Turning the
    // setting off does not pause it.
    if (run)
        PlayerPause(kPlayerRunning);
}

// ---------------------------------------------------------------------------------------------
// The loaded level

int GetLoadedLevelIndex()
{
    return GetLoadedLevelState().loadedLevel;
}

std::string GetLoadedLevelName()
{
    const LoadedLevelState& state = GetLoadedLevelState();
    if (state.loadedLevel >= 0)
    {
        BuildSettings* settings = GetBuildSettingsIfLoaded();
        return settings != nullptr ? settings->GetLevelName(state.loadedLevel) : std::string();
    }
    return state.loadedByName ? state.loadedLevelName : std::string();
}

int GetLevelCount()
{
    BuildSettings* settings = GetBuildSettingsIfLoaded();
    return settings != nullptr ? settings->GetLevelCount() : 0;
}

bool IsLoadingLevel()
{
    return GetPreloadManager().IsLoadingOrQueued();
}

bool StreamedLevelFileExists(const std::string& name)
{
    // Concatenated rather than formatted: a formatted name is cut at the formatting limit and
    // could then name another file.
    return IsStreamedLevelName(name) && IsFileCreated(kStreamedLevelPrefix + name);
}

// Turns a level's name or index into file names. An index of -1 means search by name, and a
// streamed file wins over a build level of the same name. Level index 3 gives
// sharedassets3.assets; streamed level Cave gives BuildPlayer-Cave and
// BuildPlayer-Cave.sharedAssets.
bool ResolveLevelFiles(const std::string& name, int index, std::string& levelFile,
                       std::string& sharedAssetsFile, int& outIndex)
{
    levelFile.clear();
    sharedAssetsFile.clear();
    outIndex = -1;

    if (index == -1 && StreamedLevelFileExists(name))
    {
        levelFile = kStreamedLevelPrefix + name;
        sharedAssetsFile = levelFile + ".sharedAssets";
        // outIndex stays -1, which later makes SwitchToLoadedLevel take this name as the current
        // level.
        GetLoadedLevelState().pendingLevelName = name;
        return true;
    }

    BuildSettings* settings = GetBuildSettingsIfLoaded();
    if (index == -1 && settings != nullptr)
        index = settings->GetLevelIndexByName(name);
    const std::string file = settings != nullptr ? settings->GetLevelFileName(index) : std::string();
    if (!file.empty() && IsFileCreated(file))
    {
        levelFile = file;
        outIndex = index;
        sharedAssetsFile = FormatString("sharedassets%d.assets", index);
        return true;
    }

    ErrorString(FormatString("Level '%s' (%d) couldn't be loaded because it has not been added to the build settings.\n"
                             "To add a level to the build settings use the menu File->Build Settings...",
                             name.c_str(), index));
    return false;
}

void ResetLoadedLevelState(int levelIndex)
{
    LoadedLevelState& state = GetLoadedLevelState();
    GetDontDestroyOnLoadList().clear();
    state.loadedLevel = levelIndex;
    state.loadedByName = false;
    state.loadedLevelName.clear();
    state.pendingLevelName.clear();
}

// Fills four seed words with a linear congruential sequence from k, wrapping at 32 bits. For k = 1
// the first two are 1 and 1812433254; for k = 3 they are 3 and 1142332464, which is 5437299760
// less 4294967296.
void GetModuleRandomGeneratorSeed(int k, unsigned state[4])
{
    uint32_t x = uint32_t(k);
    for (int i = 0; i < 4; ++i)
    {
        state[i] = x;
        x = x * 1812433253u + 1u;
    }
}

// Replaces the current level: protects the kept objects and what they refer to, unloads, restores
// their flags, records the new level, loads it and tells scripts. The order matters, since flags
// left set would also carry those objects through later unloads.
void SwitchToLoadedLevel(int levelIndex, const std::string& levelFile, LoadAwakeQueue& loaded)
{
    GetShellServices().hideOnScreenKeyboard();

    LoadedLevelState& state = GetLoadedLevelState();
    dynamic_array<int>& kept = GetDontDestroyOnLoadList();
    std::set<SInt32> collected;
    // No increment in the header: a dead entry is replaced by the last one and the same slot is
    // looked at again. With 5 gone, the list 5, 7, 9 becomes 9, 7, so the order is not kept.
    for (size_t i = 0; i < kept.size();)
    {
        Object* object = Object::FindLoadedObject(kept[i]);
        if (object == nullptr)
        {
            kept[i] = kept.back();
            kept.pop_back();
            continue;
        }
        CollectPPtrs(*object, &collected);
        ++i;
    }

    // Hide flag 4 carries the kept objects through the unload. A game object hands its flags
    // to its components, so game objects are flagged and restored first and every other
    // object's own flags follow; objects that carried the flag before keep it.
    std::vector<std::pair<int, int> > originalFlags;
    // All flags are saved before any is changed, because flagging a game object also alters its
    // components' flags.
    for (int instanceID : collected)
        if (Object* object = Object::FindLoadedObject(instanceID))
            originalFlags.push_back(std::make_pair(instanceID, object->GetHideFlags()));
    for (int pass = 0; pass < 2; ++pass)
    {
        for (const std::pair<int, int>& entry : originalFlags)
        {
            Object* object = Object::FindLoadedObject(entry.first);
            if (object != nullptr && object->IsDerivedFrom(ClassID_GameObject) == (pass == 0))
                object->SetHideFlags(entry.second | kDontSave);
        }
    }

    UnloadCurrentLevel();

    // Game objects go first again. With 0 on a game object and 1 on its component, the unload sees
    // 4 and 5; restoring the game object hands 0 to the component, and the second pass gives back
    // its 1.
    for (int pass = 0; pass < 2; ++pass)
    {
        for (const std::pair<int, int>& entry : originalFlags)
        {
            // Looked up by ID in each pass instead of holding pointers, which the unload could
            // leave dangling.
            Object* object = Object::FindLoadedObject(entry.first);
            if (object != nullptr && object->IsDerivedFrom(ClassID_GameObject) == (pass == 0))
                object->SetHideFlags(entry.second);
        }
    }

    // Set after the unload and before the load, so clean-up code sees the old level and waking
    // scripts the new one.
    state.loadedLevel = levelIndex;
    state.loadedByName = false;
    if (levelIndex < 0)
    {
        state.loadedByName = true;
        state.loadedLevelName = state.pendingLevelName;
        state.pendingLevelName.clear();
    }

    LoadLevelObjects(levelFile, loaded);

    MessageData data;
    data.SetInt(levelIndex);
    SendToAllActiveGameObjects(kOnLevelWasLoaded, data);

    // Each generator starts from the same seed on every level switch; numbering starts at 1 and
    // includes the count itself.
    for (int k = 1; k <= kModuleRandomGeneratorCount; ++k)
    {
        unsigned seed[4];
        GetModuleRandomGeneratorSeed(k, seed);
        const uint32_t words[4] = {seed[0], seed[1], seed[2], seed[3]};
        GetParticlesModule().SetModuleRandomGeneratorState(k, words);
    }
    if (TimeManager* time = GetManagerOfSlot<TimeManager>(ManagerContext::kTimeManager))
        time->DidFinishLoadingLevel();
}

void SleepWhileLoading()
{
    Thread::Sleep(0.02);
}
