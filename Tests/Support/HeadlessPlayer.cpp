// A headless shell for the player's tests: it writes Data folders with the data builder and
// plays them through the shell-to-engine entry points on an injected clock, printing what it
// sees on standard output, one fact a line.
//
//   HeadlessPlayer write-data <bundle> [--levels N] [--streamed NAME] [--gles N] [--aa N]
//                  [--slot7-not-manager 1] [--gui-script 1] (with --scripts: a game object "GUI"
//                  whose script logs each OnGUI call)
//                  [--scripts MANAGED] (level 0 gets the script components of the level
//                  tests; the engine and test assemblies are copied from the folder MANAGED)
//                  [--network-scene 1] (with --scripts: level 0 is the networked level instead)
//   HeadlessPlayer run <bundle> [--frames N] [--trace-frame F] [--nested-at F]
//                  [--pause-at F] [--resume-at F] [--quit-at F] [--time-scale-zero-at F]
//                  [--focus-at F] [--keep NAME] [--keep-destroyed NAME] [--load-level-at F NAME]
//                  [--additive 1] (the level of --load-level-at joins the current one)
//                  [--pause-sequence F STATES] (STATES: pause states joined by ",")
//                  [--message-at F OBJECT METHOD TEXT] (a native plug-in's script message)
//                  [--screen-size W H] (the main display's render size, 640x960 otherwise)
//                  [--render 1] (the engine draws into an off-screen framebuffer of the render
//                  size on a surfaceless EGL context, so screenshots are taken; else it has no
//                  context)
//                  [--draw-shots-only 1] (with --render: the GL draws and clears reach the
//                  driver only in frames that take a screenshot; every other frame runs as
//                  drawn, its draw calls dropped at the GL table, so the game sees the same
//                  frames for a fraction of the software rasteriser's work)
//                  [--tap-at F X Y] (one finger down at view point (X, Y) before frame F, up
//                  before frame F + 1)
//                  [--release-at R] (the tap's finger stays down until before frame R)
//                  [--move-at M X Y] (the held finger moves to view point (X, Y) before frame M)
//                  [--move-list M X Y] (a further move of the held finger to view point (X, Y)
//                  before frame M; repeatable, so a drag can take several steps)
//                  [--tap-again-at G] (a second tap at the same point: down before frame G, up
//                  before frame G + 1)
//                  [--tap-list F X Y] (a further tap at view point (X, Y): down before frame F,
//                  up before frame F + 1; repeatable)
//                  [--finger2-at F X Y] (a second finger down at view point (X, Y) before frame
//                  F, up before frame F + 1; a touch of its own beside the first finger's)
//                  [--finger2-release-at R] (the second finger stays down until before frame R)
//                  [--finger2-move-list M X Y] (the held second finger moves to view point
//                  (X, Y) before frame M; repeatable)
//                  [--hold-list F X Y M MX MY R] (the first finger down at view point (X, Y)
//                  before frame F, slid to (MX, MY) before frame M and up before frame R; a point
//                  of its own, unlike --tap-at's; repeatable)
//                  [--random-seed S] (the scripts' random generator starts from the seed S in
//                  place of the clock's seconds, as the player's option of that name does)
//                  [--settle-loads 1] (every queued load completes in the frame's loading step,
//                  so a background load takes the same frames on every machine)
//                  [--key-at F CODE] (the key of that key code goes down before frame F and up
//                  before frame F + 1; repeatable)
//                  [--game-service-at F] (signs in to a local game service over the bundle's
//                  "GameService" folder and reports two scores; its callbacks are printed)
//                  [--network-connect-at F PORT] (the network manager connects to 127.0.0.1:PORT)
//                  [--master-register-at F PORT] (the host registers with the master server at
//                  127.0.0.1:PORT)
//                  [--touch-stdin 1] (before each frame the shell prints "touch-wait F", then
//                  reads one line of touches for frame F from standard input: commands joined by
//                  ";", each "down X Y", "move X Y" or "up" of the first finger at view points,
//                  "-" for none, "end" to end the run there; the end of input ends it too)
//
// A run ends with ShutdownPlayer and status 0 unless the engine itself ends the process.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sched.h>
#include <string>
#include <thread>
#include <vector>
#include "Runtime/PlayerLoop/LibEntryPoint.h"
#include "Platform/GameKit/LocalGameService.h"
#include "PlatformDependent/iOSPlayer/GameCenterEntryPoints.h"
#include "PlatformDependent/iOSPlayer/ScriptMessageQueue.h"
#include "PlatformDependent/iOSPlayer/iPhoneInput.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/DefaultResources.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/PlayerLoop/Player.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/VireoEngineRandom.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Misc/PreloadLevelOperation.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Misc/ScreenshotEntryPoints.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkUtility.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/PlayerLoop/MonoPlayerHooks.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Threads/ThreadId.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Utilities/Word.h"
#include "Tools/DataBuilder/DataBuilderEngine.h"
#include "Tools/DataBuilder/DataFolderBuilder.h"
#include "Tools/DataBuilder/Scripting/ScriptDataBuilder.h"
#include "Runtime/Utilities/ShellServices.h"
#include "Classes/UI/Keyboard/KeyboardEntryPoints.h"
#include "Platform/UIKit/AppFolders.h"
#include "Platform/UIKit/NSBundle.h"
#include "Platform/UIKit/RunLoop.h"
#include "Platform/UIKit/UIApplication.h"
#include "Runtime/GfxDevice/opengles20/GLESFunctions.h"
#include "Tests/Runtime/GfxDevice/GLESTestContext.h"
#include <GLES2/gl2.h>
#include <SDL.h>

namespace
{
    // The clock starts far from 0 so that nothing depends on it being 0.
    const double kClockStart = 1000.0;
    double gClock = kClockStart;

    double ReadDriverClock() { return gClock; }

    // The loading waits poll instead of sleeping: nothing here waits in real time.
    void YieldInsteadOfSleeping(double) { sched_yield(); }

    // --fixed-step: every frame advances the clock by the same seconds, for runs whose timing
    // or rates are checked; 0 keeps the mixed steps below.
    double gFixedStep = 0.0;

    // The step of frame i: mostly 60 Hz, with slower frames, near-zero frames and one hitch
    // beyond the time manager's maximum step.
    double FrameStep(int frame)
    {
        if (gFixedStep > 0.0)
            return gFixedStep;
        if (frame == 60)
            return 0.5;
        if (frame % 17 == 16)
            return 0.000001;
        if (frame % 10 == 3)
            return 0.045;
        return 1.0 / 60.0;
    }

