#pragma once

#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Misc/PreloadLevelOperation.h"
#include "Runtime/Misc/PreloadManager.h"

// Classes of the loading tests, under class IDs the engine does not use.
enum
{
    ClassID_PreloadTestAsset = 208,
    ClassID_PreloadTestHolder = 209,
    ClassID_PreloadTestLevelManager = 210
};

// What the loading thread and the main thread saw of one test asset.
struct AssetRecord
{
    int instanceID;
    int value;
    // AwakeAfterLoadThreaded: thread name, stack size, whether the ID was in the map.
    std::string threadName;
    size_t stackSize;
    bool reachableWhenRead;
    // Progress of the running operation when the asset was read.
    float progressWhenRead;
    // AwakeAfterLoad.
    int awakeMode;
    bool awokeOnMainThread;
    bool reachableWhenAwake;
};

// An asset: a number and a reference. Every read and wake is recorded.
class PreloadTestAsset : public NamedObject
{
    REGISTER_DERIVED_CLASS(PreloadTestAsset, NamedObject)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit PreloadTestAsset(MemLabelId label) : NamedObject(label), m_Value(0) {}
    void AwakeAfterLoadThreaded() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    SInt32 m_Value;
    PPtr<Object> m_Reference;

    // Guarded by Mutex(); records of reads on the loading thread and of wakes.
    static std::mutex& Mutex();
    static std::vector<AssetRecord>& Threaded();
    static std::vector<AssetRecord>& Awoken();
    static void ResetRecords();
    static size_t AwokenCount();
    // The operation whose progress the threaded reads sample.
    static std::atomic<AsyncOperation*> s_SampledOperation;
    // Runs on the loading thread inside AwakeAfterLoadThreaded.
    static std::function<void(PreloadTestAsset&)> s_ThreadedHook;
};

// A component of the level's hierarchy that refers to an asset.
class PreloadTestHolder : public Component
{
    REGISTER_DERIVED_CLASS(PreloadTestHolder, Component)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit PreloadTestHolder(MemLabelId label) : Component(label) {}
    PPtr<Object> m_Asset;
};

class PreloadTestLevelManager : public LevelGameManager
{
    REGISTER_DERIVED_CLASS(PreloadTestLevelManager, LevelGameManager)
public:
    explicit PreloadTestLevelManager(MemLabelId label) : LevelGameManager(label) {}
};

// Stand-ins for engine classes whose own code lives elsewhere: same IDs, names and bases.
namespace PreloadStandin
{
class LightmapSettings : public LevelGameManager
{
    REGISTER_DERIVED_CLASS(LightmapSettings, LevelGameManager)
public:
    explicit LightmapSettings(MemLabelId label) : LevelGameManager(label) {}
};
class Material : public NamedObject
{
    REGISTER_DERIVED_CLASS(Material, NamedObject)
public:
    explicit Material(MemLabelId label) : NamedObject(label) {}
};
class Font : public NamedObject
{
    REGISTER_DERIVED_CLASS(Font, NamedObject)
public:
    explicit Font(MemLabelId label) : NamedObject(label) {}
};
class Mesh : public NamedObject
{
    REGISTER_DERIVED_CLASS(Mesh, NamedObject)
public:
    explicit Mesh(MemLabelId label) : NamedObject(label) {}
};
}

// The shared model of the Misc tests plus the classes above; idempotent.
void EnsurePreloadTestModel();

// Waits for a condition of another thread by polling without sleeping; false after the
// timeout (the test then fails instead of hanging).
bool WaitUntil(const std::function<bool()>& condition, double timeoutSeconds = 20.0);
// Runs main-thread preload steps until the condition holds; false after the timeout.
bool StepUntil(const std::function<bool()>& condition, double timeoutSeconds = 20.0);

// A level loader of the player, as the tests install it: records each call and makes the
// objects live as the player would.
struct LevelLoadRecord
{
    int mode;
    int levelIndex;
    std::string levelPath;
    std::vector<int> classIDs;
    std::vector<int> instanceIDs;
};
std::vector<LevelLoadRecord>& LevelLoads();

// A loading-thread pause inside the persistent manager's wait for integration: the thread
// parks there until released, so main-thread steps see a fixed activation queue.
class IntegrationGate
{
public:
    IntegrationGate();
    ~IntegrationGate();
    // Until the loading thread is parked; false after the timeout.
    bool WaitParked(double timeoutSeconds = 20.0);
    // Lets the thread go on, now and at every later pause.
    void Open();

private:
    IntegrationGate(const IntegrationGate&) = delete;
    IntegrationGate& operator=(const IntegrationGate&) = delete;
    static void Pause(double seconds);
};

// A fresh persistent manager over a temporary base folder per test, the test sleep for the
// preload manager and the persistent manager's wait, and the test level loaders. Everything
// loaded from files and the preload manager itself are gone afterwards.
class PreloadTestBase : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Forgets everything loaded so far, as a fresh start of the player would.
    void RestartPersistentManager();

    std::string m_Folder;

private:
    std::string m_PreviousBaseFolder;
    // A test may install its own scripting backend; the model's comes back afterwards.
    class ScriptingBackend* m_PreviousScriptingBackend = nullptr;
};

// The first loaded object (positive instance ID) of the class named so, or null.
Object* FindLoadedByName(int classID, const char* name);
// The live object of (path, local ID), or null.
Object* FindFromFile(const std::string& path, SInt32 localID);
