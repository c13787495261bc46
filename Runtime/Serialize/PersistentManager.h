#pragma once

#include <atomic>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <set>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/Memory/MemoryMacros.h"
#include "Runtime/Serialize/ResourceImage.h"
#include "Runtime/Serialize/SerializeTypes.h"
#include "Runtime/Serialize/TransferFunctions/TransferBase.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/ChunkedQueue.h"
#include "Runtime/Utilities/dynamic_array.h"

class ConditionEvent;
class LoadAwakeQueue;
class SerializedFile;
struct FileIdentifier;
struct LoadProgress;

// The load modes the persistent manager hands to AwakeAfterLoad: read on the main thread (or
// reloaded), and read on the loading thread then integrated on the main thread.
const AwakeFromLoadMode kPersistentManagerAwakeFromLoadMode = AwakeFromLoadMode(1);
const AwakeFromLoadMode kPersistentManagerThreadedAwakeFromLoadMode = AwakeFromLoadMode(1 | kDidLoadThreaded);

// Where a stored object lives: the manager's index of its file and its local ID in it.
struct SerializedObjectIdentifier
{
    int serializedFileIndex;
    SInt32 localIdentifierInFile;

    SerializedObjectIdentifier() : serializedFileIndex(-1), localIdentifierInFile(0) {}
    SerializedObjectIdentifier(int fileIndex, SInt32 localID) : serializedFileIndex(fileIndex), localIdentifierInFile(localID) {}

    friend bool operator<(const SerializedObjectIdentifier& a, const SerializedObjectIdentifier& b)
    {
        if (a.serializedFileIndex != b.serializedFileIndex)
            return a.serializedFileIndex < b.serializedFileIndex;
        return a.localIdentifierInFile < b.localIdentifierInFile;
    }
    friend bool operator==(const SerializedObjectIdentifier& a, const SerializedObjectIdentifier& b)
    {
        return a.serializedFileIndex == b.serializedFileIndex && a.localIdentifierInFile == b.localIdentifierInFile;
    }
};

// The two-way map between instance IDs and where their objects are stored. Instance IDs of
// stored objects are positive and even.
class Remapper
{
public:
    Remapper();

    // 0 for file index -1. Inside an active preallocated range the ID is computed and nothing
    // is recorded; otherwise a new pair gets the highest ID + 2.
    int GetOrGenerateInstanceID(const SerializedObjectIdentifier& identifier);
    // The same for each local ID of one file in turn, looking the file up once.
    void GetOrGenerateInstanceIDs(int serializedFileIndex, const SInt32* localIDs, int* outInstanceIDs, int count);
    // False, with (-1, 0), for an ID the remapper does not know.
    bool InstanceIDToSerializedObjectIdentifier(int instanceID, SerializedObjectIdentifier& identifier) const;
    bool IsInstanceIDMapped(int instanceID) const;
    void Remove(int instanceID);
    // Forgets every object of the file, appending the forgotten IDs.
    void RemoveCompleteFile(int serializedFileIndex, std::vector<int>& outInstanceIDs);
    // The IDs of the file's objects that are present in the instance-ID map.
    void GetLoadedInstanceIDsOfFile(int serializedFileIndex, std::set<int>& outInstanceIDs) const;
    void RaiseInstanceIDBase();

    // Reserves IDs base .. base + 2 * highestLocalID for the file; answers base.
    int PreallocateIDs(SInt32 highestLocalID, int serializedFileIndex);
    void ClearPreallocatedIDs();
    bool IsInPreallocatedRange(int instanceID) const
    {
        return m_PreallocatedFileIndex != -1 && instanceID >= m_PreallocatedBase && instanceID <= m_PreallocatedEnd;
    }

    int GetHighestInstanceID() const { return m_HighestInstanceID; }
    size_t GetMappedCount() const { return m_InstanceIDToSerializedObject.size(); }

private:
    Remapper(const Remapper&) = delete;
    Remapper& operator=(const Remapper&) = delete;

    // One file's local IDs. Files number their objects densely, so local IDs from denseBase
    // on index an array (0: not mapped); one that would leave the array less than half used
    // goes to the ordered side map instead.
    struct FileLocalIDs
    {
        SInt32 denseBase;
        size_t denseCount;
        dynamic_array<int> dense;
        std::map<SInt32, int, std::less<SInt32>, LabelAllocator<std::pair<const SInt32, int>, kMemSerialization> > sparse;