    struct Options
    {
        int frames = 120;
        bool settleLoads = false;
        int traceFrame = -1;
        int nestedAt = -1;
        int pauseAt = -1;
        int resumeAt = -1;
        int quitAt = -1;
        int timeScaleZeroAt = -1;
        // --key-at: (frame, key code) pairs.
        std::vector<std::pair<int, int>> keys;
        int focusAt = -1;
        int pauseSequenceAt = -1;
        std::vector<int> pauseSequence;
        std::string keep;
        std::string keepDestroyed;
        int loadLevelAt = -1;
        std::string loadLevelName;
        bool additive = false;
        int messageAt = -1;
        std::string messageObject;
        std::string messageMethod;
        std::string messageText;
        int gameServiceAt = -1;
        int tapAt = -1;
        float tapX = 0.0F;
        float tapY = 0.0F;
        int releaseAt = -1;
        int tapAgainAt = -1;
        int moveAt = -1;
        float moveX = 0.0F;
        float moveY = 0.0F;
        // Real time each frame takes at least, for what happens outside the driven clock.
        int frameSleepMs = 0;
        // The render size the shell reports for the main display.
        int screenWidth = 640, screenHeight = 960;
        bool render = false;
        bool drawShotsOnly = false;
        int networkConnectAt = -1;
        int masterRegisterAt = -1;
        int masterPort = 0;
        int networkConnectPort = 0;
        // Text typed into the shell's on-screen keyboard and its return key, as the window's
        // text input delivers them.
        int typeAt = -1;
        std::string typeText;
        int returnAt = -1;
        int networkPingAt = -1;
        std::string networkPingIP;
        struct ListedTap
        {
            int frame;
            float x, y;
        };
        std::vector<ListedTap> tapList;
        std::vector<ListedTap> moveList;
        int finger2At = -1;
        float finger2X = 0.0F;
        float finger2Y = 0.0F;
        int finger2ReleaseAt = -1;
        std::vector<ListedTap> finger2MoveList;
        // A held gesture of the first finger with a point of its own: down, one slide, up.
        struct ListedHold
        {
            int frame;
            float x, y;
            int moveFrame;
            float moveX, moveY;
            int releaseFrame;
        };
        std::vector<ListedHold> holdList;
        bool touchStdin = false;
    };

    Options gOptions;
    int gFrame = -1;
    // The ping a run queued on the network manager, kept to print its result after shutdown.
    PingTime* gPing = nullptr;
    int gFixedPasses = 0;
    int gResets = 0;
    int gZeroTimeSteps = 0;
    int gAxesResets = 0;
    bool gNestedDone = false;
    int gPresents = 0;
    // --draw-shots-only: the frames whose draws reached the driver.
    int gDrawnFrames = 0;

    // A scripted finger: its identity for the touch slots, where it is and whether it is down.
    struct Finger
    {
        int identity = 0;
        Vector2f at;
        bool down = false;
    };
    Finger gFingerOne, gFingerTwo;

    // One touch event of a finger, moving it to the point. The event's set of all touches
    // holds every finger that is down, as the system's does, so the other finger is not
    // taken for stale.
    void TouchEvent(Finger& finger, int phase, Vector2f to)
    {
        static const SystemTouchView view = {320.0F, 480.0F};
        SystemTouch touch = {};
        touch.identity = &finger.identity;
        touch.phase = phase;
        touch.timestamp = gFrame / 60.0;
        touch.tapCount = 1;
        touch.view = &view;
        touch.previousLocation = phase == kTouchBegan ? to : finger.at;
        if (phase != kTouchEnded)
            finger.at = to;
        touch.location = finger.at;
        finger.down = phase != kTouchEnded;
        SystemTouch all[2] = {touch, {}};
        size_t count = 1;
        Finger& other = &finger == &gFingerOne ? gFingerTwo : gFingerOne;
        if (other.down)
        {
            all[1] = touch;
            all[1].identity = &other.identity;
            all[1].phase = kTouchStationary;
            all[1].location = all[1].previousLocation = other.at;
            ++count;
        }
        const SystemTouchSet set = {&touch, 1};
        const SystemTouchSet allSet = {all, count};
        if (phase == kTouchBegan)
            TouchesBegan(set, allSet);
        else if (phase == kTouchMoved)
            TouchesMoved(set, allSet);
        else
            TouchesEnded(set, allSet);
    }

    // The shell's touch events of the first finger: down at the tap point, maybe a move, then
    // up where it is.
    void Tap(int phase)
    {
        const Vector2f to = phase == kTouchBegan ? Vector2f(gOptions.tapX, gOptions.tapY)
                            : phase == kTouchMoved ? Vector2f(gOptions.moveX, gOptions.moveY)
                                                   : gFingerOne.at;
        TouchEvent(gFingerOne, phase, to);
    }

    void WatchStep(int step)
    {
        if (gFrame == gOptions.traceFrame)
            std::printf("step %s\n", GetPlayerLoopStepName(step));
        if (step == kStepFixedAudio)
            ++gFixedPasses;
        else if (step == kStepFixedResetInterpolations)
            ++gResets;
        else if (step == kStepPhysicsZeroTime)
            ++gZeroTimeSteps;
        else if (step == kStepResetInputAxes)
            ++gAxesResets;
        else if (step == kStepPreloadManager && gOptions.settleLoads)
            GetPreloadManager().WaitForAllOperations();
        else if (step == kStepBehaviourUpdate && gFrame == gOptions.focusAt)
            GetInputManager().SetTextFieldInput(true);
        else if (step == kStepBehaviourUpdate && gFrame == gOptions.nestedAt && !gNestedDone)
        {
            gNestedDone = true;
            std::printf("nested-returned %d\n", PlayerLoop(false, true));
        }
    }

    const char* OwnerName(Object* receiver)
    {
        Component* component = static_cast<Component*>(receiver);
        GameObject* go = component->GetGameObjectPtr();
        return go != nullptr ? go->GetName() : "";
    }

    void OnPause(Object* receiver, int, MessageData& data)
    {
        std::printf("message OnApplicationPause %d %s\n", data.GetBool() ? 1 : 0, OwnerName(receiver));
    }

    void OnQuit(Object* receiver, int, MessageData&)
    {
        std::printf("message OnApplicationQuit %s\n", OwnerName(receiver));
    }

    void OnLevelLoaded(Object* receiver, int, MessageData& data)
    {
        std::printf("message OnLevelWasLoaded %d %s\n", data.GetInt(), OwnerName(receiver));
    }

    GameObject* FindGameObject(const std::string& name)
    {
        std::vector<Object*> objects;
        Object::FindObjectsOfType(ClassID_GameObject, &objects, true);
        for (Object* object : objects)
            if (name == object->GetName())
                return static_cast<GameObject*>(object);
        return nullptr;
    }

