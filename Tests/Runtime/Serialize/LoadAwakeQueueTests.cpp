#include <gtest/gtest.h>
#include <cstring>
#include <map>
#include <string>
#include <vector>
#include "Runtime/Serialize/LoadAwakeQueue.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferNameConversions.h"
#include "Tests/Runtime/Serialize/PersistentManagerTestSupport.h"

namespace
{
    class LoadAwakeQueueTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            EnsurePersistentTestClasses();
            AwakeLog::Reset();
        }
        void TearDown() override
        {
            AwakeLog::Reset();
            LoadAwakeQueue::SetScriptExecutionOrderFunction(nullptr);
            // By ID: a test may have destroyed some of them.
            for (int id : m_Probes)
                Object::DestroyObject(Object::FindLoadedObject(id));
        }

        AwakeProbe* Make(int classID)
        {
            AwakeProbe* probe = AwakeProbe::Create(classID);
            m_Probes.push_back(probe->GetInstanceID());
            return probe;
        }

        std::vector<int> m_Probes;
    };

    std::map<int, int>& ExecutionOrders()
    {
        static std::map<int, int> orders;
        return orders;
    }
    int OrderOf(Object& object)
    {
        std::map<int, int>::const_iterator found = ExecutionOrders().find(object.GetInstanceID());
        return found != ExecutionOrders().end() ? found->second : 0;
    }

    TEST_F(LoadAwakeQueueTest, ObjectsWakeByKindManagersFirstAndScriptsLast)
    {
        AwakeProbe* script = Make(ClassID_MonoBehaviour);
        AwakeProbe* transform = Make(ClassID_Transform);
        AwakeProbe* terrain = Make(ClassID_TerrainData);
        AwakeProbe* rigidbody = Make(ClassID_Rigidbody);
        AwakeProbe* texture = Make(ClassID_Texture2D);
        AwakeProbe* gameObject = Make(ClassID_GameObject);
        AwakeProbe* manager = Make(ClassID_PersistentTestManager);

        LoadAwakeQueue queue(kMemSerialization);
        for (AwakeProbe* p : {script, transform, terrain, rigidbody, texture, gameObject, manager})
            queue.Add(*p);
        EXPECT_EQ(1u, queue.GetBucketSize(0));
        EXPECT_EQ(1u, queue.GetBucketSize(1));
        EXPECT_EQ(1u, queue.GetBucketSize(2));
        EXPECT_EQ(2u, queue.GetBucketSize(3));
        EXPECT_EQ(1u, queue.GetBucketSize(4));
        EXPECT_EQ(1u, queue.GetBucketSize(5));

        queue.AwakeAll(kInstantiateOrCreateFromCodeAwakeFromLoad);
        const std::vector<int> expected = {manager->GetInstanceID(), texture->GetInstanceID(), rigidbody->GetInstanceID(),
                                           transform->GetInstanceID(), gameObject->GetInstanceID(),
                                           terrain->GetInstanceID(), script->GetInstanceID()};
        EXPECT_EQ(expected, AwakeLog::InstanceIDs());
        for (const AwakeRecord& r : AwakeLog::Records())
            EXPECT_EQ(4, r.mode);
    }

    TEST_F(LoadAwakeQueueTest, ScriptComponentsWakeByExecutionOrderThenLargerInstanceIDFirst)
    {
        AwakeProbe* late = Make(ClassID_MonoBehaviour);
        AwakeProbe* early = Make(ClassID_MonoBehaviour);
        AwakeProbe* plainA = Make(ClassID_MonoBehaviour);
        AwakeProbe* plainB = Make(ClassID_MonoBehaviour);
        ExecutionOrders() = {{early->GetInstanceID(), -100}, {late->GetInstanceID(), 50}};
        LoadAwakeQueue::SetScriptExecutionOrderFunction(&OrderOf);

        LoadAwakeQueue queue(kMemSerialization);
        for (AwakeProbe* p : {late, plainA, early, plainB})
            queue.Add(*p);
        queue.AwakeAll(kInstantiateOrCreateFromCodeAwakeFromLoad);
        // Run-time IDs count down: the later object has the smaller ID.
        ASSERT_GT(plainA->GetInstanceID(), plainB->GetInstanceID());
        EXPECT_EQ((std::vector<int>{early->GetInstanceID(), plainA->GetInstanceID(), plainB->GetInstanceID(), late->GetInstanceID()}),
                  AwakeLog::InstanceIDs());
    }

    TEST_F(LoadAwakeQueueTest, AnObjectDestroyedByAnEarlierAwakeIsSkipped)
    {
        AwakeProbe* manager = Make(ClassID_PersistentTestManager);
        AwakeProbe* victim = Make(ClassID_Texture2D);
        AwakeProbe* survivor = Make(ClassID_Transform);
        const int victimID = victim->GetInstanceID();
        LoadAwakeQueue queue(kMemSerialization);
        queue.Add(*survivor);
        queue.Add(*victim);
        queue.Add(*manager);
        AwakeLog::Hook() = [&](Object& object) {
            if (object.GetInstanceID() == manager->GetInstanceID())
                Object::DestroyObject(Object::FindLoadedObject(victimID));
        };
        ReportCapture reports;
        queue.AwakeAll(kInstantiateOrCreateFromCodeAwakeFromLoad);
        EXPECT_EQ((std::vector<int>{manager->GetInstanceID(), survivor->GetInstanceID()}), AwakeLog::InstanceIDs());
        EXPECT_EQ(0u, reports.Count());
    }

    TEST_F(LoadAwakeQueueTest, SortedAwakeOrdersEveryBucketByAscendingInstanceID)
    {
        AwakeProbe* scriptA = Make(ClassID_MonoBehaviour);
        AwakeProbe* scriptB = Make(ClassID_MonoBehaviour);
        AwakeProbe* assetA = Make(ClassID_Texture2D);
        AwakeProbe* assetB = Make(ClassID_TerrainData);
        LoadAwakeQueue queue(kMemSerialization);
        for (AwakeProbe* p : {scriptA, scriptB, assetA, assetB})
            queue.Add(*p);
        queue.AwakeAllSortedByInstanceID(kPersistentManagerThreadedAwakeFromLoadMode);
        EXPECT_EQ((std::vector<int>{assetA->GetInstanceID(), assetB->GetInstanceID(), scriptB->GetInstanceID(),
                                    scriptA->GetInstanceID()}),
                  AwakeLog::InstanceIDs());

        queue.ClearBucket(5);
        EXPECT_EQ(0u, queue.GetBucketSize(5));
        EXPECT_EQ(1u, queue.GetBucketSize(1));
        queue.Clear();
        for (int b = 0; b < LoadAwakeQueue::kBucketCount; ++b)
            EXPECT_EQ(0u, queue.GetBucketSize(b));
    }

    // Reading a bucket between additions keeps each bucket in the order of addition.
    TEST_F(LoadAwakeQueueTest, ObjectsAddedAfterABucketWasReadJoinTheirBucketsInOrder)
    {
        AwakeProbe* textureA = Make(ClassID_Texture2D);
        AwakeProbe* transform = Make(ClassID_Transform);
        AwakeProbe* textureB = Make(ClassID_Texture2D);
        AwakeProbe* manager = Make(ClassID_PersistentTestManager);
        AwakeProbe* textureC = Make(ClassID_Texture2D);
        LoadAwakeQueue queue(kMemSerialization);
        queue.Add(*textureA);
        queue.Add(*transform);
        EXPECT_EQ(1u, queue.GetBucketSize(1));
        queue.Add(*textureB);
        queue.Add(*manager);
        queue.Add(*textureC);
        std::vector<int> assets;
        for (const LoadAwakeQueue::Item& item : queue.GetBucket(1))
            assets.push_back(item.instanceID);
        EXPECT_EQ((std::vector<int>{textureA->GetInstanceID(), textureB->GetInstanceID(), textureC->GetInstanceID()}), assets);
        ASSERT_EQ(1u, queue.GetBucketSize(0));
        EXPECT_EQ(manager, queue.GetBucket(0)[0].object);
        EXPECT_EQ(ClassID_PersistentTestManager, queue.GetBucket(0)[0].classID);
        EXPECT_EQ(1u, queue.GetBucketSize(3));

        queue.AwakeAll(kInstantiateOrCreateFromCodeAwakeFromLoad);
        EXPECT_EQ((std::vector<int>{manager->GetInstanceID(), textureA->GetInstanceID(), textureB->GetInstanceID(),
                                    textureC->GetInstanceID(), transform->GetInstanceID()}),
                  AwakeLog::InstanceIDs());
    }

    // An object added with its ID and class read by the caller lands where a plain addition
    // would, behind every object added before it, whichever way those came.
    TEST_F(LoadAwakeQueueTest, ObjectsAddedWithTheirIDAndClassKeepTheOrderOfPlainAdditions)
    {
        const int classes[] = {ClassID_Texture2D, ClassID_Texture2D, ClassID_Transform, ClassID_PersistentTestManager,
                               ClassID_Texture2D, ClassID_MonoBehaviour, ClassID_Transform, ClassID_Texture2D};
        std::vector<AwakeProbe*> probes;
        for (int classID : classes)
            probes.push_back(Make(classID));
        // Which of them come with their ID and class: none, all, and runs of either.
        const std::vector<bool> knownPatterns[] = {
            std::vector<bool>(probes.size(), false), std::vector<bool>(probes.size(), true),
            {true, false, false, true, true, false, true, false}, {false, true, true, false, false, true, false, true}};

        LoadAwakeQueue plain(kMemSerialization);
        for (AwakeProbe* probe : probes)
            plain.Add(*probe);
        for (const std::vector<bool>& known : knownPatterns)
        {
            LoadAwakeQueue mixed(kMemSerialization);
            for (size_t i = 0; i < probes.size(); ++i)
            {
                if (known[i])
                    mixed.Add(*probes[i], probes[i]->GetInstanceID(), probes[i]->GetClassID());
                else
                    mixed.Add(*probes[i]);
                // A bucket read halfway leaves nothing behind.
                if (i == 3)
                {
                    EXPECT_EQ(2u, mixed.GetBucketSize(1));
                }
            }
            for (int bucket = 0; bucket < LoadAwakeQueue::kBucketCount; ++bucket)
            {
                ASSERT_EQ(plain.GetBucketSize(bucket), mixed.GetBucketSize(bucket));
                for (size_t i = 0; i < plain.GetBucketSize(bucket); ++i)
                {
                    const LoadAwakeQueue::Item& expected = plain.GetBucket(bucket)[i];
                    const LoadAwakeQueue::Item& actual = mixed.GetBucket(bucket)[i];
                    EXPECT_EQ(expected.object, actual.object);
                    EXPECT_EQ(expected.instanceID, actual.instanceID);
                    EXPECT_EQ(expected.classID, actual.classID);
                }
            }
        }
    }

    // Clearing drops what was added without reading it: the objects may be gone by then.
    TEST_F(LoadAwakeQueueTest, ClearingDropsAddedObjectsUnread)
    {
        AwakeProbe* texture = Make(ClassID_Texture2D);
        LoadAwakeQueue queue(kMemSerialization);
        queue.Add(*texture);
        Object::DestroyObject(texture);
        queue.Clear();
        for (int b = 0; b < LoadAwakeQueue::kBucketCount; ++b)
            EXPECT_EQ(0u, queue.GetBucketSize(b));
        queue.AwakeAll(kInstantiateOrCreateFromCodeAwakeFromLoad);
        EXPECT_TRUE(AwakeLog::InstanceIDs().empty());
    }

    TEST_F(LoadAwakeQueueTest, RegisteringEntersUnregisteredObjectsWithTheirClassID)
    {
        const int id = 2000002;
        Object* object = Object::CreateObjectOfClass(ClassID_PersistentTestThing, id, kMemBaseObject, kCreateObjectFromNonMainThread);
        ASSERT_NE(nullptr, object);
        ASSERT_EQ(nullptr, Object::FindLoadedObject(id));
        LoadAwakeQueue queue(kMemSerialization);
        queue.Reserve(4);
        queue.Add(*object);
        queue.RegisterObjectsInIDMap();
        EXPECT_EQ(object, Object::FindLoadedObject(id));
        EXPECT_EQ(ClassID_PersistentTestThing, queue.GetBucket(1)[0].classID);
        Object::DestroyObject(object);
    }

    // After registration each ID wakes what the map holds: an object entered under the ID
    // before wakes in place of the queued one, and one destroyed by an earlier awake is skipped.
    TEST_F(LoadAwakeQueueTest, AfterRegistrationEachIDWakesWhatTheMapHolds)
    {
        const int ids[] = {2000012, 2000014, 2000016};
        Object* resident = Object::CreateObjectOfClass(ClassID_PersistentTestThing, ids[0], kMemBaseObject, kCreateObjectDefault);
        ASSERT_NE(nullptr, resident);
        std::vector<Object*> queued;
        LoadAwakeQueue queue(kMemSerialization);
        for (int id : ids)
        {
            queued.push_back(Object::CreateObjectOfClass(ClassID_PersistentTestThing, id, kMemBaseObject, kCreateObjectFromNonMainThread));
            ASSERT_NE(nullptr, queued.back());
            queue.Add(*queued.back());
        }
        queue.RegisterObjectsInIDMap();
        EXPECT_EQ(resident, Object::FindLoadedObject(ids[0]));
        EXPECT_EQ(queued[1], Object::FindLoadedObject(ids[1]));

        std::vector<Object*> woken;
        AwakeLog::Hook() = [&](Object& object) {
            woken.push_back(&object);
            if (&object == queued[1])
                Object::DestroyObject(queued[2]);
        };
        queue.CheckConsistencyOfObjects();
        queue.AwakeAllSortedByInstanceID(kPersistentManagerThreadedAwakeFromLoadMode);
        AwakeLog::Hook() = nullptr;
        EXPECT_EQ((std::vector<Object*>{resident, queued[1]}), woken);
        for (Object* object : {resident, queued[0], queued[1]})
            Object::DestroyObject(object);
    }

    // Objects added with their ID, class and own load calls, as a threaded load adds them,
    // register as plain additions do: an ID the map already holds keeps its object, the others
    // enter as themselves and are marked as entered.
    TEST_F(LoadAwakeQueueTest, ObjectsAddedWithTheirLoadCallsRegisterAsPlainAdditions)
    {
        const int ids[] = {2000022, 2000024, 2000026};
        Object* resident = Object::CreateObjectOfClass(ClassID_PersistentTestThing, ids[1], kMemBaseObject, kCreateObjectDefault);
        ASSERT_NE(nullptr, resident);
        std::vector<Object*> queued;
        LoadAwakeQueue queue(kMemSerialization);
        queue.Reserve(3);
        for (int id : ids)
        {
            queued.push_back(Object::CreateObjectOfClass(ClassID_PersistentTestThing, id, kMemBaseObject, kCreateObjectFromNonMainThread));
            ASSERT_NE(nullptr, queued.back());
            const uint8_t calls = Object::GetLoadCallsOfInstance(*queued.back(), ClassID_PersistentTestThing);
            ASSERT_NE(0, calls & kClassTypeOfRecord);
            queue.Add(*queued.back(), id, ClassID_PersistentTestThing, calls);
        }
        queue.RegisterObjectsInIDMap();
        EXPECT_EQ(queued[0], Object::FindLoadedObject(ids[0]));
        EXPECT_EQ(resident, Object::FindLoadedObject(ids[1]));
        EXPECT_EQ(queued[2], Object::FindLoadedObject(ids[2]));
        EXPECT_TRUE(queued[0]->IsRegisteredInIDMap());
        EXPECT_FALSE(queued[1]->IsRegisteredInIDMap());
        EXPECT_TRUE(queued[2]->IsRegisteredInIDMap());
        // The one left out goes first: its destruction leaves the resident's entry alone.
        for (Object* object : {queued[1], queued[0], queued[2], resident})
            Object::DestroyObject(object);
    }

    // Name conversions -----------------------------------------------------------------------

    size_t CountTargets(const char* stored)
    {
        const TranslationNameRegistry* registry = GetTranslationNameRegistry();
        return registry != nullptr ? registry->typeNameConversions.count(stored) : 0;
    }

    TEST(TransferNameConversionsTests, ThePersistentManagerRegistersTheTypeConversionsAndClearsThemOnDestruction)
    {
        ASSERT_EQ(nullptr, GetPersistentManagerPtr());
        InitPathNamePersistentManager();
        const TranslationNameRegistry* registry = GetTranslationNameRegistry();
        ASSERT_NE(nullptr, registry);
        EXPECT_EQ(28u, registry->typeNameConversions.size());
        EXPECT_EQ(2u, CountTargets("PPtr<FileTexture>"));
        EXPECT_EQ(3u, CountTargets("Generic Mono"));
        // Keys compare by content, not by address.
        const std::string stored = "vector_map";
        auto found = registry->typeNameConversions.find(stored.c_str());
        ASSERT_NE(registry->typeNameConversions.end(), found);
        EXPECT_STREQ("map", found->second);
        ReleasePersistentManager();
        EXPECT_EQ(0u, registry->typeNameConversions.size());
    }

    TEST(TransferNameConversionsTests, FieldRenamesKeepEachOldNameOnceAndConversionsKeepDuplicates)
    {
        ClearNameConversions();
        RegisterFieldRename("Camera", "is ortho graphic", "orthographic");
        RegisterFieldRename("Camera", "is ortho graphic", "orthographic");
        RegisterFieldRename("Animation", "m_PlayFixedFrameRate", "m_AnimatePhysics");
        RegisterFieldRename("Animation", "m_AnimateIfVisible", "m_AnimateOnlyIfVisible");
        AllowTypeNameConversion("PPtr<LodMesh>", "PPtr<Mesh>");
        AllowTypeNameConversion("PPtr<LodMesh>", "PPtr<Mesh>");

        const TranslationNameRegistry* registry = GetTranslationNameRegistry();
        ASSERT_NE(nullptr, registry);
        EXPECT_EQ(3u, registry->fieldRenames.size());
        auto camera = registry->fieldRenames.find(std::make_pair("Camera", "orthographic"));
        ASSERT_NE(registry->fieldRenames.end(), camera);
        EXPECT_EQ(1u, camera->second.size());
        EXPECT_EQ(2u, CountTargets("PPtr<LodMesh>"));
        ClearNameConversions();
        EXPECT_TRUE(registry->fieldRenames.empty());
        EXPECT_TRUE(registry->typeNameConversions.empty());
    }
}