        FileLocalIDs() : denseBase(0), denseCount(0), dense(kMemSerialization) {}
        // The instance ID of the local ID, 0 when it has none.
        int Find(SInt32 localID) const;
        void Insert(SInt32 localID, int instanceID);
        // Inserts firstInstanceID, + 2, ... for local IDs from the first on while they are new
        // and one Insert after another would append them to the dense array: consecutive local
        // IDs from its end on, with no side map. Answers how many it took (0: none).
        size_t AppendRun(const SInt32* localIDs, size_t count, int firstInstanceID);
        void Erase(SInt32 localID);
        bool Empty() const { return denseCount == 0 && sparse.empty(); }
        // (local ID, instance ID) by ascending local ID.
        void Collect(std::vector<std::pair<SInt32, int> >& out) const;
    };
    typedef std::map<int, FileLocalIDs, std::less<int>, LabelAllocator<std::pair<const int, FileLocalIDs>, kMemSerialization> > FileMap;
    // Looked up for every reference a load resolves. The IDs are handed out in rising runs,
    // so pages of neighbouring IDs, made on first use and freed once empty, hold the
    // identifiers (file index -1: none).
    class ReverseTable
    {
    public:
        ReverseTable() : m_Pages(kMemSerialization), m_Count(0) {}
        ~ReverseTable();
        const SerializedObjectIdentifier* Find(int instanceID) const;
        void Insert(int instanceID, const SerializedObjectIdentifier& identifier);
        // Insert for the instance IDs firstInstanceID, + 2, ... paired with consecutive local
        // IDs of one file from firstLocalID on.
        void InsertRun(int firstInstanceID, int serializedFileIndex, SInt32 firstLocalID, size_t count);
        void Erase(int instanceID);
        size_t size() const { return m_Count; }

    private:
        ReverseTable(const ReverseTable&) = delete;
        ReverseTable& operator=(const ReverseTable&) = delete;
        enum { kPageShift = 9, kPageSize = 1 << kPageShift };
        struct Page
        {
            SerializedObjectIdentifier entries[kPageSize];
            int count;
        };
        // Slot of a positive even ID; false for any other.
        static bool Locate(int instanceID, size_t& page, size_t& slot);
        // The page, made (its entries empty) if needed; null without memory for it.
        Page* GetOrMakePage(size_t page);

        dynamic_array<Page*> m_Pages;
        size_t m_Count;
    };
    typedef ReverseTable ReverseMap;

    // The file's record, made on request; the last one found is remembered.
    FileLocalIDs* FindFile(int serializedFileIndex, bool create);
    void ForgetFile(FileMap::iterator file);
    int Generate(FileLocalIDs& file, const SerializedObjectIdentifier& identifier);

    FileMap m_Files;
    int m_LastFileIndex;
    FileLocalIDs* m_LastFile;
    ReverseMap m_InstanceIDToSerializedObject;
    int m_HighestInstanceID;
    int m_PreallocatedBase;
    int m_PreallocatedEnd;
    int m_PreallocatedFileIndex;
};

// One file slot of the manager: the open file (null while it is closed) and its side images.
struct StreamNameSpace
{
    SerializedFile* stream;
    ResourceImage* resourceImages[kResourceImageCount];
    // The file exists but could not be read; it is named once, not at every load through it.
    bool reportedUnreadable;

    StreamNameSpace() : stream(nullptr), resourceImages(), reportedUnreadable(false) {}
    // Closes the file, then releases the images it read from.
    void Empty();
};

// True for the two built-in resource files (case-insensitive).
bool IsDefaultResourcesPath(const std::string& path);

// The process-wide owner of serialized files. It gives every stored object an instance ID
// derived from (file index, local ID), opens files on demand, loads objects on the main
// thread and on the loading thread, and resolves the file references stored in objects
// through per-file name spaces.
//
// Locks, always in this order: the manager mutex (streams, name spaces, paths, remaps and the
// remapper; held for a whole load or batch), then the integration mutex (activation queue,
// its map, the loading set and the integration flag), then the instance-ID map lock. The
// external-set mutex is taken inside the manager mutex or alone. All three are recursive:
// reading an object re-enters the manager on the same thread.
class PersistentManager
{
public:
    PersistentManager(int options, int cacheCount);
    virtual ~PersistentManager();

    // File naming, supplied by the concrete manager.
    virtual int InsertFileIdentifier(const FileIdentifier& identifier, bool create) = 0;
    // The file index of path, or -1 when it is not registered and create is false.
    virtual int InsertPathNameInternal(const std::string& path, bool create) = 0;
    virtual std::string GetPathName(int serializedFileIndex) = 0;
    virtual std::string PathIndexToPathName(int serializedFileIndex) = 0;

