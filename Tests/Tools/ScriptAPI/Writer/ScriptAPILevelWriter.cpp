// Writes the script-API level (ScriptAPILevel.h) into a Data folder with the data builder's
// classes: ScriptAPILevelWriter <data folder>. The folder's "Managed" folder must hold the
// engine assembly, "VireoScriptAPI.dll" and the save system's libraries ("VireoSerialization.dll",
// "VireoUtility.dll") the walker's agent packer lives in.
#include <cstdio>
#include <string>
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/NavMesh/NavMesh.h"
#include "Runtime/NavMesh/NavMeshAgent.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/PlayerLoop/MonoPlayerHooks.h"
#include "Runtime/Threads/ThreadId.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Tests/Tools/ScriptAPI/ScriptAPILevel.h"
#include "Tools/DataBuilder/BuiltinResources.h"
#include "Tools/DataBuilder/DataBuilderEngine.h"
#include "Tools/DataBuilder/DataFolderBuilder.h"
#include "Tools/DataBuilder/NavMeshTiles.h"
#include "Tools/DataBuilder/ShaderAssets.h"
#include "Tools/DataBuilder/Scripting/ScriptDataBuilder.h"

namespace
{
    // Named once because the same file name goes both into the list that main hands to Start and
    // into the AddScript calls; the two have to agree.
    const char* const kScriptAPIAssembly = "VireoScriptAPI.dll";
    const char* const kUtilityAssembly = "VireoUtility.dll";

    Vector3f Vector(const float v[3]) { return Vector3f(v[0], v[1], v[2]); }

    // Returns null if the object can't be created, so callers may create several objects and test
    // them together. The position is local, which equals the world position as long as the object
    // has no parent.
    GameObject* CreatePlacedObject(DataFolderBuilder& builder, SerializedFileWriter& file, const std::string& name,
                                   const Vector3f& position)
    {
        GameObject* go = builder.CreateGameObject(file, name);
        if (go == nullptr)
            return nullptr;
        // Relies on CreateGameObject having given the object its Transform already.
        go->QueryComponent<Transform>()->SetLocalPosition(position);
        go->Activate();
        return go;
    }

    // A system that waits for a script to start it.
    ParticleSystem* AddIdleSystem(DataFolderBuilder& builder, SerializedFileWriter& level, GameObject& go)
    {
        // The system is created in the level file first and attached to its object only after its
        // settings are made; null means that nothing was attached.
        ParticleSystem* system = builder.CreateObject<ParticleSystem>(level);
        if (system == nullptr)
            return nullptr;
        // With this off the system stays still after loading, until a script plays it.
        system->GetSettings().playOnAwake = false;
        system->GetSettings().looping = true;
        go.AttachComponentQuiet(*system);
        return system;
    }

    // The grid mesh with its wall and door, named by the level's settings.
    bool AddNavigation(DataFolderBuilder& builder, SerializedFileWriter& level, SerializedFileWriter& shared)
    {
        // Builds a square grid with a wall along one column, turns it into tile data and stores
        // that as a NavMesh. The mesh goes into the shared assets file and the settings that name
        // it into the level file, so the level's external reference to the shared file must
        // already be there.
        NavMeshGrid grid;
        grid.width = grid.depth = kScriptAPINavCells;
        // One byte per cell, 0 for open and 1 for blocked, stored row by row along x. On a grid 10
        // cells wide, the cell x = 4, z = 2 would have the index 2 * 10 + 4 = 24.
        grid.blocked.assign(size_t(grid.width * grid.depth), 0);
        // The wall fills the column kScriptAPINavWallX in each row but kScriptAPINavDoorZ, so the
        // only way from one side to the other leads through that single open cell.
        for (int z = 0; z < grid.depth; ++z)
            if (z != kScriptAPINavDoorZ)
                grid.blocked[size_t(z * grid.width + kScriptAPINavWallX)] = 1;
        const std::vector<unsigned char> blob = BuildNavMeshTileSet(grid);
        NavMesh* mesh = builder.CreateObject<NavMesh>(shared);
        NavMeshSettings* settings = builder.CreateObject<NavMeshSettings>(level);
        // An empty blob counts as a failure like a missing object, so no NavMesh without data gets
        // linked to the settings.
        if (mesh == nullptr || settings == nullptr || blob.empty())
            return false;
        mesh->SetName("Script API NavMesh");
        mesh->SetMeshData(std::vector<UInt8>(blob.begin(), blob.end()));
        settings->SetNavMesh(mesh);
        return true;
    }

