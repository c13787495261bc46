/*
 * Exercises instance IDs from the counter that hands them out, through the hash map that leads
 * from an ID to a live object, to the two reference types that store an ID and resolve it. Tests
 * that depend on the start of the counter or tear down the object model run in a child process,
 * since that state is shared by the whole test process. The fixture tests share one object model,
 * so they take run-time IDs from the objects instead of expecting exact counter values. Later
 * tests pass references through the remap, type tree and stream transfers, and the last ones check
 * which thread may enter an object in the map.
 */
#include <gtest/gtest.h>
#include <atomic>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"

namespace
{
    // The object model is set up once for the suite, not for each test, so an object or map entry
    // left by one test would still be there for the next. That is why the tests destroy the
    // objects they create.
    class InstanceIDTest : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite() { EnsureObjectModel(); }
    };
}

// The counter is process-wide, so its sequence is checked in a fresh process.
namespace
{
    // Each new object takes an ID two below the last one. Steps of two keep these IDs even, which
    // leaves the lowest bit free for the tag of TaggedObjectPtr. The function ends in std::exit,
    // so it has to run as the statement of a death test; called directly it would end the whole
    // test run.
    void RunTimeIDsCountDownFromMinus12AndSkipTheReservedRangeInFreshProcess()
    {
        EnsureObjectModel();
        int ids[4];
        for (int& id : ids)
            id = CreateTestObject<TestObject>()->GetInstanceID();
        // The first reservation moves the counter, so the next ID is -10002 where it would
        // otherwise be -20.
        Object::ReserveInstanceIDRange();
        const int afterReserve = CreateTestObject<TestObject>()->GetInstanceID();
        // These four objects take -10004, -10006, -10008 and -10010. If the second reservation
        // moved the counter again, the ID after it would not be -10012.
        for (int i = 0; i < 4; ++i)
            CreateTestObject<TestObject>();
        // The counter is at -10010 now: reserving again leaves it.
        Object::ReserveInstanceIDRange();
        const int afterSecondReserve = CreateTestObject<TestObject>()->GetInstanceID();
        // EXPECT_EXIT matches its pattern against the child's stderr, so the numbers have to be
        // printed before the exit. On a failure they also show where the sequence went off.
        std::fprintf(stderr, "%d %d %d %d %d %d\n", ids[0], ids[1], ids[2], ids[3], afterReserve, afterSecondReserve);
        const bool ok = ids[0] == -12 && ids[1] == -14 && ids[2] == -16 && ids[3] == -18 &&
                        afterReserve == -10002 && afterSecondReserve == -10012;
        std::exit(ok ? 0 : 1);
    }
}

TEST(InstanceIDCounterTest, RunTimeIDsCountDownFromMinus12AndSkipTheReservedRange)
{
    UseFreshProcessDeathTests();
    // Both the exit code and the printed sequence have to match. The IDs are used up in the child
    // process, so the counter of this process does not move.
    EXPECT_EXIT(RunTimeIDsCountDownFromMinus12AndSkipTheReservedRangeInFreshProcess(), ::testing::ExitedWithCode(0), "-12 -14 -16 -18 -10002 -10012");
}

namespace
{
    void NoMapAfterCleanUpInFreshProcess()
    {
        EnsureObjectModel();
        TestObject* o = CreateTestObject<TestObject>();
        // Copied out while the object still exists: after the clean-up only the number is used,
        // not the pointer.
        const int id = o->GetInstanceID();
        CleanupObjectModel();
        // After the clean-up each query has to give its empty answer (null, 0, -1 or false) and
        // must not need the map or the class records to do so.
        const bool gone = GetInstanceIDMap() == nullptr && Object::FindLoadedObject(id) == nullptr &&
                          Object::FindAllDerivedObjects(0, nullptr, false) == 0 &&
                          Object::GetClassRecord(ClassID_Transform) == nullptr &&
                          Object::StringToClassID("Transform") == -1 && !IsDerivedFromClassID(4, 2);
        // A second initialization has to give an empty map with its starting number of buckets, so
        // clean-up followed by set-up works within one process.
        InitializeObjectModel();
        const bool fresh = GetInstanceIDMap() != nullptr && GetInstanceIDMap()->bucket_count() == 131072u &&
                           GetInstanceIDMap()->empty();
        std::exit(gone && fresh ? 0 : 1);
    }
}

TEST(InstanceIDCounterTest, NoMapAfterCleanUp)
{
    UseFreshProcessDeathTests();
    EXPECT_EXIT(NoMapAfterCleanUpInFreshProcess(), ::testing::ExitedWithCode(0), "");
}