    void PrintGameObjects()
    {
        std::vector<Object*> objects;
        Object::FindObjectsOfType(ClassID_GameObject, &objects, true);
        for (Object* object : objects)
        {
            // The engine's own hidden objects (the renderers' identity transform) are no
            // level's objects.
            if ((object->GetHideFlags() & kHideInHierarchy) != 0)
                continue;
            GameObject* go = static_cast<GameObject*>(object);
            std::printf("alive %s active %d persistent %d\n", go->GetName(), go->IsActive() ? 1 : 0, go->IsPersistent() ? 1 : 0);
        }
    }

    void PrintExitState()
    {
        const bool cleaned = GetPersistentManagerPtr() == nullptr && GetScreenManager() == nullptr &&
                             GetManagerFromTable(ManagerContext::kInputManager) == nullptr;
        std::printf("exit engine-cleaned %d\n", cleaned ? 1 : 0);
        std::fflush(stdout);
    }

    int IntArgument(const char* text)
    {
        return std::atoi(text);
    }

    // Stored active, as a level's game objects are.
    bool AddActiveGameObject(DataFolderBuilder& builder, SerializedFileWriter& file, const std::string& name)
    {
        GameObject* go = builder.CreateGameObject(file, name);
        if (go == nullptr)
            return false;
        go->Activate();
        return true;
    }

    const char* const kTestAssemblies[] = {"VireoEngine.dll", "VireoEditorOnly.dll", "VireoTestScripts.dll"};

    bool CopyAssemblies(const std::string& from, const std::string& dataFolder)
    {
        namespace fs = std::filesystem;
        std::error_code error;
        const fs::path to = fs::path(dataFolder) / "Managed";
        fs::create_directories(to, error);
        for (const char* name : kTestAssemblies)
        {
            for (const std::string& file : {std::string(name), std::string(name) + ".mdb"})
            {
                if (fs::exists(fs::path(from) / file))
                    fs::copy_file(fs::path(from) / file, to / file, fs::copy_options::overwrite_existing, error);
                if (error)
                    return false;
            }
        }
        return true;
    }

    // The level of the script tests: one active game object "Scripted" with recorders of two
    // execution orders, a script that disables and destroys the late recorder, one that
    // throws, and one whose fields of every kind the builder sets. The scripts live in the
    // shared assets file.
    bool AddScriptedLevel(DataFolderBuilder& builder, const std::string& dataFolder, bool guiScript)
    {
        ScriptDataBuilder scripts(builder);
        if (!scripts.Start(dataFolder, std::vector<std::string>(std::begin(kTestAssemblies), std::end(kTestAssemblies))))
            return false;
        SerializedFileWriter& level = builder.GetLevelFile(0);
        SerializedFileWriter& shared = builder.GetSharedAssetsFile(0);
        const std::string assembly = kTestAssemblies[2];
        MonoScript* early = scripts.AddScript(shared, "LevelEarlyRecorder", "", assembly, -10);
        MonoScript* late = scripts.AddScript(shared, "LevelRecorder", "", assembly, 10);
        MonoScript* driver = scripts.AddScript(shared, "LevelLifecycleDriver", "", assembly, 20);
        MonoScript* thrower = scripts.AddScript(shared, "LevelThrower", "", assembly, 0);
        MonoScript* fields = scripts.AddScript(shared, "LevelFields", "", assembly, 0);
        GameObject* go = builder.CreateGameObject(level, "Scripted");
        if (early == nullptr || late == nullptr || driver == nullptr || thrower == nullptr || fields == nullptr || go == nullptr)
            return false;
        go->Activate();
        MonoBehaviour* earlyComponent = scripts.AddScriptComponent(level, *go, *early);
        MonoBehaviour* lateComponent = scripts.AddScriptComponent(level, *go, *late);
        MonoBehaviour* driverComponent = scripts.AddScriptComponent(level, *go, *driver);
        MonoBehaviour* throwerComponent = scripts.AddScriptComponent(level, *go, *thrower);
        MonoBehaviour* fieldsComponent = scripts.AddScriptComponent(level, *go, *fields);
        // Never enabled: it gets Awake but neither OnEnable nor Start.
        MonoBehaviour* disabledComponent = scripts.AddScriptComponent(level, *go, *late, false);
        if (earlyComponent == nullptr || lateComponent == nullptr || driverComponent == nullptr ||
            throwerComponent == nullptr || fieldsComponent == nullptr || disabledComponent == nullptr)
            return false;
        bool ok = scripts.SetField(*earlyComponent, "label", "early") && scripts.SetField(*earlyComponent, "extra", "3") &&
                  scripts.SetField(*lateComponent, "label", "late") && scripts.SetField(*disabledComponent, "label", "disabled") &&
                  scripts.SetReferenceField(*driverComponent, "target", lateComponent) &&
                  scripts.SetField(*driverComponent, "disableAtUpdate", "3") &&
                  scripts.SetField(*driverComponent, "destroyAtUpdate", "5") &&
                  scripts.SetField(*throwerComponent, "throwAtUpdate", "2");
        ok = ok && scripts.SetField(*fieldsComponent, "number", "-42") && scripts.SetField(*fieldsComponent, "ratio", "2.25") &&
             scripts.SetField(*fieldsComponent, "flag", "true") && scripts.SetField(*fieldsComponent, "text", "written by the builder") &&
             scripts.SetField(*fieldsComponent, "position", "1.5,-2,3") && scripts.SetField(*fieldsComponent, "nested.count", "7") &&
             scripts.SetField(*fieldsComponent, "nested.note", "deep") &&
             scripts.SetReferenceField(*fieldsComponent, "link", go->QueryComponent<Transform>()) &&
             scripts.SetReferenceField(*fieldsComponent, "recorder", earlyComponent);
        if (guiScript)
        {
            MonoScript* recorder = scripts.AddScript(shared, "LevelGUIRecorder", "", assembly, 0);
            GameObject* gui = builder.CreateGameObject(level, "GUI");
            if (recorder == nullptr || gui == nullptr)
                return false;
            gui->Activate();
            ok = ok && scripts.AddScriptComponent(level, *gui, *recorder) != nullptr;
        }
        // Values the player would never read are refused, not dropped on the way.
        for (const char* name : {"shared", "fixedValue", "skipped", "secret"})
            if (!scripts.SetField(*fieldsComponent, name, "5"))
                std::printf("refused %s\n", name);
        if (!scripts.SetField(*fieldsComponent, "number", "4294967296"))
            std::printf("refused number 4294967296\n");
        // No such field, and a path through a field that holds no object.
        for (const char* path : {"missing", "number.inner"})
            if (!scripts.SetField(*fieldsComponent, path, "1"))
                std::printf("refused %s\n", path);
        return ok;
    }