    // An agent on the mesh with the script that walks it.
    bool AddWalker(DataFolderBuilder& builder, ScriptDataBuilder& scripts, SerializedFileWriter& level, SerializedFileWriter& shared)
    {
        // The four results are tested together below, before the first of them is used.
        GameObject* go = CreatePlacedObject(builder, level, "Walker", Vector(kScriptAPIWalkerStart));
        NavMeshAgent* agent = builder.CreateObject<NavMeshAgent>(level);
        MonoScript* script = scripts.AddScript(shared, "ScriptAPIWalker", "", kScriptAPIAssembly);
        // The packer's restore runs on the main-thread dispatcher, a component the library adds.
        MonoScript* dispatcher = scripts.AddScript(shared, "Loom", "ScriptUtilities", kUtilityAssembly);
        if (go == nullptr || agent == nullptr || script == nullptr || dispatcher == nullptr)
            return false;
        // Reset comes before SetRadius, since a later reset could put the radius back to its
        // default.
        agent->Reset();
        agent->SetRadius(0.4f);
        go->AttachComponentQuiet(*agent);
        // The script component is added after the agent is attached, so the object already carries
        // the agent that the script walks.
        MonoBehaviour* walking = scripts.AddScriptComponent(level, *go, *script);
        const float* t = kScriptAPIWalkerTarget;
        // SetField takes its value as text, here the three coordinates joined by commas.
        // std::to_string writes six decimals, so a target of 1.5, 0, 2 would become
        // "1.500000,0.000000,2.000000".
        return walking != nullptr &&
               scripts.SetField(*walking, "target", std::to_string(t[0]) + "," + std::to_string(t[1]) + "," + std::to_string(t[2]));
    }