TEST_F(InstanceIDTest, MapHasTheEngineSettings)
{
    InstanceIDToObjectPtrHashMap* map = GetInstanceIDMap();
    ASSERT_NE(nullptr, map);
    // The two values mark empty and erased buckets, so neither can serve as the ID of an object in
    // the map. The run-time counter starts at -12 and goes down, which keeps clear of both.
    EXPECT_EQ(-1, map->empty_key());
    EXPECT_EQ(-2, map->deleted_key());

    // A map of its own is filled, so the shared one keeps its size. Half of 131072 is 65536, and
    // the loop inserts one key more than that, which doubles the table to 262144 buckets. The keys
    // run from -12 to -131084 in steps of two, so they are distinct and miss the two reserved
    // values.
    InstanceIDToObjectPtrHashMap fresh(kInstanceIDMapConstructionSize);
    ConfigureInstanceIDMap(fresh);
    EXPECT_EQ(131072u, fresh.bucket_count());
    // Growth once more than half full; the library shrinks again after erasures.
    for (int i = 0; i < 65537; ++i)
        fresh.insert(std::make_pair(-12 - 2 * i, nullptr));
    EXPECT_EQ(262144u, fresh.bucket_count());
}

TEST_F(InstanceIDTest, JenkinsHashOfKnownKeys)
{
    InstanceIDHashFunctor hash;
    // The hash is a 32-bit value widened without a sign: 0xb48681b6 has its top bit set and must
    // not turn into 0xffffffffb48681b6 where size_t has 64 bits. A changed hash would also change
    // the iteration order tested below.
    EXPECT_EQ(size_t(0x6b4ed927u), hash(0));
    EXPECT_EQ(size_t(0xb48681b6u), hash(1));
    EXPECT_EQ(size_t(0x8a5e3b9bu), hash(-12));
    EXPECT_EQ(size_t(0xf4d2674du), hash(10000));
}

namespace
{
    // Walks the map from begin to end, so the result shows the order of the buckets and not the
    // order of insertion.
    std::vector<int> KeysInIterationOrder(const InstanceIDToObjectPtrHashMap& map)
    {
        std::vector<int> keys;
        for (InstanceIDToObjectPtrHashMap::const_iterator it = map.begin(); it != map.end(); ++it)
            keys.push_back(it->first);
        return keys;
    }
}

// FindObjectsOfType walks the map: its order is the order of the hash's buckets.
TEST_F(InstanceIDTest, IterationFollowsTheHashBuckets)
{
    // The bucket is the hash masked with 131072 - 1 = 0x1ffff: for key 1 the hash 0xb48681b6 gives
    // 0x081b6, for -12 the hash 0x8a5e3b9b gives 0x03b9b. The four buckets differ, so no collision
    // disturbs the order, and the insertion order 0, 1, -12, 10000 is deliberately not the
    // expected one.
    InstanceIDToObjectPtrHashMap map(kInstanceIDMapConstructionSize);
    ConfigureInstanceIDMap(map);
    for (int id : {0, 1, -12, 10000})
        map.insert(std::make_pair(id, nullptr));
    // Buckets of 131072: -12 at 0x03b9b, 10000 at 0x0674d, 1 at 0x081b6, 0 at 0x0d927.
    EXPECT_EQ((std::vector<int>{-12, 10000, 1, 0}), KeysInIterationOrder(map));
}

TEST_F(InstanceIDTest, PPtrResolvesLiveObjectsOnly)
{
    TestObject* o = CreateTestObject<TestObject>();
    TestManager* m = CreateTestObject<TestManager>();
    // The reference keeps the ID, so after the object is destroyed further down, Get returns null
    // where a raw pointer would dangle.
    PPtr<TestObject> p(o);
    EXPECT_EQ(o->GetInstanceID(), p.GetInstanceID());
    EXPECT_EQ(o, p.Get());
    EXPECT_EQ(o, static_cast<TestObject*>(p));
    PPtr<Object> base(p);
    EXPECT_EQ(o, base.Get());

    EXPECT_EQ(nullptr, PPtr<TestObject>().Get());
    // A reference to an object of another class does not resolve as that class.
    EXPECT_EQ(nullptr, PPtr<TestObject>::FromInstanceID(m->GetInstanceID()).Get());
    // The same ID does resolve when asked for as a base class: the class test accepts derived
    // objects, so a TestManager is found as a GameManager.
    EXPECT_EQ(m, PPtr<GameManager>::FromInstanceID(m->GetInstanceID()).Get());

    Object::DestroyObject(o);
    EXPECT_EQ(nullptr, p.Get());
    Object::DestroyObject(m);
    EXPECT_STREQ("PPtr<TestObject>", PPtr<TestObject>::GetTypeString());
    EXPECT_STREQ("PPtr<GameManager>", TaggedObjectPtr<GameManager>::GetTypeString());
}

