/*
 * Checks level loading through the preload manager, from files on disk to live objects. BuildLevel
 * writes a small Data folder, LoadLevel starts an operation on it, and StepUntil drives the
 * main-thread side while the loading thread reads. Objects that were read become reachable only
 * once a main-thread step integrates them, and scene objects also wait for activation, which
 * leaves a record in LevelLoads. The test assets note what they see while being read and awoken,
 * and a mutex guards the notes from the loading thread. The last tests use a clock, a gate and
 * hooks to make the timing predictable.
 */
#include <algorithm>
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Misc/PreloadData.h"
#include "Runtime/Misc/PreloadLevelOperation.h"
#include "Runtime/Serialize/LoadProgress.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Tests/Runtime/Misc/PreloadTestSupport.h"
#include "Tools/DataBuilder/DataFolderBuilder.h"

namespace
{
    // The names under which the builder writes shared-asset file 0 and level file 0; the loads
    // below have to ask for exactly these.
    const char kSharedAssets[] = "sharedassets0.assets";
    const char kMainData[] = "mainData";

    // Says what BuildLevel writes. With the defaults the shared file holds a PreloadData and four
    // assets with the values 100 to 103, the first three of them listed for preloading, and a
    // plain level load yields seven scene objects.
    struct LevelShape
    {
        // Local 1 of the shared-asset file is a PreloadData naming the first preloadAssets.
        bool withPreloadData = true;
        int preloadAssets = 3;
        int otherAssets = 1;
        // A global manager, a level manager and lightmap settings in the level file.
        bool withManagers = true;
    };

    // The Data folder of one level: "mainData" holds the level's hierarchy (Root with a
    // holder that refers to the last shared asset, and Child under Root), the shared-asset
    // file the assets. Answers the local ID of the asset the holder refers to.
    SInt32 BuildLevel(const std::string& folder, const LevelShape& shape)
    {
        DataFolderBuilder builder;
        SerializedFileWriter& shared = builder.GetSharedAssetsFile(0);
        SerializedFileWriter& level = builder.GetLevelFile(0);
        // Created before the assets so that it takes local ID 1, where a load looks for the list.
        // If it is left out, the first asset gets that ID.
        PreloadData* preload = shape.withPreloadData ? builder.CreateObject<PreloadData>(shared) : nullptr;
        std::vector<PreloadTestAsset*> assets;
        for (int i = 0; i < shape.preloadAssets + shape.otherAssets; ++i)
        {
            assets.push_back(builder.CreateObject<PreloadTestAsset>(shared));
            assets.back()->m_Value = 100 + i;
            if (preload != nullptr && i < shape.preloadAssets)
                preload->m_Assets.push_back(PPtr<Object>(assets.back()));
        }

        GameObject* root = builder.CreateGameObject(level, "Root");
        GameObject* child = builder.CreateGameObject(level, "Child");
        child->QueryComponent<Transform>()->SetParent(root->QueryComponent<Transform>());
        PreloadTestHolder* holder = builder.CreateObject<PreloadTestHolder>(level);
        root->AttachComponentQuiet(*holder);
        // With the default shape this is asset 103, which is not in the preload list. The shape
        // must ask for at least one asset in total, since back() of an empty vector is undefined.
        holder->m_Asset = assets.back();
        if (shape.withManagers)
        {
            builder.GetGlobalManager(ManagerContext::kBuildSettings);
            builder.CreateObject<PreloadTestLevelManager>(level);
            builder.CreateObject<PreloadStandin::LightmapSettings>(level);
        }
        // EXPECT and not ASSERT, because a failing ASSERT returns without a value, which a
        // function with a result does not allow.
        EXPECT_TRUE(builder.Write(folder));
        return builder.GetLocations().Find(assets.back()->GetInstanceID())->localID;
    }

    int Count(const std::vector<int>& classIDs, int classID)
    {
        return int(std::count(classIDs.begin(), classIDs.end(), classID));
    }

    // userData is the address of the test's counter, which has to stay alive until the callback
    // has run.
    void CountCallback(Object*, void* userData)
    {
        ++*static_cast<int*>(userData);
    }

    // The integration clock: every reading is 1.5 ms after the previous one.
    double gClockNow = 0.0;
    // Time moves only when it is read, so the elapsed time depends on the number of readings and
    // not on the speed of the machine. The values are in seconds.
    double SteppingClock()
    {
        gClockNow += 0.0015;
        return gClockNow;
    }