    // The networked level: "Driver" (NetDriver, its view for the calls, scene ID 1, not
    // synchronised), "Cube" (NetSpinner, its transform under a reliable view, scene ID 2) and
    // "Counter" (NetCounter, observed by an unreliable view, scene ID 3).
    bool AddNetworkLevel(DataFolderBuilder& builder, const std::string& dataFolder)
    {
        ScriptDataBuilder scripts(builder);
        if (!scripts.Start(dataFolder, std::vector<std::string>(std::begin(kTestAssemblies), std::end(kTestAssemblies))))
            return false;
        SerializedFileWriter& level = builder.GetLevelFile(0);
        SerializedFileWriter& shared = builder.GetSharedAssetsFile(0);
        const std::string assembly = kTestAssemblies[2];
        struct Entry { const char* name; const char* script; UInt32 viewID; int sync; bool observeScript; };
        const Entry entries[] = {{"Driver", "NetDriver", 1, kStateSyncOff, false},
                                 {"Cube", "NetSpinner", 2, kStateSyncReliableDeltaCompressed, false},
                                 {"Counter", "NetCounter", 3, kStateSyncUnreliable, true}};
        for (const Entry& e : entries)
        {
            MonoScript* script = scripts.AddScript(shared, e.script, "", assembly, 0);
            GameObject* go = builder.CreateGameObject(level, e.name);
            if (script == nullptr || go == nullptr)
                return false;
            MonoBehaviour* behaviour = scripts.AddScriptComponent(level, *go, *script);
            NetworkView* view = static_cast<NetworkView*>(builder.CreateObject(level, ClassID_NetworkView));
            if (behaviour == nullptr || view == nullptr)
                return false;
            go->AttachComponent(*view);
            view->SetViewIDRaw(NetworkViewID::Scene(e.viewID));
            view->SetStateSynchronization(e.sync);
            if (e.observeScript)
                view->SetObserved(behaviour);
            else
                view->SetObserved(go->QueryComponent<Transform>());
            go->Activate();
        }
        return true;
    }

    int WriteData(int argc, char** argv)
    {
        const std::string dataFolder = AppendPathName(argv[2], "Data");
        int levels = 1;
        std::string streamed;
        int gles = -1;
        int antiAliasing = -1;
        bool slot7NotManager = false;
        bool guiScript = false;
        bool networkScene = false;
        std::string scriptAssemblies;
        for (int i = 3; i + 1 < argc; i += 2)
        {
            if (std::strcmp(argv[i], "--scripts") == 0)
                scriptAssemblies = argv[i + 1];
            else if (std::strcmp(argv[i], "--levels") == 0)
                levels = IntArgument(argv[i + 1]);
            else if (std::strcmp(argv[i], "--streamed") == 0)
                streamed = argv[i + 1];
            else if (std::strcmp(argv[i], "--gles") == 0)
                gles = IntArgument(argv[i + 1]);
            else if (std::strcmp(argv[i], "--aa") == 0)
                antiAliasing = IntArgument(argv[i + 1]);
            else if (std::strcmp(argv[i], "--slot7-not-manager") == 0)
                slot7NotManager = IntArgument(argv[i + 1]) != 0;
            else if (std::strcmp(argv[i], "--gui-script") == 0)
                guiScript = IntArgument(argv[i + 1]) != 0;
            else if (std::strcmp(argv[i], "--network-scene") == 0)
                networkScene = IntArgument(argv[i + 1]) != 0;
        }

        SetMainThreadID(GetCurrentThreadID());
        GetMemoryManager().ThreadInitialize();
        ExecuteRuntimeInitializations();
        // Only script levels store the scripting managers: a level without them must load
        // without the script assemblies.
        if (!scriptAssemblies.empty())
            RegisterScriptingClasses();
        InitializeDataBuilderEngine();

        bool ok = true;
        if (!scriptAssemblies.empty() && !CopyAssemblies(scriptAssemblies, dataFolder))
            return 1;
        {
            DataFolderBuilder builder;
            for (int slot = 0; slot < ManagerContext::kGlobalManagerCount; ++slot)
                if (!(slot7NotManager && slot == ManagerContext::kTimeManager))
                    builder.GetGlobalManager(slot);
            // The time manager's place holds a plain game object instead.
            Object* stranger = nullptr;
            if (slot7NotManager)
            {
                stranger = Object::CreateObjectOfClass(ClassID_GameObject, 0, kMemBaseObject, kCreateObjectDefault);
                stranger->Reset();
                stranger->SetName("Not a manager");
                builder.GetLevelFile(0).AddObject(ManagerContext::kTimeManager + 1, *stranger);
            }
            Object* settings = builder.GetGlobalManager(ManagerContext::kBuildSettings);
            if (settings != nullptr)
            {
                BuildSettings& buildSettings = *static_cast<BuildSettings*>(settings);
                buildSettings.levels.clear();
                for (int i = 0; i < levels; ++i)
                    buildSettings.levels.push_back(FormatString("Assets/Level%d.scene", i));
            }
            Object* player = builder.GetGlobalManager(ManagerContext::kPlayerSettings);
            if (player != nullptr && gles >= 0)
                static_cast<PlayerSettings*>(player)->targetGlesGraphics = gles;
            Object* quality = builder.GetGlobalManager(ManagerContext::kQualitySettings);
            if (quality != nullptr && antiAliasing >= 0)
                for (QualitySetting& setting : static_cast<QualitySettings*>(quality)->GetLevels())
                    setting.antiAliasing = antiAliasing;
            for (int i = 0; i < levels; ++i)
            {
                SerializedFileWriter& level = builder.GetLevelFile(i);
                SerializedFileWriter& shared = builder.GetSharedAssetsFile(i);
                ok = AddActiveGameObject(builder, level, FormatString("Level %d", i)) && ok;
                level.AddExternalReference(FileIdentifier(shared.GetPathName(), 0, VireoGUID()));
            }
            if (!scriptAssemblies.empty() && networkScene)
                ok = AddNetworkLevel(builder, dataFolder) && ok;
            else if (!scriptAssemblies.empty())
                ok = AddScriptedLevel(builder, dataFolder, guiScript) && ok;
            if (!streamed.empty())
            {
                SerializedFileWriter& level = builder.GetFile("BuildPlayer-" + streamed);
                SerializedFileWriter& shared = builder.GetFile("BuildPlayer-" + streamed + ".sharedAssets");
                ok = AddActiveGameObject(builder, level, "Streamed " + streamed) && ok;
                level.AddExternalReference(FileIdentifier(shared.GetPathName(), 0, VireoGUID()));
            }
            ok = builder.Write(dataFolder) && ok;
            Object::DestroyObject(stranger);
        }
        return ok ? 0 : 1;
    }