TEST_F(InstanceIDTest, TaggedObjectPtrIsPointerSizedAndResolvesOnce)
{
    // The ID and the address share one word, and the lowest bit tells which of the two it holds.
    static_assert(sizeof(TaggedObjectPtr<TestObject>) == sizeof(void*), "one pointer-sized word");
    TestObject* o = CreateTestObject<TestObject>();
    TaggedObjectPtr<TestObject> t = TaggedObjectPtr<TestObject>::FromInstanceID(o->GetInstanceID());
    EXPECT_TRUE(t.IsInstanceID());
    // The ID goes through uint32_t first, so that a negative one does not fill the upper half of a
    // 64-bit word. For -12 the word is 0xfffffff4 | 1 = 0xfffffff5.
    EXPECT_EQ(uintptr_t(uint32_t(o->GetInstanceID())) | 1, t.GetWord());
    EXPECT_EQ(o->GetInstanceID(), t.GetInstanceID());
    // Resolve replaces the tagged ID with the address, which is why IsInstanceID changes from true
    // to false across this line. Objects are aligned, so the lowest bit of an address is 0 and is
    // not taken for the tag.
    EXPECT_EQ(o, t.Resolve());
    EXPECT_FALSE(t.IsInstanceID());
    // The full 64-bit address survives.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(o), t.GetWord());
    // The word no longer holds the ID, so it now comes from the object itself, which therefore has
    // to be alive.
    EXPECT_EQ(o->GetInstanceID(), t.GetInstanceID());

    // Word 1 is the absent reference: it resolves to null and then holds 0.
    TaggedObjectPtr<TestObject> absent = TaggedObjectPtr<TestObject>::FromInstanceID(0);
    EXPECT_EQ(1u, absent.GetWord());
    EXPECT_EQ(0, absent.GetInstanceID());
    EXPECT_EQ(nullptr, absent.Resolve());
    EXPECT_EQ(0u, absent.GetWord());

    // A resolved pointer stays what it is: the tag is resolved only once.
    const int id = o->GetInstanceID();
    // With the object gone, the saved ID has no entry in the map. Resolving it has to leave a null
    // pointer in the word and not the tag, so that the word can be used as a pointer afterwards.
    Object::DestroyObject(o);
    TaggedObjectPtr<TestObject> stale = TaggedObjectPtr<TestObject>::FromInstanceID(id);
    EXPECT_EQ(nullptr, stale.Resolve());
    EXPECT_EQ(0u, stale.GetWord());
}

// An ID without a live object in the map can be handed to the provider, which may load the object.
// Here 30000 reaches it, while -30000 ends in null without a request, so the count stays at 1.
TEST_F(InstanceIDTest, FileReferencesLoadOnDereference)
{
    struct Provider : PersistentObjectProvider
    {
        // Answers 30000 with an object whose own ID is a different, run-time one. When the
        // reference resolves to that object, the result must have come from here and not from the
        // map.
        Object* LoadObjectForInstanceID(int id) override { ++requests; return id == 30000 ? object : nullptr; }
        Object* LoadObject(int) override { return nullptr; }
        bool CanLoadInstanceID(int) override { return false; }
        void DetachObjectFromFile(int, bool) override {}
        Object* object = nullptr;
        int requests = 0;
    } provider;
    TestObject* o = CreateTestObject<TestObject>();
    provider.object = o;
    SetPersistentObjectProvider(&provider);
    EXPECT_EQ(o, PPtr<TestObject>::FromInstanceID(30000).Get());
    EXPECT_EQ(nullptr, PPtr<TestObject>::FromInstanceID(-30000).Get());
    EXPECT_EQ(1, provider.requests);
    // The provider is a local variable, so the registered pointer has to be withdrawn before the
    // function returns.
    SetPersistentObjectProvider(nullptr);
    Object::DestroyObject(o);
}

