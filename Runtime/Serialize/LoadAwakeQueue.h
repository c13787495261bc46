#pragma once

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Memory/MemLabel.h"
#include "Runtime/Utilities/dynamic_array.h"

// Wakes freshly loaded, cloned or activated objects in kind order, so that managers and
// assets are ready before the components and scripts that use them:
//   0 game managers, 1 other assets, 2 rigidbodies, 3 game objects and other components,
//   4 terrain data, 5 script components.
class LoadAwakeQueue
{
public:
    enum { kBucketCount = 6 };

    struct Item
    {
        Object* object;
        int instanceID;
        // Class IDs are below kClassIDCount: the load calls share the word, so that an item
        // stays 16 bytes.
        int classID : 24;
        // ClassLoadCalls: the repair and awake passes skip a call the object does not have,
        // and registration the refresh of a class ID known to be right.
        unsigned loadCalls : 8;
    };
    typedef dynamic_array<Item> ItemArray;

    explicit LoadAwakeQueue(MemLabelId label);

    // Reserves count items in buckets 1 to 5.
    void Reserve(size_t count);
    void Add(Object& object);
    // The same for an object whose instance ID and cached class ID the caller has just read:
    // it goes to its bucket at once, without a later read of the object. loadCalls are the
    // object's own (Object::GetLoadCallsOfInstance).
    void Add(Object& object, int instanceID, int classID, uint8_t loadCalls = kClassAllLoadCalls)
    {
        // Behind the objects added before it, as if it had waited with them.
        if (m_PendingStart != m_Buckets[kPendingBucket].size())
            SortPendingIntoBuckets();
        // Loads add long runs of one class: its bucket is worked out once per run.
        if (classID != m_LastClassID)
        {
            m_LastClassID = classID;
            m_LastBucket = GetBucketForClassID(classID);
        }
        Item item;
        item.object = &object;
        item.instanceID = instanceID;
        item.classID = classID;
        item.loadCalls = loadCalls;
        ItemArray& bucket = m_Buckets[m_LastBucket];
        bucket.push_back(item);
        if (m_LastBucket == kPendingBucket)
            m_PendingStart = bucket.size();
        m_RegisteredAsQueued = false;
    }
    // Under the instance-ID map lock: refreshes each object's cached class ID (unless it is
    // known to be its type's own) and enters it.
    void RegisterObjectsInIDMap();
    // Repairs every queued object that still exists (CheckConsistency). Loads call it once
    // every object of the file is registered and before any is woken: a transform's repair
    // resolves its parent and children.
    void CheckConsistencyOfObjects();

    // Buckets 0 to 4 in insertion order, then bucket 5 by execution order.
    void AwakeAll(AwakeFromLoadMode mode);
    // Every bucket in order, each by ascending instance ID.
    void AwakeAllSortedByInstanceID(AwakeFromLoadMode mode);
    void AwakeBucketSortedByInstanceID(int bucket, AwakeFromLoadMode mode);

    void ClearBucket(int bucket);
    void Clear();

    size_t GetBucketSize(int bucket) const;
    const ItemArray& GetBucket(int bucket) const
    {
        SortPendingIntoBuckets();
        return m_Buckets[bucket];
    }
    static int GetBucketForClassID(int classID);

    // The script execution order of a script component: installed by the scripting bridge
    // (its script class's m_ExecutionOrder, 0 when it has no loadable script). Without it
    // every script component sorts with order 0.
    typedef int ScriptExecutionOrderFunction(Object& scriptComponent);
    static void SetScriptExecutionOrderFunction(ScriptExecutionOrderFunction* function);

private:
    // Added objects wait at the end of this bucket until they are sorted.
    enum { kPendingBucket = 1 };

    // Add only queues the object at the end of bucket 1; its ID and class are read, and it
    // moves to its bucket, in one pass over the pending items on the queue's next use, which
    // can fetch the scattered objects ahead. Queued objects stay alive until then, as they
    // must until RegisterObjectsInIDMap anyway.
    void SortPendingIntoBuckets() const;

    // Finds each object again by instance ID: an earlier awake may have destroyed it.
    void AwakeBucket(const ItemArray& items, AwakeFromLoadMode mode);
    // The queued object that the item's ID finds now. Right after RegisterObjectsInIDMap
    // entered every item as itself, and while nothing has left the map since, that is the
    // item's own object, with no search of the map.
    Object* CurrentObject(const Item& item) const;
    // Whether CurrentObject answers every item's own object now.
    bool FindsQueuedObjects() const
    {
        return m_RegisteredAsQueued && GetInstanceIDMapRemovalCount() == m_RemovalsAtRegistration;
    }
    // Repairs or wakes the existing objects of the items. An item whose object does nothing
    // on the call is passed by while CurrentObject would answer that very object.
    template<class Call>
    void CallEach(const ItemArray& items, uint8_t call, Call callOn);

    mutable ItemArray m_Buckets[kBucketCount];
    // Bucket 1 from this index on holds the added objects not sorted into buckets yet.
    mutable size_t m_PendingStart;
    // The bucket of the class of the last object sorted (-1: none yet).
    mutable int m_LastClassID;
    mutable int m_LastBucket;
    // Whether RegisterObjectsInIDMap entered every item as itself, and the map's removal
    // count right after.
    bool m_RegisteredAsQueued;
    uint32_t m_RemovalsAtRegistration;
};