    // Fills level 0 and its shared assets file: built-in assets first, then navigation, the
    // camera, the objects that the director drives, the walker, and last the director's component
    // with its references. The first failure returns false, and main then skips Write, so a
    // half-filled builder never reaches the Data folder.
    bool AddScriptAPILevel(DataFolderBuilder& builder, ScriptDataBuilder& scripts)
    {
        if (!AddBuiltinResources(builder, GetBuiltinFontFile()) || !AddBuiltinShaders(builder, GetBuiltinShaderFolder()))
            return false;
        SerializedFileWriter& level = builder.GetLevelFile(0);
        SerializedFileWriter& shared = builder.GetSharedAssetsFile(0);
        // Scene objects go into the level file while scripts and the NavMesh go into the shared
        // file. This entry lets the level point across, so it is made before the first object that
        // needs it.
        level.AddExternalReference(FileIdentifier(shared.GetPathName(), 0, VireoGUID()));
        if (!AddNavigation(builder, level, shared))
            return false;

        GameObject* cameraObject = CreatePlacedObject(builder, level, "Main Camera", Vector(kScriptAPICameraPosition));
        Camera* camera = builder.CreateObject<Camera>(level);
        // Only the script asset is made here. Its component follows at the end, when the objects
        // its fields refer to exist.
        MonoScript* director = scripts.AddScript(shared, "ScriptAPIDirector", "", kScriptAPIAssembly);
        if (cameraObject == nullptr || camera == nullptr || director == nullptr)
            return false;
        cameraObject->AttachComponentQuiet(*camera);

        // These objects are created in one go and tested once below; nothing is attached or
        // changed until the whole group is known to exist.
        GameObject* box = CreatePlacedObject(builder, level, "Box", Vector(kScriptAPIBoxPosition));
        BoxCollider* collider = builder.CreateObject<BoxCollider>(level);
        GameObject* slider = CreatePlacedObject(builder, level, "Slider", Vector3f(0, 0, 0));
        GameObject* speaker = CreatePlacedObject(builder, level, "Speaker", Vector3f(0, 0, 0));
        AudioSource* source = builder.CreateObject<AudioSource>(level);
        GameObject* effects = CreatePlacedObject(builder, level, "Effects", Vector3f(0, 0, 5));
        GameObject* child = CreatePlacedObject(builder, level, "Effects Child", Vector3f(0, 0, 0));
        if (box == nullptr || collider == nullptr || slider == nullptr || speaker == nullptr || source == nullptr ||
            effects == nullptr || child == nullptr)
            return false;
        box->SetLayer(kScriptAPIBoxLayer);
        box->AttachComponentQuiet(*collider);
        speaker->AttachComponentQuiet(*source);
        // The parent link makes the child's position relative to "Effects", so its local (0, 0, 0)
        // puts it at the parent's place, (0, 0, 5).
        child->QueryComponent<Transform>()->SetParent(effects->QueryComponent<Transform>(), 0);
        // Parent and child get a system of their own, both idle, so neither plays before a script
        // starts it.
        if (AddIdleSystem(builder, level, *effects) == nullptr || AddIdleSystem(builder, level, *child) == nullptr)
            return false;

        if (!AddWalker(builder, scripts, level, shared))
            return false;

        // The director sits on the camera object. "Walker" and "Effects Child" are not among its
        // references: the walker has its own script, and the child hangs under "Effects".
        MonoBehaviour* directing = scripts.AddScriptComponent(level, *cameraObject, *director);
        // The chain stops at the first field that can't be set, and the whole level then counts as
        // failed. The frame count comes from the shared header, so the level and whoever else
        // reads that header agree on it.
        return directing != nullptr && scripts.SetField(*directing, "quitAfterFrames", std::to_string(kScriptAPIFrames)) &&
               scripts.SetReferenceField(*directing, "box", box) && scripts.SetReferenceField(*directing, "slider", slider) &&
               scripts.SetReferenceField(*directing, "speaker", speaker) &&
               scripts.SetReferenceField(*directing, "effects", effects);
    }
}

// Exit status 0 means the level was written, 1 that a step failed and 2 that the arguments were
// wrong.
int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: ScriptAPILevelWriter <data folder>\n");
        return 2;
    }
    // The engine is brought up by hand here: the main thread and its memory first, then the
    // runtime's registered initializers, the scripting classes and the builder's engine. The
    // builder below creates engine objects, so it has to come after these calls.
    SetMainThreadID(GetCurrentThreadID());
    GetMemoryManager().ThreadInitialize();
    ExecuteRuntimeInitializations();
    RegisterScriptingClasses();
    InitializeDataBuilderEngine();

    DataFolderBuilder builder;
    builder.CreateGlobalManagers();
    Object* buildSettings = builder.GetGlobalManager(ManagerContext::kBuildSettings);
    // The class is checked before the static_cast, which checks nothing itself. The assignment
    // replaces the list with exactly one name, matching the single level file, index 0, that gets
    // filled.
    if (buildSettings != nullptr && buildSettings->IsDerivedFrom(ClassID_BuildSettings))
        static_cast<BuildSettings*>(buildSettings)->levels.assign(1, "ScriptAPI.scene");
    ScriptDataBuilder scripts(builder);
    // The order matters and && keeps it: Start loads the listed assemblies from the folder before
    // scripts are added, and Write runs only if the level was filled without a failure.
    const bool written = scripts.Start(argv[1], {"VireoEngine.dll", "VireoEditorOnly.dll", kScriptAPIAssembly, "VireoSerialization.dll", kUtilityAssembly}) && AddScriptAPILevel(builder, scripts) &&
                         builder.Write(scripts.GetDataFolder());
    if (!written)
    {
        std::fprintf(stderr, "ScriptAPILevelWriter: writing the level into '%s' failed\n", argv[1]);
        return 1;
    }
    return 0;
}
