/*
 * Fills the manager table from the data files and brings levels in and out. The global managers
 * come first, each slot's manager read from a fixed place in the file; after that each level
 * arrives as a queue of loaded objects, which are registered by instance ID, checked and then
 * awakened. A full load rebuilds the manager table between registering and awakening, while an
 * additive load leaves the table alone and merges lightmaps instead. Unloading destroys the
 * scene's objects before the level managers. The functions that return a string report errors in
 * it, and empty means success.
 */
#include "Runtime/PlayerLoop/LevelLoading.h"

#include <map>
#include <vector>
#include "Runtime/Utilities/StartupClock.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/CameraEntryPoints.h"
#include "Runtime/PlayerLoop/GfxDeviceEntryPoints.h"
#include "Runtime/Graphics/GraphicsEntryPoints.h"
#include "Runtime/IMGUI/GUIEntryPoints.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/PlayerLoop/Player.h"
#include "Runtime/Misc/GarbageCollector.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Mono/DelayedCallManager.h"
#include "Runtime/Particles/ParticleEntryPoints.h"
#include "Runtime/Serialize/LoadAwakeQueue.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/Physics/PhysicsManagerInterface.h"
#include "Runtime/BaseClasses/ScriptingBackend.h"

namespace
{
    const int kPreloadedSlots[] = {
        ManagerContext::kPlayerSettings, ManagerContext::kInputManager, ManagerContext::kBuildSettings,
        ManagerContext::kGraphicsSettings, ManagerContext::kQualitySettings};

    int ExpectedClassID(int slot)
    {
        return GetManagerTable().m_ManagerClassIDs[slot];
    }

    // A class ID of -1 marks a slot without a class, and a class that has no factory cannot be
    // created. The loops that load, collect and rebuild managers pass over both kinds of slot.
    bool SlotExpectsManager(int slot)
    {
        const int classID = ExpectedClassID(slot);
        return classID != -1 && IsManagerClassAvailable(classID);
    }

    Object* LoadFileObject(const std::string& path, int localID)
    {
        const int instanceID = GetPersistentManager().GetInstanceIDFromPathAndFileID(path, localID);
        return InstanceIDToObject(instanceID);
    }

    // Both checks matter: the first ties the object to this slot, the second makes the static_cast
    // valid. A missing object and one of the wrong class both come back as null, so callers have
    // one case to test.
    GameManager* AsManagerOfSlot(Object* object, int slot)
    {
        if (object == nullptr || !object->IsDerivedFrom(ExpectedClassID(slot)) || !object->IsDerivedFrom(ClassID_GameManager))
            return nullptr;
        return static_cast<GameManager*>(object);
    }

    // A default manager, as a level or a data file without one gets it.
    GameManager* CreateDefaultManager(int classID)
    {
        Object* object = Object::CreateObjectOfClass(classID, 0, kMemBaseObject, kCreateObjectDefault);
        if (object == nullptr || !object->IsDerivedFrom(ClassID_GameManager))
        {
            Object::DestroyObject(object);
            return nullptr;
        }
        // No file data fills this object, so Reset has to give it its default values before
        // AwakeAfterLoad acts on them.
        object->Reset();
        object->AwakeAfterLoad(kDefaultAwakeFromLoad);
        object->SetName(Object::ClassIDToString(classID).c_str());
        return static_cast<GameManager*>(object);
    }

    void DestroyLevelManagers()
    {
        for (int slot = 0; slot < ManagerContext::kManagerCount; ++slot)
        {
            GameManager* manager = GetManagerFromTable(slot);
            if (manager != nullptr && manager->IsDerivedFrom(ClassID_LevelGameManager))
            {
                // The slot is cleared before the manager is destroyed, so the table never holds a
                // pointer to a dead one. Global managers are not of this class and stay.
                SetManagerInTable(slot, nullptr);
                DestroyObjectHighLevel(manager);
            }
        }
    }

    // Delayed calls that wait for the end of a level load.
    const int kDelayedCallsAfterLevelLoad = 16;

    void RunDelayedCallsAfterLevelLoad()
    {
        // Through the manager table and the class's virtual Update: the scripting library
        // that defines the manager links the player, not the other way round.
        if (DelayedCallManager* calls = static_cast<DelayedCallManager*>(GetManagerFromTable(ManagerContext::kDelayedCallManager)))
            calls->Update(kDelayedCallsAfterLevelLoad);
    }

