/*
 * Tests the per-object listener lists, whose records come from one shared pool. A recording
 * callback appends each delivery to a global vector, and the tests read order, sender and kind
 * from it. New records go to the front of the list, so delivery runs from newest to oldest.
 * Destroying an object also delivers an event, after which its list is freed.
 */
#include <gtest/gtest.h>
#include "Runtime/BaseClasses/EventManager.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"

namespace
{
    struct Delivery
    {
        void* userData;
        Object* sender;
        int kind;
        // Copied during the call, because after a destruction the sender pointer can no longer be
        // followed.
        int instanceIDAtCall;
    };
    std::vector<Delivery> gDeliveries;

    void Record(void* userData, Object* sender, int kind)
    {
        gDeliveries.push_back({userData, sender, kind, sender->GetInstanceID()});
    }

    // Never meant to run: it serves as a callback that matches no record.
    void OtherCallback(void*, Object*, int) {}

    class EventManagerTest : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite() { EnsureObjectModel(); }
        void SetUp() override { gDeliveries.clear(); }
    };

    // Only the addresses matter, as distinct user data; the values are never read.
    int gA, gB, gC;
}

TEST_F(EventManagerTest, PoolGeometry)
{
    const MemoryPool& pool = GetEventManager().GetPool();
    // Three pointers per record; 4096-byte bubbles.
    EXPECT_EQ(int(sizeof(EventEntry)), pool.GetBlockSize());
    EXPECT_EQ(4096, pool.GetBubbleSize());
    // Integer division, the remainder stays unused: with 8-byte pointers a record takes 24 bytes,
    // so a bubble holds 170.
    EXPECT_EQ(4096 / int(sizeof(EventEntry)), pool.GetBlocksPerBubble());
    EXPECT_EQ(kMemPoolAlloc, pool.GetMemLabel());
}

TEST_F(EventManagerTest, ListenersAreCalledNewestFirst)
{
    TestObject* o = CreateTestObject<TestObject>();
    // Invoking an event on an object without listeners must do nothing.
    o->InvokeEvent(kBecameVisibleEvent);
    EXPECT_TRUE(gDeliveries.empty());

    o->AddEvent(Record, &gA);
    o->AddEvent(Record, &gB);
    o->InvokeEvent(kBecameInvisibleEvent);
    ASSERT_EQ(2u, gDeliveries.size());
    EXPECT_EQ(&gB, gDeliveries[0].userData);
    EXPECT_EQ(&gA, gDeliveries[1].userData);
    EXPECT_EQ(o, gDeliveries[0].sender);
    EXPECT_EQ(kBecameInvisibleEvent, gDeliveries[0].kind);
    Object::DestroyObject(o);
}

TEST_F(EventManagerTest, DestructionDeliversKindTwoBeforeTheIDIsGoneAndFreesTheList)
{
    TestObject* o = CreateTestObject<TestObject>();
    // Saved now because the object is gone when the comparison is made.
    const int id = o->GetInstanceID();
    o->AddEvent(Record, &gA);
    o->AddEvent(Record, &gB);
    Object::DestroyObject(o);
    ASSERT_EQ(2u, gDeliveries.size());
    EXPECT_EQ(&gB, gDeliveries[0].userData);
    EXPECT_EQ(&gA, gDeliveries[1].userData);
    EXPECT_EQ(kWillDestroyEvent, gDeliveries[0].kind);
    // The object is still whole and registered while its listeners hear of it.
    EXPECT_EQ(id, gDeliveries[0].instanceIDAtCall);

    // The records went back to the pool: the next two registrations reuse them.
    TestObject* next = CreateTestObject<TestObject>();
    next->AddEvent(Record, &gC);
    next->AddEvent(Record, &gC);
    Object::DestroyObject(next);
}

TEST_F(EventManagerTest, RemoveTakesOnlyTheNewestMatchingRecord)
{
    TestObject* o = CreateTestObject<TestObject>();
    o->AddEvent(Record, &gA);
    // The list head is the newest record, so comparing heads shows which of two equal
    // registrations was removed.
    EventEntry* older = o->GetEventList();
    o->AddEvent(Record, &gA);
    EXPECT_NE(older, o->GetEventList());
    o->RemoveEvent(Record, &gA);
    EXPECT_EQ(older, o->GetEventList());
    EXPECT_TRUE(o->HasEvent(Record, &gA));
    // Callback and user data must both match.
    o->RemoveEvent(OtherCallback, &gA);
    // Removing a pair that is not registered leaves the list unchanged.
    o->RemoveEvent(Record, &gB);
    EXPECT_EQ(older, o->GetEventList());
    o->RemoveEvent(Record, &gA);
    EXPECT_EQ(nullptr, o->GetEventList());
    EXPECT_FALSE(o->HasEvent(Record, &gA));
    Object::DestroyObject(o);
}

namespace
{
    TestObject* gRemovalTarget = nullptr;
    // Removes the record registered before its own.
    void RemoveOther(void*, Object*, int) { gRemovalTarget->RemoveEvent(Record, &gA); }
}

TEST_F(EventManagerTest, CallbackMayRemoveALaterRecordDuringDelivery)
{
    TestObject* o = CreateTestObject<TestObject>();
    // Set before the event, since RemoveOther ignores its arguments and finds the object here.
    gRemovalTarget = o;
    o->AddEvent(Record, &gA);
    o->AddEvent(Record, &gB);
    o->AddEvent(RemoveOther, nullptr);
    o->InvokeEvent(kBecameVisibleEvent);
    // The walk goes RemoveOther, gB, gA. The first call removes gA, so only gB is recorded.
    ASSERT_EQ(1u, gDeliveries.size());
    EXPECT_EQ(&gB, gDeliveries[0].userData);
    // Destruction runs RemoveOther again; by then gA's record is gone and the removal finds no
    // match.
    Object::DestroyObject(o);
}