    bool ParseRunOptions(int argc, char** argv)
    {
        for (int i = 3; i < argc; ++i)
        {
            const std::string option = argv[i];
            if (i + 1 >= argc)
                return false;
            const char* value = argv[++i];
            if (option == "--frames") gOptions.frames = IntArgument(value);
            else if (option == "--fixed-step") gFixedStep = std::strtod(value, nullptr);
            else if (option == "--random-seed") SeedScriptRandom(uint32_t(std::strtoul(value, nullptr, 10)));
            else if (option == "--trace-frame") gOptions.traceFrame = IntArgument(value);
            else if (option == "--nested-at") gOptions.nestedAt = IntArgument(value);
            else if (option == "--pause-at") gOptions.pauseAt = IntArgument(value);
            else if (option == "--resume-at") gOptions.resumeAt = IntArgument(value);
            else if (option == "--quit-at") gOptions.quitAt = IntArgument(value);
            else if (option == "--time-scale-zero-at") gOptions.timeScaleZeroAt = IntArgument(value);
            else if (option == "--focus-at") gOptions.focusAt = IntArgument(value);
            else if (option == "--pause-sequence")
            {
                if (i + 1 >= argc)
                    return false;
                gOptions.pauseSequenceAt = IntArgument(value);
                for (const std::string& state : SplitString(argv[++i], ','))
                    gOptions.pauseSequence.push_back(IntArgument(state.c_str()));
            }
            else if (option == "--keep") gOptions.keep = value;
            else if (option == "--keep-destroyed") gOptions.keepDestroyed = value;
            else if (option == "--additive") gOptions.additive = IntArgument(value) != 0;
            else if (option == "--tap-at")
            {
                if (i + 2 >= argc)
                    return false;
                gOptions.tapAt = IntArgument(value);
                gOptions.tapX = static_cast<float>(std::atof(argv[++i]));
                gOptions.tapY = static_cast<float>(std::atof(argv[++i]));
            }
            else if (option == "--screen-size")
            {
                if (i + 1 >= argc)
                    return false;
                gOptions.screenWidth = IntArgument(value);
                gOptions.screenHeight = IntArgument(argv[++i]);
            }
            else if (option == "--render") gOptions.render = IntArgument(value) != 0;
            else if (option == "--draw-shots-only") gOptions.drawShotsOnly = IntArgument(value) != 0;
            else if (option == "--release-at") gOptions.releaseAt = IntArgument(value);
            else if (option == "--tap-again-at") gOptions.tapAgainAt = IntArgument(value);
            else if (option == "--move-at")
            {
                if (i + 2 >= argc)
                    return false;
                gOptions.moveAt = IntArgument(value);
                gOptions.moveX = static_cast<float>(std::atof(argv[++i]));
                gOptions.moveY = static_cast<float>(std::atof(argv[++i]));
            }
            else if (option == "--message-at")
            {
                if (i + 3 >= argc)
                    return false;
                gOptions.messageAt = IntArgument(value);
                gOptions.messageObject = argv[++i];
                gOptions.messageMethod = argv[++i];
                gOptions.messageText = argv[++i];
            }
            else if (option == "--type-at")
            {
                if (i + 1 >= argc)
                    return false;
                gOptions.typeAt = IntArgument(value);
                gOptions.typeText = argv[++i];
            }
            else if (option == "--return-at") gOptions.returnAt = IntArgument(value);
            else if (option == "--key-at")
            {
                if (i + 1 >= argc)
                    return false;
                gOptions.keys.push_back({IntArgument(value), IntArgument(argv[++i])});
            }
            else if (option == "--move-list")
            {
                if (i + 2 >= argc)
                    return false;
                Options::ListedTap move = {IntArgument(value), static_cast<float>(std::atof(argv[i + 1])), static_cast<float>(std::atof(argv[i + 2]))};
                i += 2;
                gOptions.moveList.push_back(move);
            }
            else if (option == "--finger2-at")
            {
                if (i + 2 >= argc)
                    return false;
                gOptions.finger2At = IntArgument(value);
                gOptions.finger2X = static_cast<float>(std::atof(argv[++i]));
                gOptions.finger2Y = static_cast<float>(std::atof(argv[++i]));
            }
            else if (option == "--finger2-release-at") gOptions.finger2ReleaseAt = IntArgument(value);
            else if (option == "--finger2-move-list")
            {
                if (i + 2 >= argc)
                    return false;
                Options::ListedTap move = {IntArgument(value), static_cast<float>(std::atof(argv[i + 1])), static_cast<float>(std::atof(argv[i + 2]))};
                i += 2;
                gOptions.finger2MoveList.push_back(move);
            }
            else if (option == "--tap-list")
            {
                if (i + 2 >= argc)
                    return false;
                Options::ListedTap tap = {IntArgument(value), static_cast<float>(std::atof(argv[i + 1])), static_cast<float>(std::atof(argv[i + 2]))};
                i += 2;
                gOptions.tapList.push_back(tap);
            }
            else if (option == "--hold-list")
            {
                if (i + 6 >= argc)
                    return false;
                Options::ListedHold hold = {IntArgument(value), static_cast<float>(std::atof(argv[i + 1])), static_cast<float>(std::atof(argv[i + 2])),
                                            IntArgument(argv[i + 3]), static_cast<float>(std::atof(argv[i + 4])),
                                            static_cast<float>(std::atof(argv[i + 5])), IntArgument(argv[i + 6])};
                i += 6;
                gOptions.holdList.push_back(hold);
            }
            else if (option == "--game-service-at") gOptions.gameServiceAt = IntArgument(value);
            else if (option == "--frame-sleep-ms") gOptions.frameSleepMs = IntArgument(value);
            else if (option == "--touch-stdin") gOptions.touchStdin = IntArgument(value) != 0;
            else if (option == "--settle-loads") gOptions.settleLoads = IntArgument(value) != 0;
            else if (option == "--master-register-at")
            {
                if (i + 1 >= argc)
                    return false;
                gOptions.masterRegisterAt = IntArgument(value);
                gOptions.masterPort = IntArgument(argv[++i]);
            }
            else if (option == "--network-ping-at")
            {
                if (i + 1 >= argc)
                    return false;
                gOptions.networkPingAt = IntArgument(value);
                gOptions.networkPingIP = argv[++i];
            }
            else if (option == "--network-connect-at")
            {
                if (i + 1 >= argc)
                    return false;
                gOptions.networkConnectAt = IntArgument(value);
                gOptions.networkConnectPort = IntArgument(argv[++i]);
            }
            else if (option == "--load-level-at")
            {
                if (i + 1 >= argc)
                    return false;
                gOptions.loadLevelAt = IntArgument(value);
                gOptions.loadLevelName = argv[++i];
            }
            else
                return false;
        }
        return true;
    }