    void AwakePhysicsManagerAfterLoad()
    {
        if (GameManager* physics = GetManagerFromTable(ManagerContext::kPhysicsManager))
            physics->AwakeAfterLoad(kDefaultAwakeFromLoad);
    }

    void ApplyQualityAfterLoad()
    {
        if (QualitySettings* quality = GetQualitySettingsIfLoaded())
            quality->ApplyCurrentLevel(-1, false);
    }

    // The queue's objects are entered into the instance-ID map first; a level file the
    // persistent manager has not read yet is read now and its objects join the queue.
    void LoadAndAwakeLevelFile(const std::string& levelFile, LoadAwakeQueue& queue)
    {
        PersistentManager& pm = GetPersistentManager();
        if (!pm.IsStreamLoaded(levelFile))
        {
            // The file's objects arrive in a queue of their own. They must be in the ID map before
            // the loop below, which finds each by its instance ID and leaves out those that are
            // gone.
            LoadAwakeQueue read(kMemSerialization);
            pm.LoadFileCompletelyThreaded(levelFile, nullptr, nullptr, -1, false, nullptr);
            pm.ExtractActivationQueue(read);
            read.RegisterObjectsInIDMap();
            read.CheckConsistencyOfObjects();
            for (int bucket = 0; bucket < LoadAwakeQueue::kBucketCount; ++bucket)
                for (const LoadAwakeQueue::Item& item : read.GetBucket(bucket))
                    if (Object* object = Object::FindLoadedObject(item.instanceID))
                        queue.Add(*object);
        }
        // One awake covers the caller's objects and those just read. When the file was loaded
        // already, only the caller's queue is awakened.
        pm.AwakeThreadedQueue(queue);
    }

    // Clears out what the previous level left, then settles the new one: the particle systems get
    // a begin and end pair, then the emitters, before the camera module finishes the update.
    // Physics is awakened before the delayed calls run, so those calls find it ready.
    void FinishLevelLoad()
    {
        UnloadUnusedAssets(true);
        TextMeshGeneratorFlush();
        GetGraphicsModule().ReleaseAllRenderTextures();
        GfxDeviceInvalidateState();
        GetScriptingBackend().CollectGarbage();
        GetParticlesModule().ParticleSystemBeginUpdateAll();
        GetParticlesModule().ParticleSystemEndUpdateAll();
        GetParticlesModule().ParticleEmitterUpdateAll();
        GetCameraModule().FinishParticleUpdate();
        AwakePhysicsManagerAfterLoad();
        RunDelayedCallsAfterLevelLoad();
        ApplyQualityAfterLoad();
    }
}

// A class may be registered without a factory; it then counts as unavailable, just like an unknown
// one.
bool IsManagerClassAvailable(int classID)
{
    const ClassRecord* record = Object::GetClassRecord(classID);
    return record != nullptr && record->factory != nullptr;
}

std::string PlayerPreloadGlobalManagers(const std::string& path)
{
    for (int slot : kPreloadedSlots)
    {
        if (!SlotExpectsManager(slot))
            continue;
        // Slots count from 0 and file IDs from 1, so slot 0 is read from ID 1 and slot 4 from ID
        // 5.
        GameManager* manager = AsManagerOfSlot(LoadFileObject(path, slot + 1), slot);
        // Stored even when null, so a failed preload leaves the slot empty and not with an older
        // manager.
        SetManagerInTable(slot, manager);
        if (manager == nullptr)
            return FormatString("Could not preload global game manager #%i", slot);
    }
    return std::string();
}

