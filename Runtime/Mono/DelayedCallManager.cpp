/*
 * Keeps pending native calls in a tree sorted by due time and runs them from Update, one pass at a
 * time. Calls name their object by instance ID, so one whose object has gone is noticed and
 * dropped. A node leaves the tree before its callback or clean-up runs, and m_NextIterator, shared
 * by Update and Erase, keeps the running pass on a valid node whatever is cancelled meanwhile.
 * m_TimeStamp numbers the passes and keeps newly added calls out of the one in progress.
 */
#include "Runtime/Mono/DelayedCallManager.h"

#include <cmath>
#include <new>
#include <vector>
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Memory/MemoryMacros.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MainThreadReleases.h"
#include "Runtime/Utilities/MemoryPool.h"

IMPLEMENT_CLASS(DelayedCallManager)

namespace
{
    const int kPoolBubbleSize = 32768;

    double TimeManagerCurrentTime()
    {
        return GetTimeManager().GetActiveTime().currentTime;
    }

    int TimeManagerFrameCount()
    {
        return GetTimeManager().GetFrameCount();
    }

    const DelayedCallManager::TimeSource kTimeManagerSource = {&TimeManagerCurrentTime, &TimeManagerFrameCount};
    // Read both at registration and in each pass, so changing the clock while calls are pending
    // shifts when they fall due.
    const DelayedCallManager::TimeSource* gTimeSource = &kTimeManagerSource;

    void DestroyObjectCallback(Object* object, void*)
    {
        DestroyObjectHighLevel(object);
    }
}

// The tree allocates one node at a time; the pool is made on first use, when the node size
// is known.
template<class T>
T* DelayedCallManager::NodeAllocator<T>::allocate(size_t count)
{
    // The pool serves single elements only. deallocate chooses by the same count, so the two tests
    // must stay alike or memory would go back to the wrong place.
    if (count != 1)
        return static_cast<T*>(VIREO_MALLOC(kMemPoolAlloc, sizeof(T) * count));
    // m_Pool points at the manager's member, so copies and rebound forms of the allocator share
    // one pool.
    if (*m_Pool == nullptr)
    {
        void* memory = VIREO_MALLOC(kMemPoolAlloc, sizeof(MemoryPool));
        *m_Pool = new (memory) MemoryPool(int(sizeof(T)), kPoolBubbleSize, kMemPoolAlloc);
    }
    return static_cast<T*>((*m_Pool)->Allocate(sizeof(T)));
}

template<class T>
void DelayedCallManager::NodeAllocator<T>::deallocate(T* p, size_t count)
{
    if (count != 1)
        FreeWithLabel(p, kMemPoolAlloc);
    else
        (*m_Pool)->Deallocate(p);
}

void DelayedCallManager::SetTimeSource(const TimeSource* source)
{
    gTimeSource = source != nullptr ? source : &kTimeManagerSource;
}

// The allocator gets the address of m_Pool because the pool does not exist yet. The end iterator
// is the cursor's resting value between passes.
DelayedCallManager::DelayedCallManager(MemLabelId label)
    : GlobalGameManager(label)
    , m_Pool(nullptr)
    , m_CallObjects(std::less<float>(), NodeAllocator<std::pair<const float, Callback>>(&m_Pool))
    , m_CallCount(0)
    , m_NextIterator(m_CallObjects.end())
    , m_TimeStamp(0)
{
}

DelayedCallManager::~DelayedCallManager()
{
    std::vector<Callback> removed;
    for (Container::iterator it = m_CallObjects.begin(); it != m_CallObjects.end(); ++it)
        removed.push_back(it->second);
    // The nodes lie in the pool's memory, so the tree is emptied before the pool goes.
    m_CallObjects.clear();
    m_CallCount = 0;
    m_NextIterator = m_CallObjects.end();
    RunCleanups(removed);
    if (m_Pool != nullptr)
    {
        // Matches the placement new in allocate: destructor first, then the raw memory.
        m_Pool->~MemoryPool();
        FreeWithLabel(m_Pool, kMemPoolAlloc);
        m_Pool = nullptr;
    }
}