namespace
{
    // Maps every reference to its negation.
    struct NegateIDs : GenerateIDFunctor
    {
        // Keeps the ID and flags of each call in order, then returns a changed ID. The negated
        // number makes it plain whether the result was stored in the field.
        SInt32 GenerateInstanceID(SInt32 oldInstanceID, int metaFlags) override
        {
            seen.push_back(std::make_pair(oldInstanceID, metaFlags));
            return -oldInstanceID;
        }
        std::vector<std::pair<int, int>> seen;
    };
}

TEST_F(InstanceIDTest, RemapTransferRewritesBothPointerForms)
{
    TestObject* o = CreateTestObject<TestObject>();
    // No objects need to exist for 40 and 42, as the remap works on the stored IDs without
    // resolving them. If it resolved m_Tagged, the field would read 0 afterwards and not 42.
    o->m_Other = PPtr<TestObject>::FromInstanceID(40);
    o->m_Tagged = TaggedObjectPtr<TestObject>::FromInstanceID(42);

    NegateIDs functor;
    // The second argument decides whether the functor's result is stored. With false the functor
    // still sees both IDs, in field order, but the object keeps 40 and 42.
    PPtrRemapTransfer readOnly(0, false);
    readOnly.SetGenerateIDFunctor(&functor);
    o->TransferRemapPPtrs(readOnly);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{40, 0}, {42, 0}}), functor.seen);
    EXPECT_EQ(40, o->m_Other.GetInstanceID());
    EXPECT_EQ(42, o->m_Tagged.GetInstanceID());

    // The read-only pass changed nothing, so this pass starts from 40 and 42 again and negates
    // them.
    PPtrRemapTransfer writeBack(0, true);
    writeBack.SetGenerateIDFunctor(&functor);
    o->TransferRemapPPtrs(writeBack);
    EXPECT_EQ(-40, o->m_Other.GetInstanceID());
    // Written back in the tagged form.
    EXPECT_TRUE(o->m_Tagged.IsInstanceID());
    EXPECT_EQ(-42, o->m_Tagged.GetInstanceID());

    // A resolved tagged pointer hands over its object's ID.
    TestObject* target = CreateTestObject<TestObject>();
    o->m_Tagged = target;
    functor.seen.clear();
    o->TransferRemapPPtrs(readOnly);
    // Index 1 belongs to m_Tagged, because m_Other is visited first. Without the clear above,
    // index 1 would still be the 42 of the first pass.
    EXPECT_EQ(target->GetInstanceID(), functor.seen[1].first);
    Object::DestroyObject(target);
    Object::DestroyObject(o);
}

// Both reference types have to describe themselves as the same PPtr type with two four-byte
// halves, so the serialized form does not depend on which of them a class uses for a field.
TEST_F(InstanceIDTest, TypeTreeOfReferences)
{
    TestObject* o = CreateTestObject<TestObject>();
    TypeTree tree;
    TypeTreeTransfer transfer(tree, 0, o, int(sizeof(TestObject)));
    o->TransferTypeTree(transfer);
    const TypeTree& root = tree;
    ASSERT_EQ(2u, root.m_Children.size());
    EXPECT_EQ("Base", root.m_Name);
    EXPECT_EQ("TestObject", root.m_Type);
    for (const char* field : {"m_Other", "m_Tagged"})
    {
        SCOPED_TRACE(field);
        const TypeTree* node = FindTypeTreeNodeByPath(root, field);
        // The fatal checks in this loop stop the test before a null node is read or front and back
        // are taken from an empty list.
        ASSERT_NE(nullptr, node);
        EXPECT_EQ("PPtr<TestObject>", node->m_Type);
        ASSERT_EQ(2u, node->m_Children.size());
        EXPECT_EQ("m_FileID", node->m_Children.front().m_Name);
        EXPECT_EQ("m_PathID", node->m_Children.back().m_Name);
        for (const TypeTree& half : node->m_Children)
        {
            EXPECT_EQ("SInt32", half.m_Type);
            EXPECT_EQ(4, half.m_ByteSize);
            EXPECT_EQ(1, half.m_MetaFlag);
        }
    }
    Object::DestroyObject(o);
}

namespace
{
    // Serializes an object into a byte array. The order matters: InitWrite connects the writer to
    // the cacher, TransferWrite sends the fields through it, and CompleteWriting ends the write
    // before the array is returned.
    dynamic_array<UInt8> WriteObject(Object& o)
    {
        dynamic_array<UInt8> bytes;
        MemoryCacheWriter cacher(bytes);
        BinaryWriteTransfer writer(0);
        writer.GetCachedWriter().InitWrite(cacher);
        o.TransferWrite(writer);
        writer.GetCachedWriter().CompleteWriting();
        return bytes;
    }

