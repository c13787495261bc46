// The loading-thread entry points of the persistent manager and the hand-over of their
// objects to the main thread.
//
// Objects read on the loading thread are created outside the instance-ID map and parked in
// the activation queue; only the main thread enters them in the map and wakes them, either a
// few per frame within a budget or all at once through a load-awake queue.

#include "Runtime/Serialize/PersistentManager.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <iterator>
#include "Runtime/Utilities/StartupClock.h"
#include "Runtime/Serialize/LoadAwakeQueue.h"
#include "Runtime/Serialize/LoadProgress.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Threads/ConditionEvent.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Threads/ThreadId.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
    std::atomic<PersistentManager::IntegrationClock> gIntegrationClock{nullptr};
    std::atomic<PersistentManager::IntegrationWaitSleep> gIntegrationWaitSleep{nullptr};

    // An activation entry's class before its object is read.
    const int kUnknownClass = -1;

    // How often the loading thread looks whether the main thread has integrated everything.
    const double kIntegrationPollSeconds = 0.1;

    double ReadIntegrationClock()
    {
        PersistentManager::IntegrationClock clock = gIntegrationClock.load(std::memory_order_acquire);
        return clock != nullptr ? clock() : GetTimeSinceStartup();
    }

    ConditionEvent gThreadedLoadingEvent;

    void IntegrationWait(double seconds, uint64_t seenGeneration)
    {
        PersistentManager::IntegrationWaitSleep sleep = gIntegrationWaitSleep.load(std::memory_order_acquire);
        if (sleep != nullptr)
            sleep(seconds);
        else
            gThreadedLoadingEvent.WaitForChange(seenGeneration, seconds);
    }

    // The integration mutex, held from construction to Release or the end of the scope when
    // asked to be.
    class IntegrationHold
    {
    public:
        IntegrationHold(Mutex& mutex, bool take) : m_Mutex(take ? &mutex : nullptr)
        {
            if (m_Mutex != nullptr)
                m_Mutex->Lock();
        }
        ~IntegrationHold() { Release(); }
        void Release()
        {
            if (m_Mutex != nullptr)
                m_Mutex->Unlock();
            m_Mutex = nullptr;
        }

    private:
        IntegrationHold(const IntegrationHold&) = delete;
        IntegrationHold& operator=(const IntegrationHold&) = delete;
        Mutex* m_Mutex;
    };

    void Advance(LoadProgress* progress)
    {
        if (progress != nullptr)
            progress->ItemProcessed(1.0f);
    }
}

ConditionEvent& GetThreadedLoadingEvent()
{
    return gThreadedLoadingEvent;
}

void PersistentManager::SetIntegrationClock(IntegrationClock clock)
{
    gIntegrationClock.store(clock, std::memory_order_release);
}

void PersistentManager::SetIntegrationWaitSleep(IntegrationWaitSleep sleep)
{
    gIntegrationWaitSleep.store(sleep, std::memory_order_release);
}

double GetIntegrationBudgetForLoadingPriority(int priority)
{
    switch (priority)
    {
    case 0: return 2.0 / 1000.0;
    case 1: return 4.0 / 1000.0;
    case 2: return 10.0 / 1000.0;
    case 4: return 50.0 / 1000.0;
    default: return 4.0 / 1000.0;
    }
}

// ---------------------------------------------------------------------------------------------
// Loading thread

PersistentManager::ActivationEntry* PersistentManager::FindQueuedActivationEntry(int instanceID)
{
    if (instanceID == INT_MIN || instanceID == INT_MIN + 1)
        return nullptr;
    ActivationEntry& newest = m_ActivationQueue.back();
    if (!newest.removed && newest.instanceID == instanceID)
        return &newest;
    if (m_ActivationQueueSorted)
    {
        ActivationQueue::iterator found = std::lower_bound(
            m_ActivationQueue.begin(), m_ActivationQueue.end(), instanceID,
            [](const ActivationEntry& entry, int id) { return entry.instanceID < id; });
        return found != m_ActivationQueue.end() && found->instanceID == instanceID && !found->removed ? &*found : nullptr;
    }
    ActivationMap::iterator found = m_ActivationMap.find(instanceID);
    return found != m_ActivationMap.end() ? found->second : nullptr;
}

void PersistentManager::MapActivationQueue()
{
    m_ActivationQueueSorted = false;
    m_ActivationQueue.for_each([this](ActivationEntry& queued) {
        if (!queued.removed)
            m_ActivationMap.insert(std::make_pair(queued.instanceID, &queued));
    });
}

