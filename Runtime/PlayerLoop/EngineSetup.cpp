/*
 * Brings the engine's process-wide services up in two guarded stages and takes them down again at
 * exit. The core stage registers classes, builds the message and manager tables and joins separate
 * modules through function pointers; the graphics stage then starts the workers and fills in
 * resources and shaders. Teardown empties the scene first, then sweeps up ordinary objects, then
 * managers, then leftovers, and only after that removes the services and hooks those objects might
 * still call. Destruction works from lists of instance IDs, so an object that vanishes with its
 * owner is simply skipped.
 */
#include "Runtime/PlayerLoop/EngineSetup.h"
#include "Runtime/Mono/MonoNetworkScripting.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Network/NetworkManager.h"

#include <vector>
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Camera/CameraEntryPoints.h"
#include "Runtime/Camera/ShadowMaps.h"
#include "Runtime/GfxDevice/GfxCaps.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/PlayerLoop/GfxDeviceEntryPoints.h"
#include "Runtime/Graphics/GraphicsEntryPoints.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/IMGUI/GUIEntryPoints.h"
#include "Runtime/IMGUI/InputEvent.h"
#include "Runtime/Math/ColorConversions.h"
#include "Runtime/Misc/DefaultResources.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Misc/UserAuthorizationManager.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Misc/ScreenshotEntryPoints.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFileFormat.h"
#include "Runtime/Shaders/ShaderEntryPoints.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Runtime/Threads/ThreadId.h"
#include "Runtime/Utilities/LogAssert.h"
#include "PlatformDependent/iOSPlayer/PlayerPrefs.h"
#include "PlatformDependent/iOSPlayer/iPhoneInput.h"
#include "PlatformDependent/iOSPlayer/ScreenManagerIPhone.h"

namespace
{
    Behaviour* GetUserAuthorizationDialog() { return GetUserAuthorizationManager().GetDialog(); }

    // The mouse emulated from touches feeds the GUI manager's queue.
    void QueueEmulatedMouseEvent(const EmulatedMouseEvent& emulated)
    {
        InputEvent event;
        event.type = emulated.type;
        event.mousePosition = emulated.mousePosition;
        event.delta = emulated.delta;
        event.button = emulated.button;
        event.pressure = emulated.pressure;
        event.clickCount = emulated.clickCount;
        GUIManagerQueueEvent(event);
    }

    bool gEngineInitialized = false;
    bool gGraphicsInitialized = false;

    bool IsDontSave(const Object& object)
    {
        return (object.GetHideFlags() & kDontSave) != 0;
    }

    // Hands out IDs, not pointers: destroying one object may take others with it, so each caller
    // looks an ID up again and passes over those that no longer resolve.
    std::vector<int> AllInstanceIDs(int classID)
    {
        std::vector<int> ids;
        Object::FindAllDerivedObjects(classID, &ids, true);
        return ids;
    }

    // The screen manager's neighbours: the cameras follow its size through the render
    // manager's window rectangle, and the graphics device tells which sizes it can render.
    void SetCameraWindowRect(const Rectf& rect)
    {
        GetCameraModule().RenderManagerSetWindowRect(rect);
    }

    bool NPOTRenderTexturesSupported()
    {
        return GetGraphicsCaps().npotRenderTextureSupport > 0;
    }

    // Reads the current set of services, changes these two entries and writes the set back, so the
    // other entries keep their values. InitializeEngine installs the pair and PlayerCleanupEngine
    // removes it.
    void InstallScreenManagerNeighbours(bool install)
    {
        ScreenManagerServices services = GetScreenManagerServices();
        services.setWindowRect = install ? &SetCameraWindowRect : nullptr;
        services.npotRenderTexturesSupported = install ? &NPOTRenderTexturesSupported : nullptr;
        SetScreenManagerServices(services);
    }

    // The player starts the workers early (PrepareEngineGraphics); the graphics start-up
    // finds them up.
    void EnsureJobScheduler()
    {
        if (GetJobSchedulerIfCreated() == nullptr)
            CreateJobScheduler();
    }

    // The chosen quality level lives in the player preferences.
    int GetIntPreference(const std::string& key, int defaultValue) { return PlayerPrefs::GetInt(key, defaultValue); }
    void SetIntPreference(const std::string& key, int value) { PlayerPrefs::SetInt(key, value); }
}

bool InitializeEngine()
{
    if (gEngineInitialized)
        return true;
    // Raised before the work starts, so a call made from inside one of the steps below returns at
    // once instead of starting them over.
    gEngineInitialized = true;
    // Whichever thread makes this first call is recorded as the main thread.
    SetMainThreadID(GetCurrentThreadID());
    SetQualityPreferenceAccessors(&GetIntPreference, &SetIntPreference);
    RegisterAllClasses();
    Object::RunClassRegistration();
    MessageTable::Create();
    InitManagerTableClassIDs();
    GetGraphicsModule().CreateTempRenderTexturePool();
    InitScreenManager(CreatePlatformScreenManager());
    InstallScreenManagerNeighbours(true);
    InitGUIManager();
    SetGUIDialogProvider(&GetUserAuthorizationDialog);
    SetEmulatedMouseEventSink(QueueEmulatedMouseEvent);
    SetNetworkScriptingServices(&GetMonoNetworkScriptingServices());
    SetRPCMethodHook(&RegisterRPCMethodName);
    InitializeGradientModule();
    // The class initialisers run last, so they find the tables, the screen and GUI managers and
    // the hooks above already in place.
    Object::RunClassInitializers();
    return true;
}