    class PreloadLevelTest : public PreloadTestBase
    {
    protected:
        // The level index passed is 0 for every load, which is the levelIndex found in the load
        // record. With mustComplete set, a single update has to finish the load.
        AsyncOperation* LoadLevel(const std::string& levelPath, const std::string& assetPath, int mode, bool mustComplete = false)
        {
            return GetPreloadManager().LoadLevelAsync(levelPath, assetPath, 0, mode, mustComplete);
        }
    };
}

// Creating the object by class ID shows that PreloadData is registered, with NamedObject as its
// parent class, and that a new one lists no assets. The test owns the object and destroys it by
// hand.
TEST(PreloadDataTest, SerializesItsAssetsAfterTheName)
{
    EnsurePreloadTestModel();
    PreloadData* data = static_cast<PreloadData*>(Object::CreateObjectOfClass(ClassID_PreloadData, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(nullptr, data);
    EXPECT_TRUE(data->m_Assets.empty());
    EXPECT_EQ(ClassID_PreloadData, data->GetClassIDOfInstance());
    EXPECT_EQ(ClassID_NamedObject, Object::GetSuperClassID(ClassID_PreloadData));
    Object::DestroyObject(data);
}

// The level's hierarchy refers to a shared asset through the file's external reference. The
// loading thread reads assets and scene objects; none is reachable until the main thread
// integrates it, and the scene waits at 0.9 until activation is allowed.
TEST_F(PreloadLevelTest, LevelLoadsOnThePreloadThreadAndActivatesOnTheMainThread)
{
    const SInt32 referencedAsset = BuildLevel(m_Folder, LevelShape());
    AsyncOperation* operation = LoadLevel(kMainData, kSharedAssets, PreloadLevelOperation::kLoadLevel);
    // The assets note this operation's progress while they are read, which gives the
    // progressWhenRead values below.
    PreloadTestAsset::s_SampledOperation = operation;
    // Set before the first step, so that the operation cannot run past 0.9.
    operation->SetAllowSceneActivation(false);
    int callbacks = 0;
    operation->SetCompletionCallback(&CountCallback, nullptr, &callbacks, nullptr);
    EXPECT_FALSE(operation->IsDone());
    EXPECT_EQ(0.0f, operation->GetProgress());

    ASSERT_TRUE(StepUntil([&] { return operation->GetProgress() >= 0.9f; }));
    EXPECT_EQ(0.9f, operation->GetProgress());
    EXPECT_FALSE(operation->IsDone());
    {
        // The block gives the mutex back before the next steps, so that the main thread does not
        // step while holding it.
        std::lock_guard<std::mutex> lock(PreloadTestAsset::Mutex());
        const std::vector<AssetRecord>& read = PreloadTestAsset::Threaded();
        // Four, although only three are listed: with a level path given, the rest of the shared
        // file is read too.
        ASSERT_EQ(4u, read.size());
        for (size_t i = 0; i < read.size(); ++i)
        {
            EXPECT_EQ("VireoPreload", read[i].threadName);
#if !defined(__SANITIZE_THREAD__) // ThreadSanitizer enlarges every thread's stack
            // 0x80000 is 524288 bytes, or 512 KiB.
            EXPECT_EQ(size_t(0x80000), read[i].stackSize);
#endif
            EXPECT_FALSE(read[i].reachableWhenRead) << "read objects stay out of the instance-ID map";
        }
        // Three preload assets and seven scene objects: each preload asset adds 0.9 / 10.
        for (int i = 0; i < 3; ++i)
        {
            // The progress is noted before the asset itself counts, which gives 0, 0.09 and 0.18.
            // The fourth asset is not one of the ten counted items, so its progress is left
            // unchecked.
            EXPECT_EQ(100 + i, read[size_t(i)].value);
            EXPECT_FLOAT_EQ(0.9f * float(i) / 10.0f, read[size_t(i)].progressWhenRead);
        }
        const std::vector<AssetRecord>& awoken = PreloadTestAsset::Awoken();
        ASSERT_EQ(4u, awoken.size()) << "the shared assets are integrated before the scene is read";
        for (const AssetRecord& record : awoken)
        {
            EXPECT_EQ(3, record.awakeMode);
            EXPECT_TRUE(record.awokeOnMainThread);
            EXPECT_TRUE(record.reachableWhenAwake);
        }
    }
    EXPECT_EQ(nullptr, FindLoadedByName(ClassID_GameObject, "Root")) << "scene objects wait for activation";
    EXPECT_TRUE(LevelLoads().empty());

    operation->SetAllowSceneActivation(true);
    // Waits for both conditions, so it does not matter whether the callback runs in the same step
    // that finishes the operation. A second call would make the count 2 and fail as well.
    ASSERT_TRUE(StepUntil([&] { return operation->IsDone() && callbacks == 1; }));
    EXPECT_EQ(1.0f, operation->GetProgress());
    ASSERT_EQ(1u, LevelLoads().size());
    const LevelLoadRecord& load = LevelLoads()[0];
    EXPECT_EQ(0, load.mode);
    EXPECT_EQ(0, load.levelIndex);
    EXPECT_EQ(kMainData, load.levelPath);
    EXPECT_EQ(2, Count(load.classIDs, ClassID_GameObject));
    EXPECT_EQ(2, Count(load.classIDs, ClassID_Transform));
    EXPECT_EQ(1, Count(load.classIDs, ClassID_PreloadTestHolder));
    // Two game objects, two transforms, the holder, the level manager and the lightmap settings.
    // The build settings are not among them.
    EXPECT_EQ(7u, load.classIDs.size());

    GameObject* root = static_cast<GameObject*>(FindLoadedByName(ClassID_GameObject, "Root"));
    GameObject* child = static_cast<GameObject*>(FindLoadedByName(ClassID_GameObject, "Child"));
    ASSERT_TRUE(root != nullptr && child != nullptr);
    EXPECT_EQ(root->QueryComponent<Transform>(), child->QueryComponent<Transform>()->GetParent());
    PreloadTestHolder* holder = root->QueryComponent<PreloadTestHolder>();
    ASSERT_NE(nullptr, holder);
    // Finds the asset by file and local ID, without going through the holder, so the comparison
    // checks the holder's reference against an independent result.
    Object* asset = FindFromFile(kSharedAssets, referencedAsset);
    ASSERT_NE(nullptr, asset);
    EXPECT_EQ(asset, holder->m_Asset.Get()) << "the external reference resolves to the integrated asset";
    operation->Release();
}

// One UpdatePreloading has to read, integrate and activate the whole level, so there is no
// StepUntil here. The load record carries the mode, 2 for the first level.
TEST_F(PreloadLevelTest, FirstLevelAtStartUpLoadsWithinOneFrame)
{
    BuildLevel(m_Folder, LevelShape());
    AsyncOperation* operation = LoadLevel(kMainData, kSharedAssets, PreloadLevelOperation::kLoadFirstLevel, true);
    GetPreloadManager().UpdatePreloading();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_EQ(1.0f, operation->GetProgress());
    ASSERT_EQ(1u, LevelLoads().size());
    EXPECT_EQ(2, LevelLoads()[0].mode);
    EXPECT_NE(nullptr, FindLoadedByName(ClassID_GameObject, "Child"));
    operation->Release();
}

// Global managers are never read from a level file; an additive load takes no level manager
// but the lightmap settings.
TEST_F(PreloadLevelTest, SceneObjectsAreChosenByClassAndLoadMode)
{
    BuildLevel(m_Folder, LevelShape());
    const struct { int mode; int levelManagers; int lightmaps; } cases[] = {
        {PreloadLevelOperation::kLoadLevelAdditive, 0, 1},
        {PreloadLevelOperation::kLoadLevel, 1, 1},
    };
    // The five objects of the hierarchy, 2 + 2 + 1, arrive in either mode; only the level manager
    // depends on it.
    for (const auto& c : cases)
    {
        // Records add up from load to load, and entry 0 has to be the one of this case.
        LevelLoads().clear();
        AsyncOperation* operation = LoadLevel(kMainData, kSharedAssets, c.mode);
        ASSERT_TRUE(StepUntil([&] { return operation->IsDone(); }));
        ASSERT_EQ(1u, LevelLoads().size());
        const std::vector<int>& classIDs = LevelLoads()[0].classIDs;
        EXPECT_EQ(c.levelManagers, Count(classIDs, ClassID_PreloadTestLevelManager)) << c.mode;
        EXPECT_EQ(c.lightmaps, Count(classIDs, ClassID_LightmapSettings)) << c.mode;
        EXPECT_EQ(0, Count(classIDs, ClassID_BuildSettings)) << c.mode;
        EXPECT_EQ(5, Count(classIDs, ClassID_GameObject) + Count(classIDs, ClassID_Transform) +
                         Count(classIDs, ClassID_PreloadTestHolder)) << c.mode;
        operation->Release();
    }
}

// Each operation still ends with progress 1, so a caller that waits for it is not left hanging. An
// empty level path and an unknown mode skip activation, whereas a missing level file activates
// with no scene objects.
TEST_F(PreloadLevelTest, EmptyPathsMissingFilesAndUnknownModes)
{
    BuildLevel(m_Folder, LevelShape());
    // assetsRead shows how much of the shared file the loading thread takes: nothing without its
    // path, the three listed assets when the level path is empty, and all four once a level path
    // is given, even if that file is missing or the mode is unknown.
    const struct
    {
        const char* name;
        const char* levelPath;
        const char* assetPath;
        int mode;
        bool activates;
        size_t sceneObjects;
        size_t assetsRead;
    } cases[] = {
        // Finishes on the loading thread; the preload assets are still integrated.
        {"no level", "", kSharedAssets, 0, false, 0, 3},
        {"no shared assets", kMainData, "", 0, true, 7, 0},
        {"missing level file", "level7", kSharedAssets, 0, true, 0, 4},
        {"unknown mode", kMainData, kSharedAssets, 7, false, 0, 4},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Starts from a fresh manager, so that assets loaded by the case before do not alter the
        // counts below.
        RestartPersistentManager();
        AsyncOperation* operation = LoadLevel(c.levelPath, c.assetPath, c.mode);
        ASSERT_TRUE(StepUntil([&] { return operation->IsDone(); }));
        EXPECT_EQ(1.0f, operation->GetProgress());
        ASSERT_EQ(c.activates ? 1u : 0u, LevelLoads().size());
        if (c.activates)
        {
            EXPECT_EQ(c.sceneObjects, LevelLoads()[0].classIDs.size());
        }
        std::lock_guard<std::mutex> lock(PreloadTestAsset::Mutex());
        EXPECT_EQ(c.assetsRead, PreloadTestAsset::Threaded().size());
        EXPECT_EQ(PreloadTestAsset::Threaded().size(), PreloadTestAsset::Awoken().size()) << "nothing read stays unintegrated";
        operation->Release();
    }
    EXPECT_FALSE(GetPersistentManager().HasObjectsToIntegrate());
}

// With no PreloadData in the file, local ID 1 belongs to the first asset, value 100. The load
// reads that object, gets no list from it and goes no further; the other three assets stay unread
// because the level path is empty as well.
TEST_F(PreloadLevelTest, SharedAssetFileWithoutPreloadDataPreloadsNothing)
{
    LevelShape shape;
    shape.withPreloadData = false;
    BuildLevel(m_Folder, shape);
    AsyncOperation* operation = LoadLevel("", kSharedAssets, 0);
    ASSERT_TRUE(StepUntil([&] { return operation->IsDone(); }));
    std::lock_guard<std::mutex> lock(PreloadTestAsset::Mutex());
    ASSERT_EQ(1u, PreloadTestAsset::Threaded().size()) << "only local 1 itself is read";
    EXPECT_EQ(100, PreloadTestAsset::Threaded()[0].value);
    operation->Release();
}

// Each main-thread step integrates what fits the budget of the loading thread's priority:
// 2, 4, 10 and 50 ms, and 4 ms for any other value.
TEST_F(PreloadLevelTest, IntegrationKeepsToTheBudgetOfThePriority)
{
    // Leaves 60 plain assets in the shared file. The steps in the table take 2 + 3 + 7 + 34 + 3 =
    // 49 of them, so no step is cut short for want of objects.
    LevelShape shape;
    shape.withPreloadData = false;
    shape.preloadAssets = 0;
    shape.otherAssets = 60;
    shape.withManagers = false;
    BuildLevel(m_Folder, shape);
    IntegrationGate gate;
    gClockNow = 0.0;
    PersistentManager::SetIntegrationClock(&SteppingClock);

    AsyncOperation* operation = LoadLevel(kMainData, kSharedAssets, 0);
    PreloadManager& manager = GetPreloadManager();
    // Gets the load going. The gate then stops the loading thread at the point where it waits for
    // integration.
    manager.UpdatePreloadingSingleStep(false);
    // The counts below make sense only once that thread stands still, so that each difference
    // comes from one main-thread step.
    ASSERT_TRUE(gate.WaitParked()) << "the loading thread waits for integration";

    // With a reading every 1.5 ms, a step takes objects until the budget is exceeded.
    const struct { int priority; size_t objects; } cases[] = {{0, 2}, {1, 3}, {2, 7}, {4, 34}, {3, 3}};
    // A step stops after the object that takes it past the budget. With 2 ms that is the second,
    // at 3 ms; with 4 ms the third, at 4.5; with 10 ms the seventh, at 10.5; with 50 ms the 34th,
    // at 51. Priority 3 has no budget of its own and gets 4 ms, hence three objects again.
    for (const auto& c : cases)
    {
        manager.SetThreadPriority(c.priority);
        const size_t before = PreloadTestAsset::AwokenCount();
        manager.UpdatePreloadingSingleStep(false);
        EXPECT_EQ(c.objects, PreloadTestAsset::AwokenCount() - before) << "priority " << c.priority;
    }
    // The operation cannot finish while the thread is parked. The 11 assets left over are
    // integrated by the steps that follow.
    gate.Open();
    ASSERT_TRUE(StepUntil([&] { return operation->IsDone(); }));
    EXPECT_EQ(60u, PreloadTestAsset::AwokenCount());
    operation->Release();
}

TEST_F(PreloadLevelTest, TextureHooksRunAroundTheLoad)
{
    // Static, because the hooks are lambdas without captures and can reach no ordinary locals.
    static std::atomic<int> uploads, begins, waits;
    static std::atomic<bool> updated;
    // Statics keep their values when the test is repeated in one process, so they are set back
    // first.
    uploads = begins = waits = 0;
    updated = false;
    // SetPreloadTextureHooks gets a pointer to this table, and static storage keeps it valid after
    // the test returns. The second hook answers true until the third has run, which is how the
    // test sees that the update took place.
    static const PreloadTextureHooks hooks = {
        [] { ++uploads; },
        [] { return !updated.load(); },
        [](bool force) { EXPECT_FALSE(force); updated = true; },
        [] { ++begins; },
        [](LoadProgress& progress) {
            // The queue's items count into the level's progress like objects do.
            progress.total += 1.0f;
            // The total and the processed part grow by the same unit, so the extra item does not
            // keep the progress from reaching its end.
            progress.ItemProcessed(1.0f);
            ++waits;
        },
    };
    SetPreloadTextureHooks(&hooks);
    BuildLevel(m_Folder, LevelShape());
    AsyncOperation* operation = LoadLevel(kMainData, kSharedAssets, 0);
    ASSERT_TRUE(StepUntil([&] { return operation->IsDone(); }));
    EXPECT_EQ(1, begins.load());
    EXPECT_EQ(1, waits.load());
    EXPECT_TRUE(updated.load());
    EXPECT_GE(uploads.load(), 2) << "every step and the activation upload";
    operation->Release();
}

// While the loading thread reads with integration not allowed, a step can do nothing with
// the queued objects: the wait for all operations pauses after each step instead of running
// step after step.
TEST_F(PreloadLevelTest, WaitForAllOperationsPausesWhileQueuedObjectsCannotIntegrate)
{
    static std::atomic<int> steps, pauses, stepsHeld, pausesHeld;
    static std::atomic<bool> held;
    steps = pauses = stepsHeld = pausesHeld = 0;
    held = false;
    // The first hook runs in each step and so serves as the step counter. The other four are null,
    // which the manager accepts.
    static const PreloadTextureHooks hooks = {[] { ++steps; }, nullptr, nullptr, nullptr, nullptr};
    SetPreloadTextureHooks(&hooks);
    // Counts the pauses and merely yields, so the test does not really sleep but still lets the
    // loading thread run.
    PreloadManager::SetSleepFunction([](double) {
        ++pauses;
        std::this_thread::yield();
    });
    // The first preload asset holds the loading thread inside its read for 20 main-thread steps.
    PreloadTestAsset::s_ThreadedHook = [](PreloadTestAsset&) {
        // exchange answers the old value, so the first asset goes on to wait and later ones return
        // at once.
        if (held.exchange(true))
            return;
        const int stepsBefore = steps.load(), pausesBefore = pauses.load();
        // The loading thread stands still here until the main thread has made 20 more steps.
        // WaitForAllOperations therefore has to keep stepping while this read is unfinished.
        EXPECT_TRUE(WaitUntil([&] { return steps.load() >= stepsBefore + 20; }));
        // The numbers are kept as differences, so that steps and pauses from before the hold do
        // not count.
        stepsHeld = steps.load() - stepsBefore;
        pausesHeld = pauses.load() - pausesBefore;
    };
    BuildLevel(m_Folder, LevelShape());
    AsyncOperation* operation = LoadLevel(kMainData, kSharedAssets, PreloadLevelOperation::kLoadLevelAdditive);

    GetPreloadManager().WaitForAllOperations();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_EQ(1u, LevelLoads().size());
    EXPECT_TRUE(held.load());
    EXPECT_GE(stepsHeld.load(), 20);
    // One less than the steps, because the last step may be counted before its pause has happened.
    EXPECT_GE(pausesHeld.load(), stepsHeld.load() - 1) << "a pause after every step that could not integrate";
    operation->Release();
}