    // Where the instance IDs of loaded and of new objects start, and the time manager.
    void PrintInstanceIDs()
    {
        GameObject* loaded = FindGameObject("Level 0");
        GameObject* made = CreateGameObjectForScript("Made at run time");
        std::printf("ids loaded %d made %d\n", loaded != nullptr ? loaded->GetInstanceID() : 0,
                    made != nullptr ? made->GetInstanceID() : 0);
        DestroyObjectHighLevel(made);
        TimeManager* time = static_cast<TimeManager*>(GetManagerFromTable(ManagerContext::kTimeManager));
        std::printf("time-manager %s\n", time != nullptr ? time->GetName() : "none");
    }

    // What the shell reads of the engine's settings.
    void PrintBorder()
    {
        std::printf("border gles1 %d gles2 %d msaa %d\n", IsGLESVersionAllowed(1) ? 1 : 0,
                    IsGLESVersionAllowed(2) ? 1 : 0, MainMSAASampleCount());
    }

    void LoadLevelByName(const std::string& name)
    {
        std::string levelFile;
        std::string sharedFile;
        int index = -1;
        if (!ResolveLevelFiles(name, -1, levelFile, sharedFile, index))
        {
            std::printf("level-not-found %s\n", name.c_str());
            return;
        }
        const int mode = gOptions.additive ? PreloadLevelOperation::kLoadLevelAdditive : PreloadLevelOperation::kLoadLevel;
        AsyncOperation* operation = GetPreloadManager().LoadLevelAsync(levelFile, sharedFile, index, mode, true);
        if (operation != nullptr)
            operation->Release();
    }

    // Prints each game-service callback with the frame that delivered it.
    struct PrintingGameCenterTarget : GameCenterScriptTarget
    {
        void CallStatic(const char* method, int32_t value) override
        {
            std::printf("game-center %s %d frame %d\n", method, value, gFrame);
        }
    };
    PrintingGameCenterTarget gGameCenterTarget;
    LocalGameService* gGameService = nullptr;

    void StartGameService(const char* bundle)
    {
        LocalGameServiceSetup setup;
        setup.dataFolder = std::string(bundle) + "/GameService";
        gGameService = new LocalGameService(setup);
        SetGameCenterScriptTarget(&gGameCenterTarget);
        InstallGameCenterService(std::unique_ptr<LocalGameService>(gGameService));
        GameCenterAuthenticate();
        GameCenterReportScore(100, "board");
        GameCenterReportScore(200, "board");
    }

    // The shell's on-screen keyboard, for runs that type: an application object without video
    // takes the window's text input, and the keyboard opens on the run loop's next turn.
    struct KeyboardOnlyDelegate : UIApplicationDelegate
    {
        bool didFinishLaunchingWithOptions(UIApplication&, const UIApplicationLaunchOptions&) override { return true; }
    };

    bool UsesKeyboard() { return gOptions.typeAt >= 0 || gOptions.returnAt >= 0; }

    void InstallShellKeyboard()
    {
        static KeyboardOnlyDelegate delegate;
        if (UIApplication::sharedApplication() == nullptr)
            UIApplication::Create(&delegate);
        ShellServices services = GetShellServices();
        services.showKeyboard = &ShowKeyboard;
        services.hideKeyboard = &HideKeyboard;
        services.setKeyboardText = &SetKeyboardText;
        services.getKeyboardText = &GetKeyboardText;
        services.isKeyboardDone = &IsKeyboardDone;
        services.hideOnScreenKeyboard = &HideOnScreenKeyboard;
        SetShellServices(&services);
    }

    void DeliverKeyboardInput()
    {
        UIApplication* app = UIApplication::sharedApplication();
        if (app == nullptr)
            return;
        RunLoop::Main().RunInMode(kCFRunLoopDefaultMode, 0.0, false);
        SDL_Event event;
        if (gFrame == gOptions.typeAt)
        {
            std::memset(&event, 0, sizeof(event));
            event.type = SDL_TEXTINPUT;
            std::strncpy(event.text.text, gOptions.typeText.c_str(), sizeof(event.text.text) - 1);
            app->HandleEvent(event);
        }
        if (gFrame == gOptions.returnAt)
        {
            std::memset(&event, 0, sizeof(event));
            event.type = SDL_KEYDOWN;
            event.key.keysym.sym = SDLK_RETURN;
            app->HandleEvent(event);
        }
    }

    // --touch-stdin: the touches of this frame, as a driver that watched the last frame's
    // output decides them; false when the driver ends the run.
    bool ReadStdinTouches()
    {
        std::printf("touch-wait %d\n", gFrame);
        std::fflush(stdout);
        std::string line;
        for (int c = std::getchar(); c != '\n'; c = std::getchar())
        {
            if (c == EOF)
                return false;
            line += char(c);
        }
        for (const std::string& command : SplitString(line, ';'))
        {
            float x = 0.0F, y = 0.0F;
            if (command == "end")
                return false;
            if (std::sscanf(command.c_str(), "down %f %f", &x, &y) == 2 && !gFingerOne.down)
                TouchEvent(gFingerOne, kTouchBegan, Vector2f(x, y));
            else if (std::sscanf(command.c_str(), "move %f %f", &x, &y) == 2 && gFingerOne.down)
                TouchEvent(gFingerOne, kTouchMoved, Vector2f(x, y));
            else if (command == "up" && gFingerOne.down)
                TouchEvent(gFingerOne, kTouchEnded, gFingerOne.at);
        }
        return true;
    }