    // The counterpart of WriteObject: fills the references of an existing object from the array,
    // reading from offset 0 with the array's size as the limit.
    void ReadObject(Object& o, const dynamic_array<UInt8>& bytes)
    {
        MemoryCacheReader cacher(bytes);
        BinaryReadTransfer reader(0);
        reader.GetCachedReader().InitRead(cacher, 0, bytes.size());
        o.TransferRead(reader);
    }
}

TEST_F(InstanceIDTest, BothPointerFormsSurviveAStreamRoundTrip)
{
    TestObject* o = CreateTestObject<TestObject>();
    TestObject* target = CreateTestObject<TestObject>();
    o->m_Other = target;
    o->m_Tagged = target;
    dynamic_array<UInt8> bytes = WriteObject(*o);
    // Two references, each with two four-byte halves, make 2 * 2 * 4 = 16 bytes. The tagged
    // pointer takes the same 8 bytes as the other form.
    EXPECT_EQ(16u, bytes.size());

    TestObject* copy = CreateTestObject<TestObject>();
    ReadObject(*copy, bytes);
    EXPECT_EQ(target->GetInstanceID(), copy->m_Other.GetInstanceID());
    // Read in the tagged form, resolved on first access.
    EXPECT_TRUE(copy->m_Tagged.IsInstanceID());
    EXPECT_EQ(target, copy->m_Tagged.Resolve());

    // An absent reference reads as the word 1, resolves to null, then holds 0.
    std::memset(bytes.data(), 0, bytes.size());
    ReadObject(*copy, bytes);
    EXPECT_EQ(1u, copy->m_Tagged.GetWord());
    EXPECT_EQ(nullptr, copy->m_Tagged.Resolve());
    EXPECT_EQ(0u, copy->m_Tagged.GetWord());
    EXPECT_TRUE(copy->m_Other.IsNull());

    for (Object* d : {static_cast<Object*>(o), static_cast<Object*>(target), static_cast<Object*>(copy)})
        Object::DestroyObject(d);
}

// Without the file option a reference is written as m_FileID = instance ID, m_PathID = 0,
// and read back from m_FileID.
TEST_F(InstanceIDTest, StreamFormWithoutFileOptionIsIDThenZero)
{
    TestObject* o = CreateTestObject<TestObject>();
    o->m_Other = PPtr<TestObject>::FromInstanceID(-40);
    o->m_Tagged = TaggedObjectPtr<TestObject>::FromInstanceID(-42);
    dynamic_array<UInt8> bytes = WriteObject(*o);
    ASSERT_EQ(16u, bytes.size());
    // Words 0 and 1 belong to m_Other, words 2 and 3 to m_Tagged.
    SInt32 words[4];
    std::memcpy(words, bytes.data(), sizeof(words));
    EXPECT_EQ(-40, words[0]);
    EXPECT_EQ(0, words[1]);
    EXPECT_EQ(-42, words[2]);
    EXPECT_EQ(0, words[3]);

    // These values do not come from the writer, so an error made in the same way on both sides,
    // such as swapped halves, cannot cancel out as it could in a round trip.
    const SInt32 stream[4] = {-44, 0, -46, 0};
    std::memcpy(bytes.data(), stream, sizeof(stream));
    ReadObject(*o, bytes);
    EXPECT_EQ(-44, o->m_Other.GetInstanceID());
    EXPECT_EQ(-46, o->m_Tagged.GetInstanceID());
    Object::DestroyObject(o);
}

