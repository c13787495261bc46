#pragma once

#include <atomic>
#include <string>
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Serialize/LoadAwakeQueue.h"
#include "Runtime/Serialize/SerializeTypes.h"
#include "Runtime/Utilities/dynamic_array.h"

// How a level read on the loading thread becomes the scene: the player core installs its
// level loaders at start-up. Each receives the level's objects in an awake queue, not yet in
// the instance-ID map.
struct PlayerLevelLoaders
{
    // Mode 0: replaces the current scene (unloads the old level, keeps the objects that
    // survive level loads, tells the scripts the level was loaded).
    void (*loadLevel)(int levelIndex, const std::string& levelPath, LoadAwakeQueue& queue);
    // Mode 1: registers the level file when needed and wakes the objects into the scene.
    void (*loadLevelAdditive)(const std::string& levelPath, LoadAwakeQueue& queue);
    // Mode 2: the first level at start-up; replaces the level managers.
    void (*loadFirstLevel)(LoadAwakeQueue& queue);
};
// Null removes them: a loaded level's objects are then only registered and woken.
void SetPlayerLevelLoaders(const PlayerLevelLoaders* loaders);

// Loads one level in the background: the assets its PreloadData names, its shared-asset
// file and its scene objects, counting progress up to 0.9; the main thread then hands the
// scene objects to the level loader of its load mode, and progress reaches 1.
class PreloadLevelOperation : public PreloadManagerOperation
{
public:
    enum LoadMode
    {
        kLoadLevel = 0,
        kLoadLevelAdditive = 1,
        kLoadFirstLevel = 2
    };

    PreloadLevelOperation();
    ~PreloadLevelOperation() override;

    // Before the operation is queued.
    void SetRequest(const std::string& levelPath, const std::string& assetPath, int levelIndex, int loadMode,
                    bool mustCompleteNextFrame);

    bool GetAllowSceneActivation() override { return m_AllowSceneActivation.load(); }
    void SetAllowSceneActivation(bool allow) override { m_AllowSceneActivation.store(allow); }

    void Perform() override;
    void IntegrateMainThread() override;
    bool HasIntegrateMainThread() override { return !m_LevelPath.empty(); }
    bool MustCompleteNextFrame() override { return m_MustCompleteNextFrame; }

private:
    bool IsKnownLoadMode() const { return m_LoadMode >= kLoadLevel && m_LoadMode <= kLoadFirstLevel; }
    void ActivateLevel();

    std::atomic<bool> m_AllowSceneActivation;
    dynamic_array<SInt32> m_PreloadIDs;
    int m_LevelIndex;
    std::string m_LevelPath;
    std::string m_AssetPath;
    int m_LoadMode;
    bool m_MustCompleteNextFrame;
    LoadAwakeQueue m_AwakeQueue;
};