__attribute__((always_inline)) inline PersistentManager::ActivationTicket PersistentManager::PushActivationEntry(int instanceID)
{
    if (m_ActivationQueueSorted && !m_ActivationQueue.empty() && instanceID <= m_ActivationQueue.back().instanceID)
        MapActivationQueue();
    ActivationEntry& entry = m_ActivationQueue.push_back_uninitialized();
    entry.instanceID = instanceID;
    entry.classID = kUnknownClass;
    entry.object = nullptr;
    entry.completed = false;
    entry.loadCalls = kClassAllLoadCalls;
    entry.removed = false;
    if (!m_ActivationQueueSorted)
        m_ActivationMap.insert(std::make_pair(instanceID, &entry));
    // Changed only under the integration mutex, so a plain store (no locked add) publishes
    // it to the polls that read it without the mutex.
    m_ActivationCount.store(m_ActivationCount.load(std::memory_order_relaxed) + 1, std::memory_order_release);
    m_HighestActivationID = std::max(m_HighestActivationID, instanceID);
    ActivationTicket ticket;
    ticket.sequence = m_ActivationFrontSequence + (m_ActivationQueue.size() - 1);
    ticket.entry = &entry;
    return ticket;
}

PersistentManager::ActivationTicket PersistentManager::CreateThreadActivationQueueEntry(int instanceID)
{
    if (instanceID == INT_MIN || instanceID == INT_MIN + 1 || FindActivationEntry(instanceID) != nullptr)
        return ActivationTicket();
    return PushActivationEntry(instanceID);
}

inline PersistentManager::ActivationEntry* PersistentManager::ActivationEntryAt(const ActivationTicket& ticket)
{
    // Entries leave only from the front (those taken out of turn stay, marked, until they
    // reach it), so an entry past the front's number is still where it was made.
    if (ticket.entry == nullptr || ticket.sequence < m_ActivationFrontSequence || ticket.entry->removed)
        return nullptr;
    return ticket.entry;
}

void PersistentManager::RemoveActivationEntry(ActivationEntry& entry)
{
    if (!m_ActivationQueueSorted)
        m_ActivationMap.erase(entry.instanceID);
    entry.removed = true;
    entry.object = nullptr;
    const size_t remaining = m_ActivationCount.load(std::memory_order_relaxed) - 1;
    m_ActivationCount.store(remaining, std::memory_order_release);
    if (remaining == 0)
    {
        ClearActivationQueue();
        return;
    }
    while (m_ActivationQueue.front().removed)
    {
        m_ActivationQueue.pop_front();
        ++m_ActivationFrontSequence;
    }
}

PersistentManager::ActivationEntry& PersistentManager::FrontActivationEntry()
{
    return m_ActivationQueue.front();
}

void PersistentManager::ClearActivationQueue()
{
    m_ActivationMap.clear();
    m_ActivationFrontSequence += m_ActivationQueue.size();
    m_ActivationQueue.clear();
    m_ActivationCount.store(0, std::memory_order_release);
    m_HighestActivationID = INT_MIN;
    m_ActivationQueueSorted = true;
}

Object* PersistentManager::ReadObjectThreadedUncompleted(SerializedFile& file, SInt32 localID, int instanceID, bool isPersistent)
{
    Object* object = nullptr;
    file.ReadObject(localID, instanceID, kCreateObjectFromNonMainThread, isPersistent, &object);
    if (object != nullptr)
    {
        // Its entry gets it only afterwards: threaded loads of this thread meanwhile find it here.
        ThreadedAwake awake{instanceID, object, m_ThreadedAwake};
        m_ThreadedAwake = &awake;
        object->AwakeAfterLoadThreaded();
        m_ThreadedAwake = awake.outer;
    }
    return object;
}

uint8_t PersistentManager::LoadCallsOfNewType(const Object& object, int classID, LoadCallsOfType* remembered)
{
    const uint8_t calls = Object::GetLoadCallsOfInstance(object, classID);
    // Only an answer from a described type: a class record keeps the first type described
    // under its ID, with its calls, for good.
    if (remembered != nullptr && (calls & kClassTypeOfRecord) != 0)
    {
        remembered->classID = classID;
        remembered->type = &typeid(object);
        remembered->calls = calls;
    }
    return calls;
}

inline uint8_t PersistentManager::LoadCallsOf(const Object& object, int classID, LoadCallsOfType* remembered)
{
    if (remembered != nullptr && remembered->type == &typeid(object) && remembered->classID == classID)
        return remembered->calls;
    return LoadCallsOfNewType(object, classID, remembered);
}

