/*
 * Provides the fixture and helpers that let preload tests run the real loading thread against
 * temporary files without sleeping in real time. SetUp points the managers at a fresh folder and
 * replaces sleeps and level loaders with test versions; TearDown puts everything back, stopping
 * the loading thread first. Test assets record what they see when read and when awoken, and the
 * level loaders record the queue they are handed. IntegrationGate can park the thread that waits
 * for integration at a known point. Records and gate state are static, so they are shared by both
 * threads and reset between tests.
 */
#include "Tests/Runtime/Misc/PreloadTestSupport.h"

#include <pthread.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "Runtime/Misc/PreloadData.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Serialize/LoadAwakeQueue.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Threads/ThreadId.h"
#include "Runtime/Utilities/File.h"
#include "Tests/Runtime/Misc/MiscTestSupport.h"
#include "Runtime/BaseClasses/ScriptingBackend.h"

IMPLEMENT_CLASS(PreloadTestAsset)
IMPLEMENT_OBJECT_SERIALIZE(PreloadTestAsset)
IMPLEMENT_CLASS(PreloadTestHolder)
IMPLEMENT_OBJECT_SERIALIZE(PreloadTestHolder)
IMPLEMENT_CLASS(PreloadTestLevelManager)

namespace PreloadStandin
{
IMPLEMENT_CLASS(LightmapSettings)
IMPLEMENT_CLASS(Material)
IMPLEMENT_CLASS(Font)
IMPLEMENT_CLASS(Mesh)
}

namespace
{
    typedef std::chrono::steady_clock Clock;

    // Past this, a wait inside the engine is taken for a hang: the test run stops with a
    // message instead of blocking until the harness kills it.
    std::atomic<Clock::rep> gHangDeadline{0};

    void CheckHang()
    {
        // Zero means that no fixture is active and nothing is timed. Otherwise the deadline is
        // fixed in SetUp and covers the whole test rather than a single wait. Aborting is the way
        // out because a wait inside the engine cannot be left from here.
        const Clock::rep deadline = gHangDeadline.load();
        if (deadline != 0 && Clock::now().time_since_epoch().count() > deadline)
        {
            std::fprintf(stderr, "A preload wait did not finish in time; stopping the test run.\n");
            std::abort();
        }
    }

    // Stands in for the real sleeps of the engine's waits: gives the other thread the CPU
    // and never waits in real time.
    void TestSleep(double)
    {
        CheckHang();
        std::this_thread::yield();
    }

    // Registered before the shared model registers the engine's class list, whose rows for
    // these classes have no factory: the first registration of a class ID stays in force.
    class RegisterPreloadClasses : public ::testing::Environment
    {
    public:
        // Test environments are set up before the first test, and so before any fixture calls
        // EnsurePreloadTestModel().
        void SetUp() override
        {
            PreloadData::RegisterClass();
            ResourceManager::RegisterClass();
            PreloadTestAsset::RegisterClass();
            PreloadTestHolder::RegisterClass();
            PreloadTestLevelManager::RegisterClass();
            PreloadStandin::LightmapSettings::RegisterClass();
            PreloadStandin::Material::RegisterClass();
            PreloadStandin::Font::RegisterClass();
            PreloadStandin::Mesh::RegisterClass();
        }
    };
    ::testing::Environment* const gRegisterPreloadClasses = ::testing::AddGlobalTestEnvironment(new RegisterPreloadClasses());

    std::vector<LevelLoadRecord> gLevelLoads;