std::string PlayerLoadGlobalManagers(const std::string& path)
{
    for (int slot = 0; slot < ManagerContext::kGlobalManagerCount; ++slot)
    {
        if (!SlotExpectsManager(slot))
            continue;
        // Asks for the stored class without loading the object. A global manager there is loaded;
        // a negative answer or a class of another kind leads to a default manager instead.
        const int storedClassID = GetPersistentManager().GetClassIDFromPathAndFileID(path, slot + 1);
        if (storedClassID >= 0 && IsDerivedFromClassID(storedClassID, ClassID_GlobalGameManager))
        {
            GameManager* manager = AsManagerOfSlot(LoadFileObject(path, slot + 1), slot);
            // Something was stored but is not what this slot expects, or could not be loaded. That
            // ends the load with an error, and no default takes its place.
            if (manager == nullptr)
                return FormatString("Could not load global game manager #%i\n", slot);
            SetManagerInTable(slot, manager);
        }
        else
        {
            SetManagerInTable(slot, CreateDefaultManager(ExpectedClassID(slot)));
        }
    }

    // Refills the table from the objects that are really loaded, which also verifies that each
    // expected global manager exists exactly once.
    const std::string error = CollectGlobalManagers();
    if (!error.empty())
        return FormatString("PlayerLoadGlobalManagers: %s\n", error.c_str());
    GetPersistentManager().RaiseInstanceIDBase();
    return std::string();
}

std::string CollectGlobalManagers()
{
    // Every slot is emptied first, so a slot that finds no single match below ends up null.
    for (int slot = 0; slot < ManagerContext::kManagerCount; ++slot)
        SetManagerInTable(slot, nullptr);

    std::vector<Object*> managers;
    Object::FindObjectsOfType(ClassID_GameManager, &managers, true);

    std::string error;
    for (int slot = 0; slot < ManagerContext::kManagerCount; ++slot)
    {
        if (!SlotExpectsManager(slot))
            continue;
        const int classID = ExpectedClassID(slot);
        GameManager* found = nullptr;
        int count = 0;
        for (Object* object : managers)
        {
            // Derived classes count too, so one object can match several slots if their classes
            // are related. RebuildManagerTable differs here: it goes by the exact class.
            if (object->IsDerivedFrom(classID))
            {
                found = static_cast<GameManager*>(object);
                ++count;
            }
        }
        if (count == 1)
        {
            SetManagerInTable(slot, found);
            continue;
        }
        // Slots from kGlobalManagerCount on may stay empty or ambiguous without complaint. For a
        // global slot, a count of 0 or of 2 and more adds to the message, and the loop goes on so
        // that one call reports every problem.
        if (slot >= ManagerContext::kGlobalManagerCount)
            continue;
        if (count == 0)
            error += " Missing " + Object::ClassIDToString(classID);
        else
            error += " Too many instances of " + Object::ClassIDToString(classID);
    }
    return error;
}

void RebuildManagerTable(LoadAwakeQueue& queue)
{
    // Bucket 0 is awakened ahead of the rest, before the table is filled. It is then cleared, or
    // the awake in LoadAndAwakeLevelFile would go over the same objects a second time.
    queue.AwakeBucketSortedByInstanceID(0, kPersistentManagerThreadedAwakeFromLoadMode);
    queue.ClearBucket(0);

    std::vector<Object*> managers;
    Object::FindObjectsOfType(ClassID_GameManager, &managers, true);
    std::map<int, std::vector<GameManager*> > byClass;
    // Grouped by exact class ID, so each slot below needs one map lookup in place of a pass over
    // all managers.
    for (Object* object : managers)
        byClass[object->GetClassID()].push_back(static_cast<GameManager*>(object));

    for (int slot = 0; slot < ManagerContext::kManagerCount; ++slot)
    {
        SetManagerInTable(slot, nullptr);
        if (!SlotExpectsManager(slot))
            continue;
        const int classID = ExpectedClassID(slot);
        std::map<int, std::vector<GameManager*> >::const_iterator found = byClass.find(classID);
        if (found == byClass.end())
        {
            // A level that brought no manager of this class gets one with default values, so the
            // slot is not left over from the level before.
            SetManagerInTable(slot, CreateDefaultManager(classID));
            continue;
        }
        // Duplicates are logged but do not stop the load: the first one found takes the slot and
        // the others stay loaded.
        if (found->second.size() > 1)
            ErrorString("Multiple managers are loaded of type: " + Object::ClassIDToString(classID));
        SetManagerInTable(slot, found->second.front());
    }
}

void LoadLevelObjects(const std::string& levelFile, LoadAwakeQueue& queue)
{
    // The touch layer's level-load hook does nothing.
    queue.RegisterObjectsInIDMap();
    // The order matters here: the objects are in the ID map before they are checked, and the table
    // is rebuilt before the level's objects awake, so they find their own level's managers in it.
    queue.CheckConsistencyOfObjects();
    RebuildManagerTable(queue);
    LoadAndAwakeLevelFile(levelFile, queue);
    FinishLevelLoad();
}

