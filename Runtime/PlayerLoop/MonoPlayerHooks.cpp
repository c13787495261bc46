/*
 * Connects the engine's modules to the script runtime by handing them function pointers and
 * long-lived objects. InstallMonoPlayerHooks does the wiring in one pass at start-up; the font,
 * terrain and assembly callbacks it leaves behind run later. The terrain callbacks wait until the
 * script assemblies have loaded, because the managed methods behind them come from the scripting
 * manager's class table. A callback that finds its managed method or object missing returns
 * without calling.
 */
#include "Runtime/PlayerLoop/MonoPlayerHooks.h"

#include "Runtime/BaseClasses/ScriptingBackend.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/ShadowMaps.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ApplicationServices.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallRegistry.h"
#include "Runtime/Mono/DelayedCallManager.h"
#include "Runtime/Mono/MonoAudioScripting.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoBehaviourCalls.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoPhysicsScripting.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptingBackend.h"
#include "Runtime/Mono/MonoUnusedAssetsWalk.h"
#include "Runtime/PlayerLoop/Player.h"
#include "Runtime/PlayerLoop/RegisterAllClasses.h"

// The animation events' delivery to scripts and the release of the scripts' state wrappers
// (Runtime/ExportGenerated/iPhonePlayer-armv7/VireoEngineAnimation.cpp).
void InstallAnimationScriptingHooks();

namespace
{
    // Once per outermost texture rebuild of a dynamic font: its script callback.
    void InvokeFontTextureRebuild(Font& font)
    {
        if (!GetScriptingBackend().HasManagedObjects())
            return;
        ScriptingObject* managed = ObjectToScriptingObject(&font);
        if (managed == nullptr)
            return;
        ScriptingInvocation call("VireoEngine", "Font", "InvokeFontTextureRebuildCallback_Internal");
        call.object = managed;
        call.logContext = &font;
        call.Call();
    }

    // Gives null both without a manager and when the class table holds no such method, so callers
    // need a single test.
    ScriptingMethod* CullAllTerrainsMethod()
    {
        MonoManager* manager = GetMonoManagerPtr();
        return manager != nullptr ? manager->GetCoreScriptingClasses().cullAllTerrains : nullptr;
    }

    // Each camera's terrain step: the loaded assemblies' VireoEngine.Terrain.CullAllTerrains.
    void CullAllTerrains(UInt32 cullingMask)
    {
        // Looked up again on each call, so no stale method is kept when the manager or its class
        // table changes.
        ScriptingMethod* method = CullAllTerrainsMethod();
        if (method == nullptr)
            return;
        ScriptingInvocation call(method);
        // The mask's 32 bits pass unchanged through the signed argument: 0xFFFFFFFF, with all bits
        // set, arrives as -1.
        call.arguments.AddInt(int32_t(cullingMask));
        call.Call();
    }

    ScriptingMethod* CullAllTerrainsShadowCasterMethod()
    {
        ScriptingManager* manager = GetScriptingManagerPtr();
        return manager != nullptr ? manager->GetCoreScriptingClasses().cullAllTerrainsShadowCaster : nullptr;
    }

    // Terrains add their shadow casters for the light as one-frame renderers of the camera.
    void InvokeCullAllTerrainsShadowCaster(Light& light)
    {
        ScriptingMethod* method = CullAllTerrainsShadowCasterMethod();
        // The light itself is the argument, so unlike the camera step this call needs managed
        // objects as well as the method.
        if (method == nullptr || !GetScriptingBackend().HasManagedObjects())
            return;
        ScriptingObject* managed = ObjectToScriptingObject(&light);
        if (managed == nullptr)
            return;
        ScriptingInvocation call(method);
        call.arguments.AddObject(managed);
        call.logContext = &light;
        call.Call();
    }

    // Sets both terrain callbacks whatever the lookup finds; passing null also clears one whose
    // method newly loaded assemblies no longer provide.
    void OnScriptAssembliesLoaded()
    {
        InstallMonoBehaviourCalls();
        // Without the method no camera calls into scripts for terrains.
        SetCullAllTerrainsFunction(CullAllTerrainsMethod() != nullptr ? &CullAllTerrains : nullptr);
        // Null while the engine assembly's Terrain has no such method.
        SetCullAllTerrainsShadowCasterFunction(CullAllTerrainsShadowCasterMethod() != nullptr
                                                   ? &InvokeCullAllTerrainsShadowCaster
                                                   : nullptr);
    }
}

void RegisterScriptingClasses()
{
    SetEngineClassCallbacks(ClassID_MonoBehaviour, &MonoBehaviour::RegisterClass, &MonoBehaviour::InitializeClass, nullptr,
                            &MonoBehaviour::CleanupClass);
    SetEngineClassCallbacks(ClassID_MonoScript, &MonoScript::RegisterClass, &MonoScript::InitializeClass, nullptr,
                            &MonoScript::CleanupClass);
    // The two managers need just their type registered; the behaviour and script classes above
    // also have initialise and clean-up callbacks.
    SetEngineClassCallbacks(ClassID_DelayedCallManager, &DelayedCallManager::RegisterClass, nullptr, nullptr, nullptr);
    SetEngineClassCallbacks(ClassID_MonoManager, &MonoManager::RegisterClass, nullptr, nullptr, nullptr);
}

void InstallApplicationPlayerServices()
{
    // Filled by position, so the order must follow the struct's members. Swapping two functions of
    // one signature, such as GetLoadedLevelIndex and GetLevelCount, would still compile. Static,
    // as a pointer to the table is handed out.
    static const ApplicationPlayerServices kServices = {
        &GetLoadedLevelIndex, &GetLoadedLevelName, &GetLevelCount, &ResolveLevelFiles, &StreamedLevelFileExists,
        &GetRunInBackground, &SetRunInBackground, &GetTargetFrameRate, &SetTargetFrameRate};
    SetApplicationPlayerServices(&kServices);
}

void InstallMonoPlayerHooks()
{
    RegisterScriptingClasses();
    InstallAnimationScriptingHooks();
    // Static, because the pointer installed next must outlive this call; a second call installs
    // the same object again.
    static MonoScriptingBackend backend(&registerStrippedInternalCalls);
    InstallScriptingBackend(&backend);
    InstallPhysicsScriptingHooks();
    static MonoAudioScripting audioScripting;
    InstallAudioScripting(&audioScripting);
    Font::SetTextureRebuildCallback(&InvokeFontTextureRebuild);
    SetScriptAssembliesLoadedCallback(&OnScriptAssembliesLoaded);
    InstallMonoUnusedAssetsHooks();
    InstallApplicationPlayerServices();
}
