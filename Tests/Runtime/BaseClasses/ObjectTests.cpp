/*
 * Tests the life of engine objects from creation to destruction: instance IDs, flag bits, class
 * searches, loading and the tie to a managed object. The tests share one process-wide object
 * model, so each destroys what it creates; the exact counts in the search test depend on no stray
 * object staying alive. Fakes take the place of the persistent manager and the scripting backend.
 * They log the calls they get, and are uninstalled before they go out of scope.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"
#include "Runtime/BaseClasses/ScriptingBackend.h"

namespace
{
    class ObjectTest : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite() { EnsureObjectModel(); }
    };

    // Records what the object model asks of the persistent manager.
    class FakePersistentManager : public PersistentObjectProvider
    {
    public:
        // Hands out whatever loadable points to, even if that object is registered under another
        // ID. The two load functions keep separate logs, so a test can tell which one was used.
        Object* LoadObjectForInstanceID(int instanceID) override
        {
            loadRequests.push_back(instanceID);
            return instanceID == loadableID ? loadable : nullptr;
        }
        Object* LoadObject(int instanceID) override
        {
            threadedLoadRequests.push_back(instanceID);
            return instanceID == loadableID ? loadable : nullptr;
        }
        bool CanLoadInstanceID(int instanceID) override { return instanceID == loadableID; }
        void DetachObjectFromFile(int instanceID, bool dropFromFile) override
        {
            detached.push_back(std::make_pair(instanceID, dropFromFile));
        }

        std::vector<int> loadRequests;
        std::vector<int> threadedLoadRequests;
        std::vector<std::pair<int, bool>> detached;
        int loadableID = 0;
        Object* loadable = nullptr;
    };

    // Installs a provider for one scope. Declare it after the provider: locals are destroyed in
    // reverse order, so the global pointer is cleared while the provider still exists.
    class ScopedProvider
    {
    public:
        explicit ScopedProvider(PersistentObjectProvider* p) { SetPersistentObjectProvider(p); }
        ~ScopedProvider() { SetPersistentObjectProvider(nullptr); }
    };
}

TEST_F(ObjectTest, ConstructionStoresTheLabelAndLeavesTheRestClear)
{
    TestObject* o = static_cast<TestObject*>(
        Object::CreateObjectOfClass(ClassID_TestObject, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(nullptr, o);
    EXPECT_EQ(kMemBaseObject, o->GetMemoryLabel());
    EXPECT_EQ(0, o->GetHideFlags());
    EXPECT_FALSE(o->IsPersistent());
    EXPECT_EQ(nullptr, o->GetEventList());
    EXPECT_EQ(nullptr, o->GetManagedObject());
    EXPECT_EQ(0u, o->GetManagedHandle());
    // The class ID is cached when the ID is assigned.
    EXPECT_EQ(ClassID_TestObject, o->GetClassID());
    EXPECT_STREQ("TestObject", o->GetClassName());
    EXPECT_TRUE(o->IsDerivedFrom<EditorExtension>());
    EXPECT_FALSE(o->IsDerivedFrom<GameManager>());
    EXPECT_STREQ("", o->GetName());
    EXPECT_FALSE(o->IsPrefabAsset());
    Object::DestroyObject(o);
}

TEST_F(ObjectTest, FlagBitsAreIndependent)
{
    TestObject* o = CreateTestObject<TestObject>();
    // Hide flags keep the low 4 bits: 29 stores 13.
    o->SetHideFlags(29);
    EXPECT_EQ(13, o->GetHideFlags());
    o->SetIsPersistent(true);
    EXPECT_TRUE(o->IsPersistent());
    EXPECT_EQ(13, o->GetHideFlags());
    // The label and class ID date from creation; reading them here shows that neither setter above
    // disturbed them.
    EXPECT_EQ(kMemBaseObject, o->GetMemoryLabel());
    EXPECT_EQ(ClassID_TestObject, o->GetClassID());
    o->SetHideFlags(0);
    o->SetIsPersistent(false);
    EXPECT_EQ(0, o->GetHideFlags());
    EXPECT_FALSE(o->IsPersistent());
    EXPECT_EQ(ClassID_TestObject, o->GetClassID());
    Object::DestroyObject(o);
}

TEST_F(ObjectTest, CreationModesAndGivenInstanceIDs)
{
    // A given ID in deferred mode: ID and class cached, not in the map until registered.
    Object* deferred = Object::CreateObjectOfClass(ClassID_TestObject, 5000, kMemBaseObject, kCreateObjectFromNonMainThread);
    ASSERT_NE(nullptr, deferred);
    EXPECT_EQ(5000, deferred->GetInstanceID());
    EXPECT_EQ(ClassID_TestObject, deferred->GetClassID());
    EXPECT_EQ(nullptr, Object::FindLoadedObject(5000));
    // Only this call makes the object findable under 5000. The caller does not hold the map lock
    // here, unlike around the NoLock creations below.
    Object::RegisterInIDMapLocked(deferred);
    EXPECT_EQ(deferred, Object::FindLoadedObject(5000));

    // Without the lock while the caller holds it.
    LockInstanceIDMap();
    Object* noLock = Object::CreateObjectOfClass(ClassID_TestObject, 5002, kMemBaseObject, kCreateObjectDefaultNoLock);
    Object* fresh = Object::CreateObjectOfClass(ClassID_TestObject, 0, kMemBaseObject, kCreateObjectDefaultNoLock);
    UnlockInstanceIDMap();
    EXPECT_EQ(noLock, Object::FindLoadedObject(5002));
    EXPECT_EQ(fresh, Object::FindLoadedObject(fresh->GetInstanceID()));

    // A fresh deferred object on the main thread still enters the map.
    Object* freshDeferred = Object::CreateObjectOfClass(ClassID_TestObject, 0, kMemBaseObject, kCreateObjectFromNonMainThread);
    EXPECT_EQ(freshDeferred, Object::FindLoadedObject(freshDeferred->GetInstanceID()));

    for (Object* o : {deferred, noLock, fresh, freshDeferred})
        Object::DestroyObject(o);
    EXPECT_EQ(nullptr, Object::FindLoadedObject(5000));
    EXPECT_EQ(nullptr, Object::FindLoadedObject(5002));
}

TEST_F(ObjectTest, DuplicateInstanceIDKeepsTheFirstObject)
{
    Object* first = Object::CreateObjectOfClass(ClassID_TestObject, 6000, kMemBaseObject, kCreateObjectDefault);
    // The clash leaves the entry for 6000 pointing at the first object, so the second can be
    // reached only through its own pointer.
    Object* second = Object::CreateObjectOfClass(ClassID_TestObject, 6000, kMemBaseObject, kCreateObjectDefault);
    EXPECT_EQ(first, Object::FindLoadedObject(6000));
    // Destroying the object that lost keeps the first one's entry.
    Object::DestroyObject(second);
    EXPECT_EQ(first, Object::FindLoadedObject(6000));
    Object::DestroyObject(first);
    EXPECT_EQ(nullptr, Object::FindLoadedObject(6000));
}

TEST_F(ObjectTest, DestroyRunsTheDestructorAndClearsTheID)
{
    const int destructedBefore = TestObject::s_Destructed;
    TestObject* o = CreateTestObject<TestObject>();
    const int id = o->GetInstanceID();
    EXPECT_EQ(o, Object::FindLoadedObject(id));
    Object::DestroyObject(o);
    EXPECT_EQ(destructedBefore + 1, TestObject::s_Destructed);
    EXPECT_EQ(nullptr, Object::FindLoadedObject(id));
    // This test installs no provider, so once the map entry is gone the ID is available from
    // nowhere.
    EXPECT_FALSE(Object::IsInstanceIDAvailable(id));
    // Null is ignored.
    Object::DestroyObject(nullptr);
    Object::DestroyLocked(nullptr);
    EXPECT_EQ(destructedBefore + 1, TestObject::s_Destructed);
}

TEST_F(ObjectTest, PersistentObjectsAreDetachedFromTheirFileOnDestroy)
{
    FakePersistentManager pm;
    ScopedProvider scope(&pm);
    TestObject* persistent = CreateTestObject<TestObject>();
    TestObject* scene = CreateTestObject<TestObject>();
    // Read the ID now: the object no longer exists when the log is compared.
    const int persistentID = persistent->GetInstanceID();
    persistent->SetIsPersistent(true);
    Object::DestroyObject(persistent);
    Object::DestroyObject(scene);
    // Two objects were destroyed but one entry is logged: the scene object has no file to leave.
    // The true in the pair asks for the entry to be dropped from the file.
    ASSERT_EQ(1u, pm.detached.size());
    EXPECT_EQ(std::make_pair(persistentID, true), pm.detached[0]);

    // Unloading keeps the file entry and destroys the loaded object.
    TestObject* loaded = CreateTestObject<TestObject>();
    const int loadedID = loaded->GetInstanceID();
    UnloadObjectByInstanceID(loadedID);
    ASSERT_EQ(2u, pm.detached.size());
    // The object was never marked persistent, yet unloading reports it as well, this time with
    // false.
    EXPECT_EQ(std::make_pair(loadedID, false), pm.detached[1]);
    EXPECT_EQ(nullptr, Object::FindLoadedObject(loadedID));
}

TEST_F(ObjectTest, AvailabilityAndLoadingAskThePersistentManagerOnlyForFileIDs)
{
    FakePersistentManager pm;
    ScopedProvider scope(&pm);
    TestObject* live = CreateTestObject<TestObject>();
    pm.loadableID = 20000;
    pm.loadable = live;

    // Three cases: the live object is found in the map, 20000 is not loaded but the provider can
    // load it, and 20002 is neither.
    EXPECT_TRUE(Object::IsInstanceIDAvailable(live->GetInstanceID()));
    EXPECT_TRUE(Object::IsInstanceIDAvailable(20000));
    EXPECT_FALSE(Object::IsInstanceIDAvailable(20002));

    // Zero and negative IDs give null without a request, as the empty log confirms. Only the
    // positive 20000 below reaches the provider, through LoadObjectForInstanceID.
    EXPECT_EQ(nullptr, LoadObjectByInstanceID(0));
    EXPECT_EQ(nullptr, LoadObjectByInstanceID(-12));
    EXPECT_TRUE(pm.loadRequests.empty());
    EXPECT_EQ(live, LoadObjectByInstanceID(20000));
    EXPECT_EQ((std::vector<int>{20000}), pm.loadRequests);
    Object::DestroyObject(live);
}

TEST_F(ObjectTest, ClearLoadedInstanceIDsZeroesOnlyLoadedOnes)
{
    TestObject* a = CreateTestObject<TestObject>();
    TestObject* b = CreateTestObject<TestObject>();
    // Two live IDs are mixed with 123456, which no object has, a zero and a negative number. Entry
    // 3 is zero before and after, so it needs no check.
    int ids[] = {a->GetInstanceID(), 123456, b->GetInstanceID(), 0, -3};
    Object::ClearLoadedInstanceIDs(ids, 5);
    EXPECT_EQ(0, ids[0]);
    EXPECT_EQ(123456, ids[1]);
    EXPECT_EQ(0, ids[2]);
    EXPECT_EQ(-3, ids[4]);
    Object::DestroyObject(a);
    Object::DestroyObject(b);
}

TEST_F(ObjectTest, DerivedObjectSearchesCountAndSort)
{
    std::vector<Object*> created;
    for (int i = 0; i < 3; ++i)
        created.push_back(CreateTestObject<TestObject>());
    created.push_back(CreateTestObject<TestManager>());

    // A null vector asks for the count alone. The manager created last does not derive from
    // TestObject and is left out.
    EXPECT_EQ(3, Object::FindAllDerivedObjects(ClassID_TestObject, nullptr, false));
    // Elements the vector held before the call are sorted with the matches.
    std::vector<int> ids{100};
    // The result counts the matches of this call, not the vector: 3 is returned while ids grows
    // from 1 to 4 elements.
    EXPECT_EQ(3, Object::FindAllDerivedObjects(ClassID_TestObject, &ids, true));
    ASSERT_EQ(4u, ids.size());
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
    // The 100 ends up last because the three fresh IDs are all below it.
    EXPECT_EQ(100, ids.back());

    EXPECT_EQ(1, Object::FindAllDerivedObjects(ClassID_GlobalGameManager, nullptr, false));
    // Every object derives from ClassID_Object, so this search must match the whole map, whatever
    // else is alive.
    EXPECT_EQ(int(GetInstanceIDMap()->size()), Object::FindAllDerivedObjects(ClassID_Object, nullptr, false));

    std::vector<Object*> objects;
    // The sum is three TestObjects plus one TestManager. The second search gets no vector, so
    // objects holds only the three, ordered by instance ID.
    EXPECT_EQ(4, Object::FindObjectsOfType(ClassID_EditorExtension, &objects, true) +
                 Object::FindObjectsOfType(ClassID_GameManager, nullptr, false));
    ASSERT_EQ(3u, objects.size());
    EXPECT_LT(objects[0]->GetInstanceID(), objects[1]->GetInstanceID());
    EXPECT_LT(objects[1]->GetInstanceID(), objects[2]->GetInstanceID());

    for (Object* o : created)
        Object::DestroyObject(o);
    EXPECT_EQ(0, Object::FindAllDerivedObjects(ClassID_TestObject, nullptr, false));
}

namespace
{
    // Global, so entries last from one test to the next; clear it before the calls to be checked.
    struct ManagedLog
    {
        std::vector<std::string> calls;
    } gManagedLog;

    // A runtime is up: handles are made, freed and cleared through the backend.
    class RecordingBackend : public ScriptingBackend
    {
    public:
        bool HasManagedObjects() const override { return true; }
        // Every object gets the same made-up handle, so both releases are logged as "free 77" and
        // the order of calls can be compared as plain strings.
        uint32_t NewPinnedHandle(ScriptingObject*) override
        {
            gManagedLog.calls.push_back("new");
            return 77;
        }
        void FreeHandle(uint32_t handle) override { gManagedLog.calls.push_back("free " + std::to_string(handle)); }
        void ClearNativeObject(ScriptingObject*) override { gManagedLog.calls.push_back("clear"); }
    };
}

TEST_F(ObjectTest, ManagedObjectIsPinnedAndReleasedOnDestruction)
{
    RecordingBackend backend;
    InstallScriptingBackend(&backend);
    gManagedLog.calls.clear();
    // The fake backend ignores the object pointers it is given, so the addresses of two integers
    // are enough to tell two managed objects apart. They are not real ScriptingObjects.
    int fakeA = 0, fakeB = 0;
    ScriptingObject* a = reinterpret_cast<ScriptingObject*>(&fakeA);
    ScriptingObject* b = reinterpret_cast<ScriptingObject*>(&fakeB);

    TestObject* o = CreateTestObject<TestObject>();
    o->SetManagedObject(a);
    EXPECT_EQ(a, o->GetManagedObject());
    EXPECT_EQ(77u, o->GetManagedHandle());
    // Attaching over an attached object releases the first.
    o->SetManagedObject(b);
    EXPECT_EQ(b, o->GetManagedObject());
    // Destroy the object while the backend is still installed, because releasing b goes through
    // it.
    Object::DestroyObject(o);
    // Each managed object gives the trio new, clear, free: its native link is cleared before its
    // handle is freed. Attaching b completes the first trio before b gets a handle, and
    // destruction completes the second.
    EXPECT_EQ((std::vector<std::string>{"new", "clear", "free 77", "new", "clear", "free 77"}), gManagedLog.calls);
    InstallScriptingBackend(nullptr);
}

TEST_F(ObjectTest, ImmediateDestroyFlag)
{
    EXPECT_FALSE(IsImmediateDestroyForbidden());
    SetImmediateDestroyForbidden(true);
    EXPECT_TRUE(IsImmediateDestroyForbidden());
    // The flag outlives the test, so it goes back to false, the state the first check expects.
    SetImmediateDestroyForbidden(false);
    EXPECT_FALSE(IsImmediateDestroyForbidden());
}