    int Run(int argc, char** argv)
    {
        if (!ParseRunOptions(argc, argv))
        {
            std::fprintf(stderr, "HeadlessPlayer: bad options\n");
            return 2;
        }
        const char* processArguments[] = {argv[0]};
        PreInitializePlayer(1, processArguments);
        InstallMonoPlayerHooks();
        std::atexit(PrintExitState);
        TimeManager::SetClock(&ReadDriverClock);
        PreloadManager::SetSleepFunction(&YieldInsteadOfSleeping);
        PersistentManager::SetIntegrationWaitSleep(&YieldInsteadOfSleeping);

        // The bundle is the one played, and names the game's own data folder, as in the player.
        SetMainBundlePath(argv[2]);
        NSBundle::mainBundle().ReloadInfo();
        SetApplicationFolderName(ApplicationFolderNameForIdentifier(NSBundle::mainBundle().infoString("CFBundleIdentifier")));
        StartEngine(argv[2]);
        if (UsesKeyboard())
            InstallShellKeyboard();
        std::printf("started\n");
        PrintBorder();
        LoadFirstLevelAndMarkReady();
        PrintBorder();
        std::printf("first-level %d '%s' count %d\n", GetLoadedLevelIndex(), GetLoadedLevelName().c_str(), GetLevelCount());
        std::printf("after-first-level loading %d default-resources %d\n", IsLoadingLevel() ? 1 : 0,
                    int(GetDefaultResources().GetResources().size()));
        PrintGameObjects();
        PrintInstanceIDs();
        SetPlayerLoopStepWatcher(&WatchStep);

        for (gFrame = 0; gFrame < gOptions.frames; ++gFrame)
        {
            gClock += FrameStep(gFrame);
            if (gFrame == gOptions.pauseAt)
            {
                // Twice: the second request changes nothing.
                PausePlayer(true);
                PausePlayer(true);
            }
            if (gFrame == gOptions.resumeAt)
                PausePlayer(false);
            if (gFrame == gOptions.pauseSequenceAt)
                for (int state : gOptions.pauseSequence)
                    std::printf("pause-result %d -> %d\n", state, PlayerPause(state));
            if (gFrame == gOptions.timeScaleZeroAt)
                GetTimeManager().SetTimeScale(0.0f);
            for (const auto& key : gOptions.keys)
            {
                if (gFrame == key.first)
                    GetInputManager().SetKeyState(KeyCode(key.second), true);
                else if (gFrame == key.first + 1)
                    GetInputManager().SetKeyState(KeyCode(key.second), false);
            }
            if (gFrame == gOptions.loadLevelAt)
            {
                if (!gOptions.keep.empty())
                    DontDestroyOnLoad(FindGameObject(gOptions.keep));
                if (!gOptions.keepDestroyed.empty())
                {
                    GameObject* go = FindGameObject(gOptions.keepDestroyed);
                    DontDestroyOnLoad(go);
                    DestroyObjectHighLevel(go);
                }
                LoadLevelByName(gOptions.loadLevelName);
            }
            if (gFrame == gOptions.quitAt)
                GetInputManager().SetShouldQuit(true);
            if (gFrame == gOptions.masterRegisterAt)
            {
                if (MasterServerInterface* master = GetMasterServerInterfacePtr())
                {
                    master->SetMasterServerAddress(NetworkKit::SystemAddress(127, 0, 0, 1, uint16_t(gOptions.masterPort)));
                    master->RegisterHost("vireo-test", "net game", "two players");
                }
            }
            if (gFrame == gOptions.networkPingAt)
            {
                // The ping thread measures it while the frames run; the quit waits for it.
                if (NetworkManager* network = GetNetworkManagerPtr())
                {
                    gPing = new PingTime;
                    gPing->ip = gOptions.networkPingIP;
                    network->QueuePing(gPing);
                    std::printf("network-ping queued %d\n", int(network->GetQueuedPingCount()));
                }
            }
            if (gFrame == gOptions.networkConnectAt)
            {
                NetworkManager* network = GetNetworkManagerPtr();
                std::printf("network-connect %d\n", network != nullptr ? network->Connect("127.0.0.1", gOptions.networkConnectPort, "") : -99);
            }
            if (gFrame == gOptions.messageAt)
                QueueScriptMessage(gOptions.messageObject.c_str(), gOptions.messageMethod.c_str(), gOptions.messageText.c_str());
            if (gFrame == gOptions.gameServiceAt)
                StartGameService(argv[2]);
            // The service's answers are in before the frame, so the frame they reach is known.
            if (gGameService != nullptr && !gGameService->WaitUntilIdle(10.0))
                std::printf("game-service-timeout\n");

            const int releaseAt = gOptions.releaseAt > gOptions.tapAt ? gOptions.releaseAt : gOptions.tapAt + 1;
            if (gOptions.tapAt >= 0 && gFrame == gOptions.tapAt)
                Tap(kTouchBegan);
            else if (gOptions.tapAt >= 0 && gFrame == gOptions.moveAt && gFrame < releaseAt)
                Tap(kTouchMoved);
            else if (gOptions.tapAt >= 0 && gFrame == releaseAt)
                Tap(kTouchEnded);
            else if (gOptions.tapAt >= 0 && gOptions.tapAgainAt > releaseAt && gFrame == gOptions.tapAgainAt)
                Tap(kTouchBegan);
            else if (gOptions.tapAt >= 0 && gOptions.tapAgainAt > releaseAt && gFrame == gOptions.tapAgainAt + 1)
                Tap(kTouchEnded);
            for (const Options::ListedTap& move : gOptions.moveList)
                if (gOptions.tapAt >= 0 && gFrame == move.frame && gFrame > gOptions.tapAt && gFrame < releaseAt)
                {
                    gOptions.moveX = move.x;
                    gOptions.moveY = move.y;
                    Tap(kTouchMoved);
                }
            for (const Options::ListedTap& tap : gOptions.tapList)
            {
                if (gFrame == tap.frame)
                {
                    gOptions.tapX = tap.x;
                    gOptions.tapY = tap.y;
                    Tap(kTouchBegan);
                }
                else if (gFrame == tap.frame + 1)
                    Tap(kTouchEnded);
            }
            for (const Options::ListedHold& hold : gOptions.holdList)
            {
                if (gFrame == hold.frame)
                    TouchEvent(gFingerOne, kTouchBegan, Vector2f(hold.x, hold.y));
                else if (gFrame == hold.moveFrame && hold.moveFrame > hold.frame && hold.moveFrame < hold.releaseFrame)
                    TouchEvent(gFingerOne, kTouchMoved, Vector2f(hold.moveX, hold.moveY));
                else if (gFrame == hold.releaseFrame && hold.releaseFrame > hold.frame)
                    TouchEvent(gFingerOne, kTouchEnded, gFingerOne.at);
            }
            if (gOptions.finger2At >= 0)
            {
                const int finger2ReleaseAt = gOptions.finger2ReleaseAt > gOptions.finger2At ? gOptions.finger2ReleaseAt : gOptions.finger2At + 1;
                if (gFrame == gOptions.finger2At)
                    TouchEvent(gFingerTwo, kTouchBegan, Vector2f(gOptions.finger2X, gOptions.finger2Y));
                else if (gFrame == finger2ReleaseAt)
                    TouchEvent(gFingerTwo, kTouchEnded, gFingerTwo.at);
                for (const Options::ListedTap& move : gOptions.finger2MoveList)
                    if (gFrame == move.frame && gFrame > gOptions.finger2At && gFrame < finger2ReleaseAt)
                        TouchEvent(gFingerTwo, kTouchMoved, Vector2f(move.x, move.y));
            }
            if (gOptions.touchStdin && !ReadStdinTouches())
                break;
            if (UsesKeyboard())
                DeliverKeyboardInput();
            gFixedPasses = gResets = gZeroTimeSteps = gAxesResets = 0;
            UpdateSensorsAndTouches();
            const int pause = RunPlayerFrame();
            if (gOptions.frameSleepMs > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(gOptions.frameSleepMs));
            std::printf("frame %d pause %d fixed %d reset %d zero %d axes-reset %d time %.9f\n", gFrame, pause,
                        gFixedPasses, gResets, gZeroTimeSteps, gAxesResets, GetTimeManager().GetFrameTime().currentTime);
        }
        int kept = 0;
        GetDontDestroyOnLoadIDs(&kept);
        std::printf("loaded-level %d '%s' kept %d\n", GetLoadedLevelIndex(), GetLoadedLevelName().c_str(), kept);
        std::printf("frames-counted %d presents %d\n", GetPlayerFrameCount(), gPresents);
        if (gOptions.drawShotsOnly)
            std::printf("frames-drawn %d\n", gDrawnFrames);
        PrintGameObjects();
        SetPlayerLoopStepWatcher(nullptr);
        if (gGameService != nullptr)
        {
            InstallGameCenterService(nullptr);
            SetGameCenterScriptTarget(nullptr);
            gGameService = nullptr;
        }
        ShutdownPlayer();
        std::printf("shutdown\n");
        if (gPing != nullptr)
        {
            {
                AutoLock lock(gPing->mutex);
                std::printf("network-ping done %d time %s\n", gPing->isDone ? 1 : 0,
                            gPing->time >= 0 && gPing->time < 1000 ? "measured" : "none");
            }
            gPing->Release();
            gPing = nullptr;
        }
        return 0;
    }
}