    // The manager mutex, for callers that register files and load from them in one step.
    void Lock() { m_Mutex.Lock(); }
    void Unlock() { m_Mutex.Unlock(); }

    // Opens the file on demand; null only for an index that names no file. Callers hold the
    // manager mutex and test the record's stream.
    StreamNameSpace* GetStream(int serializedFileIndex);
    // Registers and opens the path on demand; null when it does not open.
    SerializedFile* GetSerializedFile(const std::string& path);
    // Whether the path's file is open now; never opens it.
    bool IsStreamLoaded(const std::string& path);

    bool LoadExternalStream(const std::string& pathName, const std::string& filePath);
    bool LoadMemoryBlockStream(const std::string& pathName, UInt8** blocks, size_t baseOffset, size_t length);
    void UnloadStream(const std::string& pathName);
    void UnloadNonDirtyStreams();
    bool IsExternalStream(const std::string& pathName);

    void SetPathRemap(const std::string& path, const std::string& absolutePath);
    std::string RemapToAbsolutePath(const std::string& path);

    int GetInstanceIDFromPathAndFileID(const std::string& path, SInt32 localIdentifierInFile);
    int GetClassIDFromPathAndFileID(const std::string& path, SInt32 localIdentifierInFile);
    bool ForgetInstanceIDsOfPath(const std::string& path);
    void GetLoadedInstanceIDsAtPath(const std::string& path, std::set<int>& outInstanceIDs);
    bool IsObjectAvailable(int instanceID);

    // Reference conversion while an object of the active file is read or written.
    int LocalIdentifierToInstanceID(SInt32 fileID, SInt32 pathID);
    LocalIdentifier InstanceIDToLocalIdentifier(int instanceID);
    // The active name space: the file whose object is being read or written. Callers hold
    // the manager mutex between push and pop.
    void PushActiveNameSpace(int serializedFileIndex) { m_ActiveNameSpace.push_back(serializedFileIndex); }
    void PopActiveNameSpace() { if (!m_ActiveNameSpace.empty()) m_ActiveNameSpace.pop_back(); }
    int GetActiveNameSpace() const { return m_ActiveNameSpace.empty() ? -1 : m_ActiveNameSpace.back(); }

    // Main thread.
    Object* LoadObject(int instanceID);
    bool ReloadFromDisk(Object* object);
    void DetachObjectFromFile(int instanceID, bool markDestroyed);
    bool InstanceIDToSerializedObjectIdentifier(int instanceID, SerializedObjectIdentifier& identifier);

    // Once, after the global managers are loaded: file objects get IDs from 10002 on and
    // run-time objects from -10002 down.
    void RaiseInstanceIDBase();

    // Loading thread: each holds the manager mutex for its whole duration. Objects read here
    // stay out of the instance-ID map until the main thread integrates them.
    Object* LoadObjectThreaded(int instanceID);
    void LoadObjectsThreaded(const int* instanceIDs, int count, LoadProgress* progress);
    // count -1 loads every object of the file (instanceIDs may then be null). Answers 0, or 1
    // when the file does not open.
    int LoadFileCompletelyThreaded(const std::string& path, const SInt32* localIDs, int* instanceIDs, int count,
                                   bool preallocate, LoadProgress* progress);
    // Lets the main thread integrate and returns once the activation queue is empty. The
    // caller must not hold the manager mutex: the main thread's awake code may load.
    void AllowIntegrationAndWait();

    // Main thread: registers queued objects and wakes them with mode 3, within the budget.
    void IntegrateThreadedObjects(double timeBudgetSeconds);
    void IntegrateAllThreadedObjects();
    bool HasObjectsToIntegrate();
    // Integration is allowed and the oldest queued object is read completely: a main-thread
    // step would integrate something.
    bool CanIntegrateThreadedObjects();
    // Moves every queued object into the awake queue without registering it.
    void ExtractActivationQueue(LoadAwakeQueue& awakeQueue);
    // Wakes the queue's objects by ascending instance ID per bucket, mode 3.
    void AwakeThreadedQueue(LoadAwakeQueue& awakeQueue);