PersistentManager::ActivationEntry* PersistentManager::RequeueActivationEntry(ActivationTicket& ticket, int instanceID)
{
    // A main-thread extraction took the entry, without an object, while the object was read
    // or woken: it is queued anew, so the object is not lost.
    ticket = CreateThreadActivationQueueEntry(instanceID);
    return ticket.entry != nullptr ? ticket.entry : FindActivationEntry(instanceID);
}

inline bool PersistentManager::CompleteActivationEntry(ActivationTicket& ticket, int instanceID, Object* object, LoadCallsOfType* calls)
{
    ActivationEntry* entry = ActivationEntryAt(ticket);
    if (__builtin_expect(entry == nullptr, 0))
        entry = RequeueActivationEntry(ticket, instanceID);
    if (entry != nullptr)
    {
        entry->object = object;
        entry->classID = object != nullptr && object->GetInstanceID() == instanceID ? object->GetClassID() : kUnknownClass;
        entry->loadCalls = entry->classID != kUnknownClass ? LoadCallsOf(*object, entry->classID, calls) : uint8_t(kClassAllLoadCalls);
        entry->completed = true;
    }
    // Only an integrating main thread waits for a completed read.
    return m_AllowIntegration.load(std::memory_order_relaxed);
}

Object* PersistentManager::ReadObjectThreaded(SerializedFile& file, SInt32 localID, int instanceID, bool isPersistent,
                                              ActivationTicket ticket)
{
    Object* object = ReadObjectThreadedUncompleted(file, localID, instanceID, isPersistent);
    bool notify;
    {
        AutoLock integrationLock(m_IntegrationMutex);
        notify = CompleteActivationEntry(ticket, instanceID, object);
    }
    if (notify)
        gThreadedLoadingEvent.Notify();
    return object;
}

void PersistentManager::FilterAlreadyLoadedIDs(int* instanceIDs, int count)
{
    {
        AutoLock integrationLock(m_IntegrationMutex);
        // An empty queue finds none of them.
        if (!IsActivationQueueEmpty())
            for (int i = 0; i < count; ++i)
                if (FindActivationEntry(instanceIDs[i]) != nullptr)
                    instanceIDs[i] = 0;
    }
    LockInstanceIDMap();
    Object::ClearLoadedInstanceIDs(instanceIDs, count);
    UnlockInstanceIDMap();
}

Object* PersistentManager::LoadObjectThreaded(int instanceID)
{
    AutoLock lock(m_Mutex);
    for (const ThreadedAwake* awake = m_ThreadedAwake; awake != nullptr; awake = awake->outer)
        if (awake->instanceID == instanceID)
            return awake->object;
    {
        AutoLock integrationLock(m_IntegrationMutex);
        if (ActivationEntry* queued = FindActivationEntry(instanceID))
            return queued->object;
    }

    SerializedObjectIdentifier identifier;
    if (!m_Remapper->InstanceIDToSerializedObjectIdentifier(instanceID, identifier) || identifier.serializedFileIndex == -1)
        return nullptr;
    SerializedFile* file = OpenStream(identifier.serializedFileIndex);
    if (file == nullptr)
        return nullptr;

    PushActiveNameSpace(identifier.serializedFileIndex);
    ActivationTicket ticket;
    {
        AutoLock integrationLock(m_IntegrationMutex);
        ticket = CreateThreadActivationQueueEntry(instanceID);
        m_LoadingSet.insert(instanceID);
    }
    Object* object = ReadObjectThreaded(*file, identifier.localIdentifierInFile, instanceID,
                                        !m_Remapper->IsInPreallocatedRange(instanceID), ticket);
    PopActiveNameSpace();
    return object;
}

void PersistentManager::LoadObjectsThreaded(const int* instanceIDs, int count, LoadProgress* progress)
{
    if (count <= 0 || instanceIDs == nullptr)
        return;
    AutoLock lock(m_Mutex);

    std::vector<int> ids(instanceIDs, instanceIDs + count);
    FilterAlreadyLoadedIDs(ids.data(), count);

    for (int i = 0; i < count; ++i)
    {
        const int instanceID = ids[i];
        bool alreadyRead = instanceID == 0;
        if (!alreadyRead)
        {
            // Read earlier in this batch: as a reference resolved out of order, or listed twice.
            AutoLock integrationLock(m_IntegrationMutex);
            alreadyRead = m_LoadingSet.count(instanceID) != 0 || FindActivationEntry(instanceID) != nullptr;
        }
        SerializedObjectIdentifier identifier;
        if (!alreadyRead && m_Remapper->InstanceIDToSerializedObjectIdentifier(instanceID, identifier) &&
            identifier.serializedFileIndex != -1)
        {
            if (SerializedFile* file = OpenStream(identifier.serializedFileIndex))
            {
                PushActiveNameSpace(identifier.serializedFileIndex);
                ActivationTicket ticket;
                {
                    AutoLock integrationLock(m_IntegrationMutex);
                    ticket = CreateThreadActivationQueueEntry(instanceID);
                }
                ReadObjectThreaded(*file, identifier.localIdentifierInFile, instanceID, true, ticket);
                PopActiveNameSpace();
            }
        }
        Advance(progress);
    }

    AutoLock integrationLock(m_IntegrationMutex);
    m_LoadingSet.clear();
}

