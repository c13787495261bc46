#include "Runtime/Misc/PreloadLevelOperation.h"

#include <vector>
#include "Runtime/Misc/PreloadData.h"
#include "Runtime/Serialize/LoadProgress.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"

namespace
{
    std::atomic<const PlayerLevelLoaders*> gLevelLoaders{nullptr};

    // The scene reads of a level count up to this; the main thread's activation adds the rest.
    const float kLevelLoadedProgress = 0.9f;

    // Global managers live in "mainData" only; a level's own managers replace the current
    // ones, so an additive load takes none of them but the lightmaps it brings along.
    bool IsSceneObjectToLoad(int classID, int loadMode)
    {
        if (IsDerivedFromClassID(classID, ClassID_GlobalGameManager))
            return false;
        if (IsDerivedFromClassID(classID, ClassID_LevelGameManager))
            return loadMode != PreloadLevelOperation::kLoadLevelAdditive || classID == ClassID_LightmapSettings;
        return true;
    }
}

void SetPlayerLevelLoaders(const PlayerLevelLoaders* loaders)
{
    gLevelLoaders.store(loaders);
}

PreloadLevelOperation::PreloadLevelOperation()
    : m_AllowSceneActivation(true),
      m_PreloadIDs(kMemSerialization),
      m_LevelIndex(-1),
      m_LoadMode(kLoadLevel),
      m_MustCompleteNextFrame(false),
      m_AwakeQueue(kMemSerialization)
{
}

PreloadLevelOperation::~PreloadLevelOperation()
{
}

void PreloadLevelOperation::SetRequest(const std::string& levelPath, const std::string& assetPath, int levelIndex, int loadMode,
                                       bool mustCompleteNextFrame)
{
    m_LevelPath = levelPath;
    m_AssetPath = assetPath;
    m_LevelIndex = levelIndex;
    m_LoadMode = loadMode;
    m_MustCompleteNextFrame = mustCompleteNextFrame;
}

void PreloadLevelOperation::Perform()
{
    const PreloadTextureHooks& textures = GetPreloadTextureHooks();
    if (textures.beginProceduralLoad != nullptr)
        textures.beginProceduralLoad();

    PersistentManager* manager = GetPersistentManagerPtr();
    if (manager == nullptr)
    {
        SetFinished();
        return;
    }

    if (!m_AssetPath.empty())
    {
        const int preloadDataID = manager->GetInstanceIDFromPathAndFileID(m_AssetPath, 1);
        Object* object = Object::FindLoadedObjectLocked(preloadDataID);
        if (object == nullptr)
            object = manager->LoadObjectThreaded(preloadDataID);
        if (object != nullptr && object->IsDerivedFrom(ClassID_PreloadData))
        {
            const PreloadData& preloadData = *static_cast<PreloadData*>(object);
            for (const PPtr<Object>& asset : preloadData.m_Assets)
                m_PreloadIDs.push_back(asset.GetInstanceID());
        }
    }

    // A mode no loader knows integrates nothing, so its scene objects are not read at all
    // (they would stay outside the instance-ID map for good).
    std::vector<SInt32> sceneIDs;
    if (!m_LevelPath.empty() && IsKnownLoadMode())
    {
        manager->Lock();
        if (SerializedFile* file = manager->GetSerializedFile(m_LevelPath))
        {
            // The file's IDs as GetAllFileIDs lists them (objects not destroyed, of a class that
            // can be produced), in one pass over its object table, which holds each ID once.
            // A level lists long runs of one class: the answer is worked out once per run.
            const SerializedFile::ObjectTable& objects = file->GetObjects();
            sceneIDs.reserve(objects.size());
            int runClassID = 0;
            bool runLoads = false;
            bool inRun = false;
            for (const SerializedFile::ObjectInfo& info : objects)
            {
                if (info.isDestroyed != 0)
                    continue;
                if (!inRun || info.classID != runClassID)
                {
                    const ClassRecord* record = Object::GetClassRecord(info.classID);
                    runClassID = info.classID;
                    runLoads = record != nullptr && record->factory != nullptr && IsSceneObjectToLoad(info.classID, m_LoadMode);
                    inRun = true;
                }
                if (runLoads)
                    sceneIDs.push_back(info.localIdentifierInFile);
            }
        }
        manager->Unlock();
    }

    LoadProgress progress(GetProgressTarget(), kLevelLoadedProgress, float(m_PreloadIDs.size() + sceneIDs.size()));
    manager->LoadObjectsThreaded(m_PreloadIDs.data(), int(m_PreloadIDs.size()), &progress);

    if (m_LevelPath.empty())
    {
        manager->AllowIntegrationAndWait();
        if (textures.waitForProceduralLoad != nullptr)
            textures.waitForProceduralLoad(progress);
        SetFinished();
        return;
    }

    // The shared assets are integrated first: the scene objects refer to them.
    if (!m_AssetPath.empty())
        manager->LoadFileCompletelyThreaded(m_AssetPath, nullptr, nullptr, -1, false, &progress);
    manager->AllowIntegrationAndWait();

    manager->Lock();
    // Preallocated, so the scene objects get fresh instance IDs each time the level loads.
    std::vector<int> sceneInstanceIDs(sceneIDs.size(), 0);
    manager->LoadFileCompletelyThreaded(m_LevelPath, sceneIDs.data(), sceneInstanceIDs.data(), int(sceneIDs.size()), true,
                                        &progress);
    manager->ExtractActivationQueue(m_AwakeQueue);
    manager->Unlock();

    if (textures.waitForProceduralLoad != nullptr)
        textures.waitForProceduralLoad(progress);
    SetProgress(kLevelLoadedProgress);
}

void PreloadLevelOperation::ActivateLevel()
{
    const PlayerLevelLoaders* loaders = gLevelLoaders.load();
    switch (m_LoadMode)
    {
    case kLoadLevel:
        if (loaders != nullptr && loaders->loadLevel != nullptr)
            return loaders->loadLevel(m_LevelIndex, m_LevelPath, m_AwakeQueue);
        break;
    case kLoadLevelAdditive:
        if (loaders != nullptr && loaders->loadLevelAdditive != nullptr)
            return loaders->loadLevelAdditive(m_LevelPath, m_AwakeQueue);
        break;
    case kLoadFirstLevel:
        if (loaders != nullptr && loaders->loadFirstLevel != nullptr)
            return loaders->loadFirstLevel(m_AwakeQueue);
        break;
    default:
        return;
    }
    // No player: the objects still become live, as an additive load would make them.
    m_AwakeQueue.RegisterObjectsInIDMap();
    m_AwakeQueue.CheckConsistencyOfObjects();
    if (PersistentManager* manager = GetPersistentManagerPtr())
        manager->AwakeThreadedQueue(m_AwakeQueue);
}

void PreloadLevelOperation::IntegrateMainThread()
{
    const PreloadTextureHooks& textures = GetPreloadTextureHooks();
    if (textures.uploadQueuedTextures != nullptr)
        textures.uploadQueuedTextures();

    if (!m_LevelPath.empty())
        ActivateLevel();
    else if (PersistentManager* manager = GetPersistentManagerPtr())
        manager->IntegrateAllThreadedObjects();

    m_PreloadIDs.clear();
    m_AwakeQueue.Clear();
    SetFinished();
}