    // The clock of the integration budget (seconds); null restores the engine's clock.
    typedef double (*IntegrationClock)();
    static void SetIntegrationClock(IntegrationClock clock);
    // The pause between polls of AllowIntegrationAndWait; null restores the wait for the
    // threaded-loading event (bounded by the polling interval).
    typedef void (*IntegrationWaitSleep)(double seconds);
    static void SetIntegrationWaitSleep(IntegrationWaitSleep sleep);

    Remapper& GetRemapper() { return *m_Remapper; }
    int GetCacheCount() const { return m_CacheCount; }

protected:
    // Appends the record and the two name-space maps of a newly registered file.
    void AddStreamSlot();
    size_t GetStreamSlotCount() const { return m_Streams.size(); }

private:
    PersistentManager(const PersistentManager&) = delete;
    PersistentManager& operator=(const PersistentManager&) = delete;

    struct ActivationEntry
    {
        int instanceID;
        // The object's cached class ID, read with the object while it is hot on the loading
        // thread (-1 before, or when the object bears another ID), so that handing the queue
        // over does not read every object again.
        int classID;
        Object* object;
        bool completed;
        // The object's load calls (ClassLoadCalls), found with its class ID.
        uint8_t loadCalls;
        // Taken out of turn (a main-thread load); skipped, and dropped once it reaches the front.
        bool removed;
    };
    // Entries stay where they are while others are added at the back and taken from the
    // front, so the map points at them. The queue keeps its emptied blocks for the next load.
    typedef ChunkedQueue<ActivationEntry, 256> ActivationQueue;
    typedef google::dense_hash_map<int, ActivationEntry*, InstanceIDHashFunctor, std::equal_to<int>,
                                   LabelAllocator<std::pair<const int, ActivationEntry*>, kMemSerialization> >
        ActivationMap;

    SerializedFile* OpenStream(int serializedFileIndex);
    void PostLoadStreamNameSpace(int serializedFileIndex);
    void CloseStream(int serializedFileIndex);
    void AddToExternalSet(const std::string& pathName);
    void RemoveFromExternalSet(const std::string& pathName);

    // Every entry ever queued has a sequence number in queue order. The loading thread keeps
    // the number and the address of the entry it made (the queue leaves entries in place
    // while others come and go) and comes back to it without a search; an entry taken
    // meanwhile lies before the front's number.
    struct ActivationTicket
    {
        uint64_t sequence = 0;
        ActivationEntry* entry = nullptr;
    };
    // Integration mutex held by the caller. Answers the new entry's ticket, or an empty one
    // when the ID is queued already or cannot be.
    ActivationTicket CreateThreadActivationQueueEntry(int instanceID);
    // Integration mutex held by the caller; the ID is valid and not queued.
    ActivationTicket PushActivationEntry(int instanceID);
    // Integration mutex held by the caller: the first ID out of order enters every queued
    // entry in the map.
    void MapActivationQueue();
    // Integration mutex held by the caller; null when the entry has been taken.
    ActivationEntry* ActivationEntryAt(const ActivationTicket& ticket);
    // Integration mutex held by the caller; null when the ID is not queued. A load queues its
    // IDs in ascending order, so the newest entry and the highest queued ID are looked at
    // before the map is searched.
    ActivationEntry* FindActivationEntry(int instanceID)
    {
        if (IsActivationQueueEmpty() || instanceID > m_HighestActivationID)
            return nullptr;
        return FindQueuedActivationEntry(instanceID);
    }
    ActivationEntry* FindQueuedActivationEntry(int instanceID);
    // Integration mutex held by the caller. Takes the entry out of the queue and the map.
    void RemoveActivationEntry(ActivationEntry& entry);
    bool IsActivationQueueEmpty() const { return m_ActivationCount.load(std::memory_order_relaxed) == 0; }
    // The oldest entry still queued; the queue is not empty.
    ActivationEntry& FrontActivationEntry();
    void ClearActivationQueue();
    // Integration mutex held on entry, released inside; the awake runs after the release.
    void ActivateThreadedObject(Object* object);
    // Reads one object on the loading thread into its activation entry (the ticket's, or,
    // for an empty ticket, the one found by the ID), completed.
    Object* ReadObjectThreaded(SerializedFile& file, SInt32 localID, int instanceID, bool isPersistent, ActivationTicket ticket);
    // Reads one object and runs its threaded awake, without the integration mutex and without
    // touching its entry: the caller hands the object over under its next hold of the
    // integration mutex (CompleteActivationEntry).
    Object* ReadObjectThreadedUncompleted(SerializedFile& file, SInt32 localID, int instanceID, bool isPersistent);
    // Integration mutex held by the caller. Puts the object (null when none could be read)
    // and its class into the ticket's entry and marks it completed, all at once, so the main
    // thread sees the object only with its threaded awake done. For an entry taken meanwhile
    // (an extraction skips entries without an object) or an empty ticket, the ID is queued
    // anew (or its entry already queued is used) and the ticket updated. Answers whether the
    // main thread may be waiting for that (integration allowed).
    // With calls, the load calls of the last object of a described type are remembered there
    // for the next object of the same class and type, as a file's long runs of one class have.
    struct LoadCallsOfType
    {
        int classID = -1;
        const std::type_info* type = nullptr;
        uint8_t calls = 0;
    };
    bool CompleteActivationEntry(ActivationTicket& ticket, int instanceID, Object* object, LoadCallsOfType* calls = nullptr);
    // The entry for an object whose ticket's entry was taken meanwhile (see above).
    ActivationEntry* RequeueActivationEntry(ActivationTicket& ticket, int instanceID);
    static uint8_t LoadCallsOf(const Object& object, int classID, LoadCallsOfType* remembered);
    // The same for a type other than the remembered one.
    static uint8_t LoadCallsOfNewType(const Object& object, int classID, LoadCallsOfType* remembered);
    void FilterAlreadyLoadedIDs(int* instanceIDs, int count);