int PersistentManager::LoadFileCompletelyThreaded(const std::string& path, const SInt32* localIDs, int* instanceIDs, int count,
                                                  bool preallocate, LoadProgress* progress)
{
    AutoLock lock(m_Mutex);
    const int fileIndex = InsertPathNameInternal(path, true);
    SerializedFile* file = OpenStream(fileIndex);
    if (file == nullptr)
        return 1;

    std::vector<SInt32> locals;
    if (count == -1)
    {
        file->GetAllFileIDs(locals);
        if (progress != nullptr)
            progress->total += float(locals.size());
    }
    else if (count > 0 && localIDs != nullptr)
        locals.assign(localIDs, localIDs + count);
    const int objectCount = int(locals.size());

    std::vector<int> ids(size_t(objectCount), 0);
    if (preallocate)
    {
        SInt32 highest = 0;
        for (SInt32 localID : locals)
            highest = std::max(highest, localID);
        const int base = m_Remapper->PreallocateIDs(highest, fileIndex);
        for (int i = 0; i < objectCount; ++i)
            ids[i] = base + 2 * locals[i];
    }
    else
    {
        m_Remapper->GetOrGenerateInstanceIDs(fileIndex, locals.data(), ids.data(), objectCount);
    }
    // The caller gets every ID; only the list that is read is filtered.
    if (count != -1 && instanceIDs != nullptr)
        std::copy(ids.begin(), ids.end(), instanceIDs);
    if (!preallocate && objectCount > 0)
        FilterAlreadyLoadedIDs(ids.data(), objectCount);

    PushActiveNameSpace(fileIndex);
    // One hold of the integration mutex per object: it hands the previous object to its entry
    // together with the entry's completion, once the object's threaded awake has run (so a
    // main-thread extraction never takes an object this thread still works on), counts its
    // progress and queues the next one, in the order separate holds would. A load on the main
    // thread holds it throughout instead: the integrations that take it without the manager
    // mutex are the main thread's own, which cannot run meanwhile (the mutex is recursive for
    // the loads this one makes), and a loading thread's wait for integration finds the
    // objects queued either way.
    const bool holdThroughout = CurrentThreadIsMainThread();
    IntegrationHold hold(m_IntegrationMutex, holdThroughout);
    LoadCallsOfType calls;
    bool pending = false;
    int pendingID = 0;
    Object* pendingObject = nullptr;
    ActivationTicket pendingTicket;
    for (int i = 0; i < objectCount; ++i)
    {
        const int instanceID = ids[i];
        bool read = false;
        ActivationTicket ticket;
        bool notify = false;
        if (pending || instanceID != 0)
        {
            IntegrationHold objectHold(m_IntegrationMutex, !holdThroughout);
            if (pending)
            {
                notify = CompleteActivationEntry(pendingTicket, pendingID, pendingObject, &calls);
                Advance(progress);
            }
            if (instanceID != 0 && m_LoadingSet.count(instanceID) == 0 && FindActivationEntry(instanceID) == nullptr)
            {
                read = true;
                if (instanceID != INT_MIN && instanceID != INT_MIN + 1)
                    ticket = PushActivationEntry(instanceID);
            }
        }
        if (notify)
            gThreadedLoadingEvent.Notify();
        pending = read;
        if (!read)
        {
            Advance(progress);
            continue;
        }
        pendingID = instanceID;
        pendingTicket = ticket;
        pendingObject = ReadObjectThreadedUncompleted(*file, locals[i], instanceID, !preallocate);
    }
    if (pending)
    {
        bool notify;
        {
            IntegrationHold objectHold(m_IntegrationMutex, !holdThroughout);
            notify = CompleteActivationEntry(pendingTicket, pendingID, pendingObject, &calls);
            Advance(progress);
        }
        if (notify)
            gThreadedLoadingEvent.Notify();
    }
    PopActiveNameSpace();

    {
        IntegrationHold objectHold(m_IntegrationMutex, !holdThroughout);
        m_LoadingSet.clear();
    }
    hold.Release();
    m_Remapper->ClearPreallocatedIDs();
    return 0;
}