// This program is the shell: it answers the engine's calls into the shell itself.
// With --render, the shell's screen: a framebuffer the engine takes as its default one.
static TestFramebuffer* gScreen = nullptr;

// --draw-shots-only: the rasterising calls of the device's GL table go through these, which
// pass them on only while a screenshot is pending (a script asks for it before the frame
// draws). Everything else (state, uploads, shaders) reaches the driver as usual.
namespace
{
    decltype(GLESFunctions::DrawArrays) gDriverDrawArrays = nullptr;
    decltype(GLESFunctions::DrawElements) gDriverDrawElements = nullptr;
    decltype(GLESFunctions::Clear) gDriverClear = nullptr;
    bool gDrewThisFrame = false;

    bool DrawsThisFrame()
    {
        if (!IsScreenshotPending())
            return false;
        gDrewThisFrame = true;
        return true;
    }
    void GL_APIENTRY DrawArraysForShots(GLenum mode, GLint first, GLsizei count)
    {
        if (DrawsThisFrame())
            gDriverDrawArrays(mode, first, count);
    }
    void GL_APIENTRY DrawElementsForShots(GLenum mode, GLsizei count, GLenum type, const void* indices)
    {
        if (DrawsThisFrame())
            gDriverDrawElements(mode, count, type, indices);
    }
    void GL_APIENTRY ClearForShots(GLbitfield mask)
    {
        if (DrawsThisFrame())
            gDriverClear(mask);
    }

    // The device fills its table when it is made (and again if it is made anew): the wrappers
    // go in over whatever the table holds.
    void InstallDrawsForShots()
    {
        if (!gOptions.drawShotsOnly || gScreen == nullptr)
            return;
        if (gGL.DrawArrays != nullptr && gGL.DrawArrays != &DrawArraysForShots)
        {
            gDriverDrawArrays = gGL.DrawArrays;
            gGL.DrawArrays = &DrawArraysForShots;
        }
        if (gGL.DrawElements != nullptr && gGL.DrawElements != &DrawElementsForShots)
        {
            gDriverDrawElements = gGL.DrawElements;
            gGL.DrawElements = &DrawElementsForShots;
        }
        if (gGL.Clear != nullptr && gGL.Clear != &ClearForShots)
        {
            gDriverClear = gGL.Clear;
            gGL.Clear = &ClearForShots;
        }
    }
}

static void PresentMainDisplay()
{
    ++gPresents;
    if (gDrewThisFrame)
        ++gDrawnFrames;
    gDrewThisFrame = false;
    InstallDrawsForShots();
    if (gScreen != nullptr && IsScreenshotPending())
    {
        glBindFramebuffer(GL_FRAMEBUFFER, gScreen->framebuffer);
        CapturePendingScreenshot();
    }
}

static bool CreateMainGLContext(void** window, int* renderWidth, int* renderHeight, int* api)
{
    // The engine is up to its message table here; the receivers that report the engine's
    // messages join it before the table is finished.
    RegisterMessageTable(ClassID_Transform, kOnApplicationPause, &OnPause);
    RegisterMessageTable(ClassID_Transform, kOnApplicationQuit, &OnQuit);
    RegisterMessageTable(ClassID_Transform, kOnLevelWasLoaded, &OnLevelLoaded);
    *window = nullptr;
    *renderWidth = gOptions.screenWidth;
    *renderHeight = gOptions.screenHeight;
    *api = 2;
    if (gOptions.render && gScreen == nullptr)
    {
        if (!MakeTestGLContextCurrent())
        {
            std::printf("render-context-failed\n");
            return false;
        }
        gScreen = new TestFramebuffer(gOptions.screenWidth, gOptions.screenHeight);
    }
    return true;
}

static bool OnGfxDeviceCreated(int, int)
{
    if (gScreen != nullptr)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, gScreen->framebuffer);
        glViewport(0, 0, gOptions.screenWidth, gOptions.screenHeight);
        InstallDrawsForShots();
    }
    return true;
}

static void SetDisplayLinkFrameRate(int rate)
{
    std::printf("display-link-rate %d\n", rate);
}

static void InstallHeadlessShell()
{
    ShellServices services = NullShellServices();
    services.presentMainDisplay = &PresentMainDisplay;
    services.createMainGLContext = &CreateMainGLContext;
    services.onGfxDeviceCreated = &OnGfxDeviceCreated;
    services.setDisplayLinkFrameRate = &SetDisplayLinkFrameRate;
    SetShellServices(&services);
}

int main(int argc, char** argv)
{
    InstallHeadlessShell();
    if (argc >= 3 && std::strcmp(argv[1], "write-data") == 0)
        return WriteData(argc, argv);
    if (argc >= 3 && std::strcmp(argv[1], "run") == 0)
        return Run(argc, argv);
    std::fprintf(stderr, "usage: HeadlessPlayer write-data|run <bundle> [options]\n");
    return 2;
}