void LoadLevelObjectsAdditive(const std::string& levelFile, LoadAwakeQueue& queue)
{
    // The table is not rebuilt and FinishLevelLoad is not run, since the level already present
    // keeps its managers and its objects.
    queue.RegisterObjectsInIDMap();
    queue.CheckConsistencyOfObjects();
    LoadAndAwakeLevelFile(levelFile, queue);

    Object* loadedLightmaps = nullptr;
    // Only the first lightmap settings object in the queue is taken; the test in the outer loop
    // ends the search through the buckets as soon as it is found.
    for (int bucket = 0; bucket < LoadAwakeQueue::kBucketCount && loadedLightmaps == nullptr; ++bucket)
    {
        for (const LoadAwakeQueue::Item& item : queue.GetBucket(bucket))
        {
            Object* object = Object::FindLoadedObject(item.instanceID);
            if (object != nullptr && object->IsDerivedFrom(ClassID_LightmapSettings))
            {
                loadedLightmaps = object;
                break;
            }
        }
    }
    if (loadedLightmaps != nullptr)
    {
        // The merge reads the loaded settings, so they are destroyed only afterwards. The settings
        // already in the manager table are not replaced.
        GetGraphicsModule().MergeAdditiveLevelLightmaps(*loadedLightmaps, queue);
        DestroyObjectHighLevel(loadedLightmaps);
    }
}

void LoadFirstLevelObjects(LoadAwakeQueue& queue)
{
    // The old level managers go first, otherwise RebuildManagerTable would find two of a class and
    // might pick the old one.
    DestroyLevelManagers();
    queue.RegisterObjectsInIDMap();
    queue.CheckConsistencyOfObjects();
    RebuildManagerTable(queue);
    LoadAndAwakeLevelFile("mainData", queue);
    // Takes only the last three steps of FinishLevelLoad; the release of unused assets and render
    // textures and the particle updates are left out for the first level.
    AwakePhysicsManagerAfterLoad();
    RunDelayedCallsAfterLevelLoad();
    ApplyQualityAfterLoad();
}

void UnloadCurrentLevel()
{
    const double start = GetTimeSinceStartup();

    std::vector<int> gameObjects;
    // The IDs are gathered before anything is destroyed. Objects marked don't-save and persistent
    // ones are kept off the list and outlive the level.
    Object::FindAllDerivedObjects(ClassID_GameObject, &gameObjects, true);
    std::vector<int> doomed;
    for (int instanceID : gameObjects)
    {
        Object* object = Object::FindLoadedObject(instanceID);
        if (object != nullptr && (object->GetHideFlags() & kDontSave) == 0 && !object->IsPersistent())
            doomed.push_back(instanceID);
    }

    // Roots first: destroying a root takes its children with it.
    for (int instanceID : doomed)
    {
        GameObject* go = static_cast<GameObject*>(Object::FindLoadedObject(instanceID));
        // Already gone, most likely with a parent destroyed earlier in this loop.
        if (go == nullptr)
            continue;
        Transform* transform = go->QueryComponentExact<Transform>();
        // A game object without a transform has no parent to go with, so it is treated as a root.
        if (transform == nullptr || transform->GetParent() == nullptr)
            DestroyObjectHighLevel(go);
    }
    // Takes what the roots did not: a child whose parent is marked don't-save is on the list, but
    // it is no root and its parent was not destroyed.
    for (int instanceID : doomed)
        if (Object* object = Object::FindLoadedObject(instanceID))
            DestroyObjectHighLevel(object);

    // The level managers outlast the game objects, which can still reach them while being
    // destroyed. The physics scene is recreated last, when the level's objects are gone.
    DestroyLevelManagers();
    if (IPhysicsManager* physics = GetPhysicsManagerInterface())
        physics->RecreateScene();

    // The clock counts in seconds, so a difference of 0.25 is printed as 250.000000 ms.
    PrintConsole("UnloadTime: %f ms\n", (GetTimeSinceStartup() - start) * 1000.0);
}