void PersistentManager::AllowIntegrationAndWait()
{
    {
        AutoLock integrationLock(m_IntegrationMutex);
        m_AllowIntegration = true;
    }
    gThreadedLoadingEvent.Notify();
    for (;;)
    {
        const uint64_t seen = gThreadedLoadingEvent.GetGeneration();
        {
            AutoLock integrationLock(m_IntegrationMutex);
            if (IsActivationQueueEmpty())
            {
                m_AllowIntegration = false;
                return;
            }
        }
        IntegrationWait(kIntegrationPollSeconds, seen);
    }
}

// ---------------------------------------------------------------------------------------------
// Main thread

void PersistentManager::ActivateThreadedObject(Object* object)
{
    if (object == nullptr)
    {
        m_IntegrationMutex.Unlock();
        return;
    }
    Object::RegisterInIDMapLocked(object);
    m_IntegrationMutex.Unlock();
    // After the release: repairs and awake code may load further objects.
    object->CheckConsistency();
    object->AwakeAfterLoad(kPersistentManagerThreadedAwakeFromLoadMode);
}

void PersistentManager::IntegrateThreadedObjects(double timeBudgetSeconds)
{
    // A frame never waits for the loading thread.
    if (!m_AllowIntegration || !m_IntegrationMutex.TryLock())
        return;
    if (!m_AllowIntegration)
    {
        m_IntegrationMutex.Unlock();
        return;
    }

    if (!IsActivationQueueEmpty())
    {
        const double start = ReadIntegrationClock();
        for (;;)
        {
            ActivationEntry& front = FrontActivationEntry();
            if (!front.completed)
            {
                ErrorString("Stalling Integration because ThreadAwake for object is not completed");
                break;
            }
            Object* object = front.object;
            RemoveActivationEntry(front);
            const bool drained = IsActivationQueueEmpty();
            ActivateThreadedObject(object);
            // The loading thread waits for exactly this.
            if (drained)
                gThreadedLoadingEvent.Notify();

            if (!m_AllowIntegration || !m_IntegrationMutex.TryLock())
                return;
            if (IsActivationQueueEmpty() || ReadIntegrationClock() - start > timeBudgetSeconds)
                break;
        }
    }
    m_IntegrationMutex.Unlock();
}

void PersistentManager::ExtractActivationQueue(LoadAwakeQueue& awakeQueue)
{
    AutoLock integrationLock(m_IntegrationMutex);
    awakeQueue.Reserve(m_ActivationCount.load(std::memory_order_relaxed));
    m_ActivationQueue.for_each([&awakeQueue](const ActivationEntry& entry) {
        // The entries were written while the objects were read and are out of the cache.
        // A look past the end of an entry block only warms the cache; the address is made
        // as a number, not as a pointer past the block.
        __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(&entry) + 16 * sizeof(ActivationEntry)));
        if (entry.removed || entry.object == nullptr)
            return;
        if (entry.classID != kUnknownClass)
            awakeQueue.Add(*entry.object, entry.instanceID, entry.classID, entry.loadCalls);
        else
            awakeQueue.Add(*entry.object);
    });
    ClearActivationQueue();
    gThreadedLoadingEvent.Notify();
}

void PersistentManager::AwakeThreadedQueue(LoadAwakeQueue& awakeQueue)
{
    awakeQueue.AwakeAllSortedByInstanceID(kPersistentManagerThreadedAwakeFromLoadMode);
}

void PersistentManager::IntegrateAllThreadedObjects()
{
    LoadAwakeQueue awakeQueue(kMemSerialization);
    ExtractActivationQueue(awakeQueue);
    awakeQueue.RegisterObjectsInIDMap();
    awakeQueue.CheckConsistencyOfObjects();
    AwakeThreadedQueue(awakeQueue);
}

bool PersistentManager::HasObjectsToIntegrate()
{
    // Polled by the main thread while the loading thread queues objects: no lock.
    return m_ActivationCount.load(std::memory_order_acquire) != 0;
}

bool PersistentManager::CanIntegrateThreadedObjects()
{
    if (!m_AllowIntegration || IsActivationQueueEmpty())
        return false;
    AutoLock integrationLock(m_IntegrationMutex);
    return m_AllowIntegration && !IsActivationQueueEmpty() && FrontActivationEntry().completed;
}