// Only the main thread changes the map; another thread reads it under the lock while the
// main thread inserts, grows, erases and shrinks it.
TEST_F(InstanceIDTest, ReaderThreadSeesConsistentMapWhileMainThreadChangesIt)
{
    // The sentinels exist from before the reader starts until after it is joined, so a look-up
    // that returns anything else for them is an error. The two vectors stay unchanged while the
    // thread runs and need no lock; stop, wrong and reads are used by both threads and are
    // therefore atomic.
    std::vector<TestObject*> sentinels;
    for (int i = 0; i < 16; ++i)
        sentinels.push_back(CreateTestObject<TestObject>());
    std::vector<int> sentinelIDs;
    for (TestObject* s : sentinels)
        sentinelIDs.push_back(s->GetInstanceID());

    std::atomic<bool> stop(false);
    std::atomic<int> wrong(0);
    std::atomic<int> reads(0);
    std::thread reader([&] {
        // The flag is tested between sweeps, so a sweep once begun checks all the sentinels
        // through both look-up functions.
        while (!stop.load())
        {
            for (size_t i = 0; i < sentinelIDs.size(); ++i)
            {
                if (Object::FindLoadedObjectLocked(sentinelIDs[i]) != sentinels[i])
                    ++wrong;
                if (Object::ResolveInstanceIDThreadSafe(sentinelIDs[i]) != sentinels[i])
                    ++wrong;
            }
            ++reads;
        }
    });

    // Enough objects to make the table grow past its initial 131,072 buckets.
    std::vector<Object*> churn;
    // The table grows once it is more than half full, at 65,537 entries, so 70,000 live objects
    // are enough whatever else the map holds.
    for (int i = 0; i < 70000; ++i)
        churn.push_back(CreateTestObject<TestObject>());
    for (Object* o : churn)
        Object::DestroyObject(o);
    // An insertion after the erasures shrinks the table.
    TestObject* last = CreateTestObject<TestObject>();
    // Without this wait a reader that starts late might finish no sweep at all, and wrong would be
    // 0 only because nothing was checked.
    while (reads.load() < 10)
        std::this_thread::yield();
    stop = true;
    // The join has to come before the sentinels are destroyed, as the reader still expects to find
    // them.
    reader.join();
    EXPECT_EQ(0, wrong.load());
    EXPECT_LE(GetInstanceIDMap()->bucket_count(), 131072u);

    Object::DestroyObject(last);
    for (TestObject* s : sentinels)
        Object::DestroyObject(s);
}

TEST_F(InstanceIDTest, OtherThreadsDoNotChangeTheMap)
{
    Object* deferred = nullptr;
    TestObject* existing = CreateTestObject<TestObject>();
    std::thread worker([&] {
        // A loading thread creates in deferred mode: an ID, but no map entry.
        deferred = Object::CreateObjectOfClass(ClassID_TestObject, 0, kMemBaseObject, kCreateObjectFromNonMainThread);
        // A direct insertion from here is refused (and reported).
        Object::RegisterInIDMap(deferred);
    });
    // The worker writes deferred and this thread reads it only after the join, which orders the
    // two accesses.
    worker.join();
    ASSERT_NE(nullptr, deferred);
    EXPECT_NE(0, deferred->GetInstanceID());
    EXPECT_EQ(ClassID_TestObject, deferred->GetClassID());
    // Null here shows both that deferred creation made no entry and that the worker's own attempt
    // to register had no effect.
    EXPECT_EQ(nullptr, Object::FindLoadedObject(deferred->GetInstanceID()));
    // The main thread enters it.
    Object::RegisterInIDMapLocked(deferred);
    EXPECT_EQ(deferred, Object::FindLoadedObject(deferred->GetInstanceID()));
    Object::DestroyObject(deferred);
    Object::DestroyObject(existing);
}

// The bit that spares message delivery its look-ups says exactly what the map says.
TEST_F(InstanceIDTest, TheRegisteredBitFollowsTheMap)
{
    TestObject* first = CreateTestObject<TestObject>();
    const int id = first->GetInstanceID();
    EXPECT_TRUE(first->IsRegisteredInIDMap());
    // Created in deferred mode: an ID, no entry.
    Object* second = nullptr;
    std::thread worker([&] { second = Object::CreateObjectOfClass(ClassID_TestObject, 0, kMemBaseObject, kCreateObjectFromNonMainThread); });
    worker.join();
    ASSERT_NE(nullptr, second);
    EXPECT_FALSE(second->IsRegisteredInIDMap());
    // Under the first one's ID it is refused: the map keeps the first.
    second->SetInstanceIDAndCacheClassID(id);
    Object::RegisterInIDMap(second);
    EXPECT_FALSE(second->IsRegisteredInIDMap());
    EXPECT_EQ(first, Object::FindLoadedObject(id));
    // Destroying the first object frees the ID but does not enter the second one by itself. Its
    // bit stays false until registration is asked for again, which now succeeds because the ID is
    // no longer taken.
    Object::DestroyObject(first);
    EXPECT_EQ(nullptr, Object::FindLoadedObject(id));
    EXPECT_FALSE(second->IsRegisteredInIDMap());
    Object::RegisterInIDMap(second);
    EXPECT_TRUE(second->IsRegisteredInIDMap());
    EXPECT_EQ(second, Object::FindLoadedObject(id));
    Object::DestroyObject(second);
    EXPECT_EQ(nullptr, Object::FindLoadedObject(id));
}