    // The queue is recorded first, while it still holds its objects as delivered, and only then
    // registered and awoken. classIDs and instanceIDs run in parallel: entry i of both describes
    // the same object, bucket by bucket.
    void RecordLevelLoad(int mode, int levelIndex, const std::string& levelPath, LoadAwakeQueue& queue)
    {
        LevelLoadRecord record{mode, levelIndex, levelPath, {}, {}};
        for (int bucket = 0; bucket < LoadAwakeQueue::kBucketCount; ++bucket)
            for (const LoadAwakeQueue::Item& item : queue.GetBucket(bucket))
            {
                record.classIDs.push_back(item.object->GetClassIDOfInstance());
                record.instanceIDs.push_back(item.instanceID);
            }
        gLevelLoads.push_back(record);
        queue.RegisterObjectsInIDMap();
        queue.CheckConsistencyOfObjects();
        GetPersistentManager().AwakeThreadedQueue(queue);
    }

    // The recorded mode tells which loader was called: 0 gets an index and a path, 1 only a path,
    // 2 neither. An index of -1 marks a call that had none.
    const PlayerLevelLoaders kTestLoaders = {
        [](int index, const std::string& path, LoadAwakeQueue& queue) { RecordLevelLoad(0, index, path, queue); },
        [](const std::string& path, LoadAwakeQueue& queue) { RecordLevelLoad(1, -1, path, queue); },
        [](LoadAwakeQueue& queue) { RecordLevelLoad(2, -1, "", queue); },
    };

    std::string ThreadName()
    {
        char name[32] = {0};
        pthread_getname_np(pthread_self(), name, sizeof(name));
        return name;
    }

    size_t ThreadStackSize()
    {
        pthread_attr_t attr;
        // Stays 0 if the thread's attributes cannot be read.
        size_t size = 0;
        if (pthread_getattr_np(pthread_self(), &attr) == 0)
        {
            pthread_attr_getstacksize(&attr, &size);
            pthread_attr_destroy(&attr);
        }
        return size;
    }

    std::mutex& GateMutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    std::condition_variable& GateChanged()
    {
        static std::condition_variable changed;
        return changed;
    }
    // All three flags are guarded by GateMutex(). Active means that a gate object exists, open
    // that Pause must not block, and parked that a thread is blocked in Pause right now.
    bool gGateActive = false;
    bool gGateOpen = false;
    bool gGateParked = false;
}

// ---------------------------------------------------------------------------------------------
// Test classes

std::atomic<AsyncOperation*> PreloadTestAsset::s_SampledOperation{nullptr};
// Not guarded by Mutex() and read on the loading thread, so it has to be set before the load
// starts.
std::function<void(PreloadTestAsset&)> PreloadTestAsset::s_ThreadedHook;

template<class TransferFunction>
void PreloadTestAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Value);
    TRANSFER(m_Reference);
}

template<class TransferFunction>
void PreloadTestHolder::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Asset);
}

std::mutex& PreloadTestAsset::Mutex()
{
    static std::mutex mutex;
    return mutex;
}

// Returns the list itself without locking. Code that uses it while a load may be running must hold
// Mutex(), which guards the awoken list too.
std::vector<AssetRecord>& PreloadTestAsset::Threaded()
{
    static std::vector<AssetRecord> records;
    return records;
}

std::vector<AssetRecord>& PreloadTestAsset::Awoken()
{
    static std::vector<AssetRecord> records;
    return records;
}

void PreloadTestAsset::ResetRecords()
{
    std::lock_guard<std::mutex> lock(Mutex());
    Threaded().clear();
    Awoken().clear();
    s_SampledOperation = nullptr;
    s_ThreadedHook = nullptr;
}

// Takes Mutex() itself, so it must not be called with the lock held: the mutex is not recursive.
size_t PreloadTestAsset::AwokenCount()
{
    std::lock_guard<std::mutex> lock(Mutex());
    return Awoken().size();
}

