#include "Runtime/Serialize/LoadAwakeQueue.h"

#include <algorithm>
#include <utility>
#include <vector>
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/Threads/ThreadId.h"

namespace
{
    LoadAwakeQueue::ScriptExecutionOrderFunction* gExecutionOrder = nullptr;

    // The passes over a load's objects run ahead of themselves by this many: the objects lie
    // apart in memory. A prefetch of an object destroyed meanwhile only warms the cache.
    const size_t kPrefetchDistance = 32;

    struct ByInstanceID
    {
        bool operator()(const LoadAwakeQueue::Item& a, const LoadAwakeQueue::Item& b) const
        {
            return a.instanceID < b.instanceID;
        }
    };

    int ExecutionOrderOf(const LoadAwakeQueue::Item& item)
    {
        if (gExecutionOrder == nullptr || item.classID != ClassID_MonoBehaviour)
            return 0;
        Object* object = InstanceIDToObject(item.instanceID);
        return object != nullptr ? gExecutionOrder(*object) : 0;
    }
}

LoadAwakeQueue::LoadAwakeQueue(MemLabelId label)
    : m_Buckets{ItemArray(label), ItemArray(label), ItemArray(label), ItemArray(label), ItemArray(label), ItemArray(label)}
    , m_PendingStart(0)
    , m_LastClassID(-1)
    , m_LastBucket(1)
    , m_RegisteredAsQueued(false)
    , m_RemovalsAtRegistration(0)
{
}

Object* LoadAwakeQueue::CurrentObject(const Item& item) const
{
    if (m_RegisteredAsQueued && GetInstanceIDMapRemovalCount() == m_RemovalsAtRegistration)
        return item.object;
    return InstanceIDToObject(item.instanceID);
}

void LoadAwakeQueue::SetScriptExecutionOrderFunction(ScriptExecutionOrderFunction* function)
{
    gExecutionOrder = function;
}

int LoadAwakeQueue::GetBucketForClassID(int classID)
{
    switch (classID)
    {
    case ClassID_Rigidbody: return 2;
    case ClassID_MonoBehaviour: return 5;
    case ClassID_TerrainData: return 4;
    case ClassID_GameObject: return 3;
    default: break;
    }
    if (IsDerivedFromClassID(classID, ClassID_Component))
        return 3;
    if (IsDerivedFromClassID(classID, ClassID_GameManager))
        return 0;
    return 1;
}

void LoadAwakeQueue::Reserve(size_t count)
{
    for (int i = 1; i < kBucketCount; ++i)
        m_Buckets[i].reserve(count);
}

void LoadAwakeQueue::Add(Object& object)
{
    Item item;
    item.object = &object;
    item.instanceID = 0;
    item.classID = 0;
    item.loadCalls = kClassAllLoadCalls;
    m_Buckets[kPendingBucket].push_back(item);
    m_RegisteredAsQueued = false;
}

void LoadAwakeQueue::SortPendingIntoBuckets() const
{
    ItemArray& pending = m_Buckets[kPendingBucket];
    const size_t count = pending.size();
    size_t kept = m_PendingStart;
    if (kept == count)
        return;
    for (size_t i = m_PendingStart; i < count; ++i)
    {
        if (i + kPrefetchDistance < count)
            __builtin_prefetch(pending[i + kPrefetchDistance].object);
        Item item = pending[i];
        item.instanceID = item.object->GetInstanceID();
        item.classID = item.object->GetClassID();
        // Loads add long runs of one class: its bucket is worked out once per run.
        if (item.classID != m_LastClassID)
        {
            m_LastClassID = item.classID;
            m_LastBucket = GetBucketForClassID(item.classID);
        }
        // Pushing to another bucket never moves this one; kept never passes i.
        if (m_LastBucket == kPendingBucket)
            pending[kept++] = item;
        else
            m_Buckets[m_LastBucket].push_back(item);
    }
    pending.resize_uninitialized(kept);
    m_PendingStart = kept;
}

void LoadAwakeQueue::RegisterObjectsInIDMap()
{
    SortPendingIntoBuckets();
    LockInstanceIDMap();
    size_t count = 0;
    for (const ItemArray& bucket : m_Buckets)
        count += bucket.size();
    // Grown once for the batch, not step by step (the map may change on the main thread only).
    InstanceIDToObjectPtrHashMap* map = GetInstanceIDMap();
    // Asked once for the batch, not by each insertion.
    const bool onMainThread = CurrentThreadIsMainThread();
    if (map != nullptr && count != 0 && onMainThread)
        map->resize(map->size() + count);
    bool asQueued = true;
    for (ItemArray& bucket : m_Buckets)
    {
        Item* const items = bucket.data();
        const size_t size = bucket.size();
        for (size_t i = 0; i < size; ++i)
        {
            if (i + kPrefetchDistance < size)
            {
                const Item& ahead = items[i + kPrefetchDistance];
                __builtin_prefetch(ahead.object);
                if (map != nullptr)
                    PrefetchInstanceIDMapBucket(*map, ahead.instanceID);
            }
            Item& item = items[i];
            if ((item.loadCalls & kClassTypeOfRecord) != 0)
                asQueued &= onMainThread ? Object::RegisterInIDMapWithCachedClassIDOnMainThread(item.object)
                                         : Object::RegisterInIDMapWithCachedClassID(item.object);
            else
            {
                asQueued &= Object::CacheClassIDAndRegisterInIDMap(item.object);
                item.classID = item.object->GetClassID();
            }
        }
    }
    m_RegisteredAsQueued = asQueued;
    m_RemovalsAtRegistration = GetInstanceIDMapRemovalCount();
    UnlockInstanceIDMap();
}