void DelayedCallManager::Insert(const Callback& callback)
{
    // Equal keys keep insertion order: the new node goes after them.
    m_CallObjects.insert(Container::value_type(callback.time, callback));
    ++m_CallCount;
}

void DelayedCallManager::Erase(Container::iterator it)
{
    // With keys 1, 2 and 3, if call 1 is running and cancels call 2, the cursor moves from 2 to 3.
    // Without this, Update would go on from an erased node.
    if (it == m_NextIterator)
        ++m_NextIterator;
    m_CallObjects.erase(it);
    --m_CallCount;
}

void DelayedCallManager::CallDelayed(DelayedCall* func, Object* object, float delay, void* userData,
                                     float repeatInterval, CleanupUserData* cleanup, int mode)
{
    // A NaN key would break the ordering of the whole container.
    if (std::isnan(delay))
        delay = 0.0F;
    if (std::isnan(repeatInterval))
        repeatInterval = 0.0F;

    Callback callback;
    // Zero becomes one second in the past. At time 10 a delay of 0 gives key 9, ahead of a call
    // still waiting at 9.5, while a delay of 0.5 gives 10.5.
    double delaySeconds = delay == 0.0F ? -1.0 : double(delay);
    callback.time = float(gTimeSource->currentTime() + delaySeconds);
    // Registered in frame 100 this is 101, and Update holds the call back while 101 exceeds the
    // current frame.
    callback.frame = (mode & kWaitForNextFrame) != 0 ? gTimeSource->frameCount() + 1 : -1;
    callback.repeatRate = repeatInterval;
    callback.repeat = repeatInterval != 0.0F;
    callback.userData = userData;
    callback.call = func;
    callback.cleanup = cleanup;
    callback.objectID = object != nullptr ? object->GetInstanceID() : 0;
    callback.mode = mode;
    // During a pass this is the pass's own number, which makes Update skip the call. Between
    // passes it is the last one's number, already outdated once the next pass counts up.
    callback.timeStamp = m_TimeStamp;
    Insert(callback);
}

void DelayedCallManager::CancelCallDelayed(Object* object, DelayedCall* func, ShouldCancelCall* shouldCancel,
                                           void* cancelUserData)
{
    CancelCallDelayed(object != nullptr ? object->GetInstanceID() : 0, func, shouldCancel, cancelUserData);
}

// The predicate is called in the middle of the walk, so it must not add or cancel calls itself;
// the clean-ups may, as they follow the walk.
void DelayedCallManager::CancelCallDelayed(int instanceID, DelayedCall* func, ShouldCancelCall* shouldCancel,
                                           void* cancelUserData)
{
    std::vector<Callback> removed;
    for (Container::iterator it = m_CallObjects.begin(); it != m_CallObjects.end();)
    {
        // Steps on before current is erased; erasing from a multimap leaves its other iterators
        // valid.
        Container::iterator current = it++;
        const Callback& callback = current->second;
        if (callback.objectID != instanceID || callback.call != func)
            continue;
        if (shouldCancel != nullptr && !shouldCancel(callback.userData, cancelUserData))
            continue;
        removed.push_back(callback);
        Erase(current);
    }
    RunCleanups(removed);
}

void DelayedCallManager::CancelCallDelayed2(Object* object, DelayedCall* funcA, DelayedCall* funcB)
{
    int instanceID = object != nullptr ? object->GetInstanceID() : 0;
    std::vector<Callback> removed;
    for (Container::iterator it = m_CallObjects.begin(); it != m_CallObjects.end();)
    {
        Container::iterator current = it++;
        const Callback& callback = current->second;
        if (callback.objectID != instanceID || (callback.call != funcA && callback.call != funcB))
            continue;
        removed.push_back(callback);
        Erase(current);
    }
    RunCleanups(removed);
}

// Asked from within its own callback, a one-shot call no longer counts, since Update has erased
// it, whereas a repeating one counts through its queued successor.
bool DelayedCallManager::HasDelayedCall(Object* object, DelayedCall* func, ShouldCancelCall* predicate,
                                        void* userData) const
{
    int instanceID = object != nullptr ? object->GetInstanceID() : 0;
    for (Container::const_iterator it = m_CallObjects.begin(); it != m_CallObjects.end(); ++it)
    {
        const Callback& callback = it->second;
        if (callback.objectID == instanceID && callback.call == func &&
            (predicate == nullptr || predicate(callback.userData, userData)))
            return true;
    }
    return false;
}