    std::vector<StreamNameSpace> m_Streams;
    std::vector<std::map<int, int> > m_GlobalToLocalNameSpace;
    std::vector<std::map<int, int> > m_LocalToGlobalNameSpace;
    Remapper* m_Remapper;
    std::vector<std::pair<std::string, std::string> > m_PathRemap;
    int m_CacheCount;
    int m_Options;
    std::deque<int> m_ActiveNameSpace;
    std::set<std::string> m_ExternalStreams;

    Mutex m_Mutex;
    Mutex m_IntegrationMutex;
    Mutex m_ExternalSetMutex;

    // Written under the integration mutex; read between the integrations of one frame too.
    std::atomic<bool> m_AllowIntegration;
    ActivationQueue m_ActivationQueue;
    ActivationMap m_ActivationMap;
    // Entries not removed (changed under the integration mutex; read without it by the main
    // thread's polls, which must not hold up the loading thread); and an upper bound of their
    // IDs while there are any.
    std::atomic<size_t> m_ActivationCount;
    // The sequence number of the queue's front.
    uint64_t m_ActivationFrontSequence;
    int m_HighestActivationID;
    // While the queue's IDs ascend (a load queues a file's objects in order), entries are
    // found by a binary search of the queue and the map stays empty; the first ID out of
    // order fills the map, which then serves until the queue empties.
    bool m_ActivationQueueSorted;
    std::set<int> m_LoadingSet;
    // The objects whose threaded awake runs on the loading thread now, innermost first (an
    // awake may load further objects): read, but not yet in their entries. Under the manager
    // mutex.
    struct ThreadedAwake
    {
        int instanceID;
        Object* object;
        const ThreadedAwake* outer;
    };
    const ThreadedAwake* m_ThreadedAwake = nullptr;
};

// Names files by path. Paths that differ only in the case of ASCII letters name one file; the
// path keeps the spelling it was first given.
class PathNamePersistentManager : public PersistentManager
{
public:
    PathNamePersistentManager(int options, int cacheCount);

    int InsertFileIdentifier(const FileIdentifier& identifier, bool create) override;
    int InsertPathNameInternal(const std::string& path, bool create) override;
    std::string GetPathName(int serializedFileIndex) override;
    std::string PathIndexToPathName(int serializedFileIndex) override;

private:
    std::map<std::string, int> m_PathToIndex;
    std::vector<std::string> m_IndexToPath;
};

// The process-wide manager. Creation installs it as the object model's loader and as the
// binary transfers' reference converter; release uninstalls it.
void InitPathNamePersistentManager(int cacheCount = 2);
PersistentManager& GetPersistentManager();
PersistentManager* GetPersistentManagerPtr();
void ReleasePersistentManager();

// The per-frame integration budget of a background-loading priority: 2, 4, 10 or 50 ms for
// the priorities 0, 1, 2 and 4, and 4 ms for any other value. In seconds.
double GetIntegrationBudgetForLoadingPriority(int priority);

// Notified whenever threaded loading changes what one side waits for: an object read and
// queued for integration, integration allowed, the activation queue drained. The preload
// manager notifies it for its own hand-overs, so the main thread waits on one event.
ConditionEvent& GetThreadedLoadingEvent();