void PreloadTestAsset::AwakeAfterLoadThreaded()
{
    AssetRecord record{};
    record.instanceID = GetInstanceID();
    record.value = m_Value;
    record.threadName = ThreadName();
    record.stackSize = ThreadStackSize();
    record.reachableWhenRead = Object::FindLoadedObjectLocked(GetInstanceID()) != nullptr;
    AsyncOperation* sampled = s_SampledOperation.load();
    // -1 lies outside the progress range and marks that no operation was being sampled. A sampled
    // operation has to stay alive until the load is over.
    record.progressWhenRead = sampled != nullptr ? sampled->GetProgress() : -1.0f;
    {
        // The lock ends with this block, before the hook runs, so a hook may take Mutex() itself
        // or block without holding up the main thread's records.
        std::lock_guard<std::mutex> lock(Mutex());
        Threaded().push_back(record);
    }
    if (s_ThreadedHook)
        s_ThreadedHook(*this);
}

void PreloadTestAsset::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    AssetRecord record{};
    record.instanceID = GetInstanceID();
    record.value = m_Value;
    record.awakeMode = int(mode);
    record.awokeOnMainThread = CurrentThreadIsMainThread();
    // Compares with this, so another object registered under the same ID would not count as
    // reachable.
    record.reachableWhenAwake = Object::FindLoadedObject(GetInstanceID()) == this;
    std::lock_guard<std::mutex> lock(Mutex());
    Awoken().push_back(record);
}

// ---------------------------------------------------------------------------------------------
// Helpers

void EnsurePreloadTestModel()
{
    EnsureMiscTestModel();
}

// The condition is tested before the clock, so one that already holds succeeds even with a timeout
// of zero.
bool WaitUntil(const std::function<bool()>& condition, double timeoutSeconds)
{
    const Clock::time_point end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timeoutSeconds));
    while (!condition())
    {
        if (Clock::now() > end)
            return false;
        std::this_thread::yield();
    }
    return true;
}

// Call it on the main thread, since each pass runs a main-thread step. The condition is checked
// before stepping, so one that already holds causes no step, and it may be evaluated twice per
// pass. The timeout is looked at only between steps; a step that hangs in an engine sleep is
// caught by CheckHang().
bool StepUntil(const std::function<bool()>& condition, double timeoutSeconds)
{
    return WaitUntil([&] {
        if (condition())
            return true;
        GetPreloadManager().UpdatePreloading();
        return condition();
    }, timeoutSeconds);
}

std::vector<LevelLoadRecord>& LevelLoads()
{
    return gLevelLoads;
}

// Use one gate at a time: the state is static, so a second gate would reset that of the first.
IntegrationGate::IntegrationGate()
{
    std::lock_guard<std::mutex> lock(GateMutex());
    gGateActive = true;
    gGateOpen = false;
    gGateParked = false;
    PersistentManager::SetIntegrationWaitSleep(&Pause);
}

IntegrationGate::~IntegrationGate()
{
    // Releases a parked thread first, and before the lock below, because Open() takes the same
    // mutex.
    Open();
    PersistentManager::SetIntegrationWaitSleep(&TestSleep);
    std::lock_guard<std::mutex> lock(GateMutex());
    gGateActive = false;
}

// The gate's state is static: the loading thread may still be inside Pause when the gate
// goes, and then finds it open.
void IntegrationGate::Pause(double seconds)
{
    std::unique_lock<std::mutex> lock(GateMutex());
    if (!gGateActive || gGateOpen)
    {
        // Unlocked first so that the other thread can use the gate during the yield.
        lock.unlock();
        return TestSleep(seconds);
    }
    gGateParked = true;
    GateChanged().notify_all();
    // A parked thread no longer reaches CheckHang(), so it has its own limit. On timeout the gate
    // is left open, or each later Pause would block for another 20 seconds.
    if (!GateChanged().wait_for(lock, std::chrono::seconds(20), [] { return gGateOpen; }))
    {
        ADD_FAILURE() << "the loading thread was never released";
        gGateOpen = true;
    }
    gGateParked = false;
}

// True once the loading thread is blocked in Pause, false if that does not happen in time. It may
// be called before or after the thread arrives, since the flag is checked before waiting.
bool IntegrationGate::WaitParked(double timeoutSeconds)
{
    std::unique_lock<std::mutex> lock(GateMutex());
    return GateChanged().wait_for(lock, std::chrono::duration<double>(timeoutSeconds), [] { return gGateParked; });
}