// Clean-ups run once their nodes are out, so one that cancels or adds calls cannot
// invalidate the walk.
void DelayedCallManager::RunCleanups(const std::vector<Callback>& removed)
{
    for (const Callback& callback : removed)
    {
        if (callback.cleanup != nullptr && callback.userData != nullptr)
            callback.cleanup(callback.userData);
    }
}

void DelayedCallManager::Update(int modeMask)
{
    Coroutine::ProcessPendingManagedReleases();
    ProcessMainThreadReleases();
    // Read once, so the limit stays put however long the callbacks take, and narrowed to float
    // just as the keys are.
    float now = float(gTimeSource->currentTime());
    int frame = gTimeSource->frameCount();
    ++m_TimeStamp;

    Container::iterator it = m_CallObjects.begin();
    while (it != m_CallObjects.end() && it->first <= now)
    {
        // Set before anything runs, because this node may be erased below and a callback may
        // cancel the one after it.
        m_NextIterator = it;
        ++m_NextIterator;

        Callback& callback = it->second;
        // Calls meant for another step, added during this pass or held for a later frame keep
        // their place in the tree.
        if ((callback.mode & modeMask) == 0 || callback.timeStamp == m_TimeStamp || callback.frame > frame)
        {
            it = m_NextIterator;
            continue;
        }

        // The node is erased before the callback runs, which ends the life of the reference above.
        Callback copy = callback;
        Object* object = Object::FindLoadedObject(copy.objectID);
        if (object == nullptr)
        {
            Erase(it);
            if (copy.cleanup != nullptr && copy.userData != nullptr)
                copy.cleanup(copy.userData);
        }
        else if (copy.repeat)
        {
            Callback next = copy;
            // Counts from the due time, not from now: due at 10 with a rate of 0.5 and run at
            // 10.3, the next is 10.5. The download poll's rate of -1 turns key 9 into 8, so it
            // stays due and the check below limits it to one run per pass.
            next.time = copy.time + copy.repeatRate;
            if ((copy.mode & kWaitForNextFrame) != 0)
                next.frame = frame + 1;
            // An interval too small to move the due time would keep the call due for ever
            // within this pass: let it wait for the next one.
            if (!(next.time > copy.time))
                next.timeStamp = m_TimeStamp;
            // Queued before the callback so that the callback can cancel its own repetition, as
            // PollDownload does. The clean-up is not run here, because the user data passes on to
            // the next call.
            Insert(next);
            Erase(it);
            copy.call(object, copy.userData);
        }
        else
        {
            // Already out of the tree, the call cannot be cancelled by its own callback, so its
            // clean-up runs once, after the user data was last used.
            Erase(it);
            copy.call(object, copy.userData);
            if (copy.cleanup != nullptr && copy.userData != nullptr)
                copy.cleanup(copy.userData);
        }
        it = m_NextIterator;
    }
    m_NextIterator = m_CallObjects.end();
}

// Requires the manager to exist; code that may run without it uses the pointer form and tests for
// null.
DelayedCallManager& GetDelayedCallManager()
{
    return *GetDelayedCallManagerPtr();
}

DelayedCallManager* GetDelayedCallManagerPtr()
{
    return static_cast<DelayedCallManager*>(GetManagerFromTable(ManagerContext::kDelayedCallManager));
}

// An object destroyed earlier by other means is no longer found by its ID, and the call is
// dropped. Either mode bit is enough, so whichever of these steps comes first after the delay
// destroys the object.
void DestroyObjectDelayed(Object* object, float delay)
{
    GetDelayedCallManager().CallDelayed(&DestroyObjectCallback, object, delay, nullptr, 0.0F, nullptr,
                                        DelayedCallManager::kRunFixedFrameRate |
                                            DelayedCallManager::kRunDynamicFrameRate);
}