template<class Call>
void LoadAwakeQueue::CallEach(const ItemArray& items, uint8_t call, Call callOn)
{
    // Only a call can take objects out of the map, so the look is renewed after each one.
    bool findsQueued = FindsQueuedObjects();
    for (size_t i = 0; i < items.size(); ++i)
    {
        // Only objects that will be called are fetched: a load of objects that do nothing on
        // the call passes over its items without reading one object.
        if (i + kPrefetchDistance < items.size() && (items[i + kPrefetchDistance].loadCalls & call) != 0)
            __builtin_prefetch(items[i + kPrefetchDistance].object);
        if (findsQueued && (items[i].loadCalls & call) == 0)
            continue;
        if (Object* object = CurrentObject(items[i]))
            callOn(*object);
        findsQueued = FindsQueuedObjects();
    }
}

void LoadAwakeQueue::CheckConsistencyOfObjects()
{
    SortPendingIntoBuckets();
    for (const ItemArray& bucket : m_Buckets)
        CallEach(bucket, kClassRepairsOnLoad, [](Object& object) { object.CheckConsistency(); });
}

void LoadAwakeQueue::AwakeBucket(const ItemArray& items, AwakeFromLoadMode mode)
{
    CallEach(items, kClassWakesOnLoad, [mode](Object& object) { object.AwakeAfterLoad(mode); });
}

void LoadAwakeQueue::AwakeAll(AwakeFromLoadMode mode)
{
    SortPendingIntoBuckets();
    for (int i = 0; i < kBucketCount - 1; ++i)
        AwakeBucket(m_Buckets[i], mode);

    // Ascending execution order; on equal orders the larger instance ID first. The orders
    // are looked up once, before sorting.
    ItemArray& scripts = m_Buckets[kBucketCount - 1];
    std::vector<std::pair<int, Item> > keyed;
    keyed.reserve(scripts.size());
    for (const Item& item : scripts)
        keyed.push_back(std::make_pair(ExecutionOrderOf(item), item));
    std::stable_sort(keyed.begin(), keyed.end(), [](const std::pair<int, Item>& a, const std::pair<int, Item>& b) {
        if (a.first != b.first)
            return a.first < b.first;
        return a.second.instanceID > b.second.instanceID;
    });
    for (size_t i = 0; i < keyed.size(); ++i)
        scripts[i] = keyed[i].second;
    AwakeBucket(scripts, mode);
}

void LoadAwakeQueue::AwakeBucketSortedByInstanceID(int bucket, AwakeFromLoadMode mode)
{
    if (bucket < 0 || bucket >= kBucketCount)
        return;
    SortPendingIntoBuckets();
    ItemArray& items = m_Buckets[bucket];
    // A file's objects usually arrive in ID order already. Items with equal IDs wake the one
    // object the ID finds, so leaving them in place changes nothing.
    if (!std::is_sorted(items.begin(), items.end(), ByInstanceID()))
        std::sort(items.begin(), items.end(), ByInstanceID());
    AwakeBucket(items, mode);
}

void LoadAwakeQueue::AwakeAllSortedByInstanceID(AwakeFromLoadMode mode)
{
    for (int i = 0; i < kBucketCount; ++i)
        AwakeBucketSortedByInstanceID(i, mode);
}

void LoadAwakeQueue::ClearBucket(int bucket)
{
    if (bucket < 0 || bucket >= kBucketCount)
        return;
    SortPendingIntoBuckets();
    ItemArray empty(m_Buckets[bucket].get_memory_label());
    m_Buckets[bucket].swap(empty);
    if (bucket == kPendingBucket)
        m_PendingStart = 0;
    m_RegisteredAsQueued = false;
}

void LoadAwakeQueue::Clear()
{
    // Pending objects are dropped unread.
    for (int i = 0; i < kBucketCount; ++i)
    {
        ItemArray empty(m_Buckets[i].get_memory_label());
        m_Buckets[i].swap(empty);
    }
    m_PendingStart = 0;
    m_RegisteredAsQueued = false;
}

size_t LoadAwakeQueue::GetBucketSize(int bucket) const
{
    if (bucket < 0 || bucket >= kBucketCount)
        return 0;
    SortPendingIntoBuckets();
    return m_Buckets[bucket].size();
}