bool InitializeEngineGraphics()
{
    if (gGraphicsInitialized)
        return true;
    gGraphicsInitialized = true;
    PrintConsole("Initialize engine version: %s\n", kVireoReleaseVersionString);
    EnsureJobScheduler();
    GetShadersModule().InitShaderParser();
    // The job workers are up and the shader parser is ready by now, so a post-initialiser can
    // count on both.
    Object::RunClassPostInitializers();
    GetMessageTable().Initialize();
    GetDefaultResources().Fill();
    GetGraphicsModule().InitializeBuiltinResources();
    GetShadersModule().InitBuiltinShaders();
    return true;
}

void PrepareEngineGraphics()
{
    EnsureJobScheduler();
    AudioManager::PrepareOutput();
}

void PlayerCleanupEngine()
{
    // Rendering is finished while the objects it may draw from still exist; the destruction starts
    // below.
    if (IsGfxDevice())
        GfxDeviceFinishRendering();
    TextMeshGeneratorFlush();
    // Installed with the script assemblies; the next start-up installs it again.
    SetCullAllTerrainsShadowCasterFunction(nullptr);

    // Scene objects first, whole hierarchies at a time, so components go with their owners.
    for (int instanceID : AllInstanceIDs(ClassID_GameObject))
    {
        // Looked up again because an earlier destruction may have taken this object too. This
        // first round spares objects marked don't-save and persistent ones.
        Object* object = Object::FindLoadedObject(instanceID);
        if (object != nullptr && !IsDontSave(*object) && !object->IsPersistent())
            DestroyObjectHighLevel(object);
    }
    // The second round takes the don't-save game objects as well. Persistent ones are still passed
    // over and fall to the sweeps below.
    for (int instanceID : AllInstanceIDs(ClassID_GameObject))
    {
        Object* object = Object::FindLoadedObject(instanceID);
        if (object != nullptr && !object->IsPersistent())
            DestroyObjectHighLevel(object);
    }

    // The map stays locked over both passes, hence the Locked form of the lookup inside them.
    LockInstanceIDMap();
    TextMeshGeneratorFlush();
    GetGraphicsModule().DestroyTempRenderTexturePoolTextures();
    // Pass 0 leaves don't-save objects alone and pass 1 takes them, so one of them outlives the
    // ordinary objects that may refer to it. Game managers are skipped in both passes, which keeps
    // them in their table slots until the loop after this one.
    for (int pass = 0; pass < 2; ++pass)
    {
        for (int instanceID : AllInstanceIDs(ClassID_Object))
        {
            Object* object = Object::FindLoadedObjectLocked(instanceID);
            if (object == nullptr || object->IsDerivedFrom(ClassID_GameManager))
                continue;
            if (pass == 0 && IsDontSave(*object))
                continue;
            Object::DeleteObjectInternal(object);
        }
    }
    UnlockInstanceIDMap();

    PersistentManager* pm = GetPersistentManagerPtr();
    for (int slot = 0; slot < ManagerContext::kManagerCount; ++slot)
    {
        GameManager* manager = GetManagerFromTable(slot);
        if (manager == nullptr)
            continue;
        // Detached before the destruction, since the instance ID is read from the manager itself.
        if (pm != nullptr)
            pm->DetachObjectFromFile(manager->GetInstanceID(), false);
        // The slot is emptied first, so nothing that runs during the manager's destruction can
        // fetch the dying object from the table.
        SetManagerInTable(slot, nullptr);
        Object::DestroyLocked(manager);
    }

    // The last sweep takes whatever the earlier ones passed over, for example a game manager that
    // sat in no table slot.
    for (int instanceID : AllInstanceIDs(ClassID_Object))
    {
        Object* object = Object::FindLoadedObject(instanceID);
        if (object == nullptr)
            continue;
        // The sheet is found through the material, so it has to be released while the material
        // still exists.
        if (object->IsDerivedFrom(ClassID_Material))
            GetShadersModule().ReleaseMaterialPropertySheet(*object);
        Object::DestroyLocked(object);
    }
    WaitForScreenshotWriter();

    CleanupEngineMessages();
    // Class cleanups wait until the object sweeps are done, so that no destruction above runs
    // against a class already cleaned up.
    Object::RunClassCleanups();

    GetShadersModule().CleanupShaders();
    GetGraphicsModule().ReleaseTempRenderTexturePool();
    SetEmulatedMouseEventSink(nullptr);
    SetRPCMethodHook(nullptr);
    SetNetworkScriptingServices(nullptr);
    CleanupGUIManager();
    DestroyJobScheduler();
    CleanupCursor();
    // The callbacks come out before the screen manager goes, the reverse of InitializeEngine,
    // which makes the manager and then installs them.
    InstallScreenManagerNeighbours(false);
    ReleaseScreenManager();
    SetQualityPreferenceAccessors(nullptr, nullptr);
    // With the flag down, a later InitializeEngine goes through its steps again.
    gEngineInitialized = false;
}