void IntegrationGate::Open()
{
    std::lock_guard<std::mutex> lock(GateMutex());
    // Nothing closes the gate again: later pauses only yield until a new gate is constructed.
    gGateOpen = true;
    GateChanged().notify_all();
}

Object* FindLoadedByName(int classID, const char* name)
{
    std::vector<Object*> objects;
    Object::FindObjectsOfType(classID, &objects, true);
    for (Object* object : objects)
        if (object->GetInstanceID() > 0 && std::strcmp(object->GetName(), name) == 0)
            return object;
    return nullptr;
}

Object* FindFromFile(const std::string& path, SInt32 localID)
{
    return Object::FindLoadedObject(GetPersistentManager().GetInstanceIDFromPathAndFileID(path, localID));
}

// ---------------------------------------------------------------------------------------------
// Fixture

namespace
{
    void DestroyStoredObjects()
    {
        // IDs are collected first and looked up one by one, so the search through the loaded
        // objects is over before the first is destroyed.
        std::vector<int> ids;
        Object::FindAllDerivedObjects(ClassID_Object, &ids, true);
        for (int id : ids)
            if (id > 0)
                Object::DestroyObject(Object::FindLoadedObject(id));
    }
}

void PreloadTestBase::RestartPersistentManager()
{
    // The preload manager goes first because its thread works with the persistent manager and the
    // objects. The temporary folder and the installed hooks stay, so files written earlier can be
    // loaded again as if from a new start.
    ReleasePreloadManager();
    DestroyStoredObjects();
    ReleasePersistentManager();
    InitPathNamePersistentManager();
    PreloadTestAsset::ResetRecords();
    gLevelLoads.clear();
}

void PreloadTestBase::SetUp()
{
    EnsurePreloadTestModel();
    m_PreviousScriptingBackend = &GetScriptingBackend();
    PreloadTestAsset::ResetRecords();
    gLevelLoads.clear();
    gHangDeadline = (Clock::now() + std::chrono::seconds(60)).time_since_epoch().count();

    std::string pattern = testing::TempDir() + "vireo-preload-XXXXXX";
    // mkdtemp() replaces the X characters in place, so it needs a writable, null-terminated
    // buffer.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const char* made = mkdtemp(buffer.data());
    ASSERT_NE(nullptr, made);
    m_Folder = made;

    m_PreviousBaseFolder = GetBaseFolder();
    SetBaseFolder(m_Folder);
    InitPathNamePersistentManager();
    PreloadManager::SetSleepFunction(&TestSleep);
    PersistentManager::SetIntegrationWaitSleep(&TestSleep);
    SetPlayerLevelLoaders(&kTestLoaders);
}

void PreloadTestBase::TearDown()
{
    // Comes before the hooks are removed, so the loading thread does not lose its loaders or sleep
    // functions while it runs.
    ReleasePreloadManager();
    SetPlayerLevelLoaders(nullptr);
    SetPreloadTextureHooks(nullptr);
    InstallScriptingBackend(m_PreviousScriptingBackend);
    SetUnloadUnusedAssetsFunction(nullptr);
    PreloadManager::SetSleepFunction(nullptr);
    PersistentManager::SetIntegrationClock(nullptr);
    PersistentManager::SetIntegrationWaitSleep(nullptr);
    SetThreadSchedulingCalls(nullptr);

    DestroyStoredObjects();
    ReleasePersistentManager();
    PreloadTestAsset::ResetRecords();
    // Cleared only now, so waits during the shutdown above are still timed.
    gHangDeadline = 0;

    SetBaseFolder(m_PreviousBaseFolder);
    // The folder name is empty if mkdtemp() failed, and then there is nothing to delete.
    if (!m_Folder.empty())
        std::system(("rm -rf '" + m_Folder + "'").c_str());
}
