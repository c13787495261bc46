/*
 * Maps objects stored in data files to runtime instance IDs and loads them on demand. A path gets
 * a file index, a file index plus local ID gets an even instance ID from the remapper, and a load
 * goes back from the instance ID to its file, which is opened at first use. While a file's object
 * is read, that file is the active name space, and the transfer hooks translate the references in
 * its data against it. The manager mutex guards these tables and is taken before the
 * activation-queue and external-set mutexes. The process-wide manager must be initialised before
 * the object model can reach it through the provider and the hooks.
 */
#include "Runtime/Serialize/PersistentManager.h"

#include <algorithm>
#include <climits>
#include <iterator>
#include <tuple>
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/Serialize/FileCacher.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/TransferFunctions/BinaryReadTransfer.h"
#include "Runtime/Serialize/TransferFunctions/BinaryWriteTransfer.h"
#include "Runtime/Serialize/TransferNameConversions.h"
#include "Runtime/Threads/ThreadId.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    // Set by InitPathNamePersistentManager and cleared by ReleasePersistentManager. While it is
    // null the provider and both hooks answer with null, false or zero, so objects may still be
    // destroyed before start-up and after shutdown.
    PersistentManager* gPersistentManager = nullptr;

    // Options of the streams this manager opens.
    enum
    {
        kSerializedFileBlockSize = 7168,
        kMemoryBlockStreamOptions = kSerializedFileData,
        kExternalStreamOptions = kSerializedFileData
    };

    // Emptied activation-queue blocks kept between loads (2,048 entries, 48 KB): loads of a few
    // objects one after another allocate none.
    const size_t kActivationSpareBlocks = 8;

    // Changes only the letters A to Z, independent of the locale. Bytes outside ASCII stay as they
    // are, so two paths that differ in the case of an accented letter remain two different keys.
    std::string ToLowerASCII(const std::string& text)
    {
        std::string lowered(text);
        for (char& c : lowered)
            if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
        return lowered;
    }

    // Compares an entry with a bare path, as std::lower_bound needs. SetPathRemap and
    // RemapToAbsolutePath must share this one ordering: the vector is kept sorted by it, and a
    // search under another ordering would miss entries.
    bool PathRemapLess(const std::pair<std::string, std::string>& entry, const std::string& path)
    {
        return StrICmp(entry.first, path) < 0;
    }

    // The object model reaches the manager only through this: PPtr dereferences load on
    // demand, destruction detaches objects from their files.
    class PersistentManagerProvider : public PersistentObjectProvider
    {
    public:
        Object* LoadObjectForInstanceID(int instanceID) override
        {
            if (gPersistentManager == nullptr)
                return nullptr;
            // Only the main thread may enter objects in the instance-ID map: any other thread
            // loads into the activation queue.
            if (CurrentThreadIsMainThread())
                return gPersistentManager->LoadObject(instanceID);
            return gPersistentManager->LoadObjectThreaded(instanceID);
        }
        // Takes the activation-queue route on every thread, the main thread included, unlike
        // LoadObjectForInstanceID.
        Object* LoadObject(int instanceID) override
        {
            return gPersistentManager != nullptr ? gPersistentManager->LoadObjectThreaded(instanceID) : nullptr;
        }
        bool CanLoadInstanceID(int instanceID) override
        {
            return gPersistentManager != nullptr && gPersistentManager->IsObjectAvailable(instanceID);
        }
        void DetachObjectFromFile(int instanceID, bool dropFromFile) override
        {
            if (gPersistentManager != nullptr)
                gPersistentManager->DetachObjectFromFile(instanceID, dropFromFile);
        }
    };
    PersistentManagerProvider gProvider;

    // Hook for reading: turns the file and path ID pair found in a file's data into an instance
    // ID. The pair has meaning only relative to the active name space, so the read must run
    // between PushActiveNameSpace and PopActiveNameSpace.
    SInt32 ConvertLocalIdentifier(const LocalIdentifier& identifier)
    {
        return gPersistentManager != nullptr ? gPersistentManager->LocalIdentifierToInstanceID(identifier.fileID, identifier.pathID) : 0;
    }

    // Hook for writing, the inverse of ConvertLocalIdentifier. The pair {0, 0} stands for a null
    // reference.
    LocalIdentifier ConvertInstanceID(SInt32 instanceID)
    {
        if (gPersistentManager != nullptr)
            return gPersistentManager->InstanceIDToLocalIdentifier(instanceID);
        LocalIdentifier none = {0, 0};
        return none;
    }
}

// ---------------------------------------------------------------------------------------------
// Remapper

namespace
{
    // A dense array may grow to hold a new local ID while at least half of it stays in use
    // (plus this much slack for small files).
    const size_t kDenseSlack = 64;
}

// Zero means "not mapped", both as the return value and in an unused array slot; this works
// because Generate hands out no ID below 2. An empty slot does not settle the question: the array
// may have grown over an ID that went to the side map earlier, so the map is asked too. The offset
// is taken in 64 bits because the difference of two SInt32 values can overflow.
int Remapper::FileLocalIDs::Find(SInt32 localID) const
{
    const int64_t offset = int64_t(localID) - int64_t(denseBase);
    if (offset >= 0 && offset < int64_t(dense.size()) && dense[size_t(offset)] != 0)
        return dense[size_t(offset)];
    if (sparse.empty())
        return 0;
    auto found = sparse.find(localID);
    return found != sparse.end() ? found->second : 0;
}

// The local ID must not be mapped yet: a write into the array counts as a new use even if the slot
// was taken. The first ID becomes the base. With base 1 and two IDs in use, offsets below 2 * (2 +
// 1) + 64 = 70 may extend the array, so local ID 70 still goes there while 71 goes to the side
// map.
void Remapper::FileLocalIDs::Insert(SInt32 localID, int instanceID)
{
    if (dense.empty() && denseCount == 0)
        denseBase = localID;
    const int64_t offset = int64_t(localID) - int64_t(denseBase);
    if (offset >= 0 && offset < int64_t(dense.size()))
    {
        dense[size_t(offset)] = instanceID;
        ++denseCount;
        return;
    }
    if (offset >= 0 && uint64_t(offset) < 2 * (uint64_t(denseCount) + 1) + kDenseSlack)
    {
        const size_t size = size_t(offset) + 1;
        // At least doubling the capacity keeps repeated single inserts cheap. If memory runs out
        // the ID goes to the side map, so the mapping is kept and only lookup gets slower.
        if (size > dense.capacity() && !dense.reserve(std::max(size, 2 * dense.capacity())))
        {
            sparse[localID] = instanceID;
            return;
        }
        dense.resize_initialized(size, 0);
        dense[size_t(offset)] = instanceID;
        ++denseCount;
        return;
    }
    sparse[localID] = instanceID;
}

// Maps the longest leading stretch of consecutive local IDs to firstInstanceID, firstInstanceID +
// 2 and so on, and returns how many it took. It accepts only IDs just past the end of the array
// while the side map is empty; such IDs cannot be mapped yet, so no Find is needed. Zero means
// that nothing changed and the caller must handle the next ID by itself.
size_t Remapper::FileLocalIDs::AppendRun(const SInt32* localIDs, size_t count, int firstInstanceID)
{
    if (count == 0 || !sparse.empty())
        return 0;
    const bool fresh = dense.empty() && denseCount == 0;
    const size_t size = dense.size();
    // A fresh array starts at the first local ID; otherwise it must come right after the end.
    if (!fresh && int64_t(localIDs[0]) - int64_t(denseBase) != int64_t(size))
        return 0;
    // The slack test of Insert: every later element of the run passes it once the first does,
    // the array and its use growing together.
    if (uint64_t(size) >= 2 * (uint64_t(denseCount) + 1) + kDenseSlack)
        return 0;
    // A gap, a step back or a duplicate ends the run: 5, 6, 7, 9 gives a run of 3, and 5, 5 a run
    // of 1. The comparison is done in 64 bits so that the highest SInt32 has no successor.
    size_t run = 1;
    while (run < count && int64_t(localIDs[run]) == int64_t(localIDs[run - 1]) + 1)
        ++run;
    if (fresh)
        denseBase = localIDs[0];
    // The capacities that Insert would reserve one element at a time. The element whose
    // reserve fails goes to the side map, as in Insert, and ends the run.
    size_t capacity = dense.capacity();
    bool spilled = false;
    // Starting from no capacity, a run of 5 reserves 1, 2, 4 and then 8 elements. When a reserve
    // fails, the run is cut to what the last capacity holds.
    while (capacity < size + run)
    {
        const size_t wanted = std::max(capacity + 1, 2 * capacity);
        if (!dense.reserve(wanted))
        {
            run = capacity - size;
            spilled = true;
            break;
        }
        capacity = wanted;
    }
    // The new slots hold garbage until the loop below fills them, and a garbage value other than
    // zero would pass for a mapped ID. The loop therefore has to cover exactly the elements added
    // here.
    dense.resize_uninitialized(size + run);
    int* slots = dense.data() + size;
    for (size_t i = 0; i < run; ++i)
        slots[i] = firstInstanceID + 2 * int(i);
    denseCount += run;
    if (spilled)
    {
        sparse[localIDs[run]] = firstInstanceID + 2 * int(run);
        ++run;
    }
    return run;
}

void Remapper::FileLocalIDs::Erase(SInt32 localID)
{
    const int64_t offset = int64_t(localID) - int64_t(denseBase);
    if (offset >= 0 && offset < int64_t(dense.size()) && dense[size_t(offset)] != 0)
    {
        dense[size_t(offset)] = 0;
        // With the last use gone the array is swapped for an empty one. This frees its memory and
        // lets the next insert choose a new base; the old base could lie far from the IDs that
        // follow.
        if (--denseCount == 0)
        {
            dynamic_array<int> none(kMemSerialization);
            dense.swap(none);
        }
        return;
    }
    sparse.erase(localID);
}

// Appends the pairs in ascending order of local ID, leaving what is already in the output alone.
// The side map must iterate in key order for the merge to be valid. Positions are kept as offsets
// because the insert may reallocate the vector and invalidate iterators.
void Remapper::FileLocalIDs::Collect(std::vector<std::pair<SInt32, int> >& out) const
{
    out.reserve(out.size() + denseCount + sparse.size());
    const std::ptrdiff_t start = std::ptrdiff_t(out.size());
    for (size_t i = 0; i < dense.size(); ++i)
        if (dense[i] != 0)
            out.push_back(std::make_pair(SInt32(int64_t(denseBase) + int64_t(i)), dense[i]));
    const std::ptrdiff_t middle = std::ptrdiff_t(out.size());
    out.insert(out.end(), sparse.begin(), sparse.end());
    // The side map may hold IDs on either side of the array's range, and inside it.
    std::inplace_merge(out.begin() + start, out.begin() + middle, out.end());
}

Remapper::ReverseTable::~ReverseTable()
{
    for (Page* page : m_Pages)
        if (page != nullptr)
            FreeWithLabel(page, kMemSerialization);
}

// Splits an instance ID into page and slot. IDs are even, so halving them leaves no unused slots:
// ID 10 becomes index 5 and ID 12 index 6. Zero, negative and odd IDs are refused, and callers
// treat them as not mapped.
bool Remapper::ReverseTable::Locate(int instanceID, size_t& page, size_t& slot)
{
    if (instanceID <= 0 || (instanceID & 1) != 0)
        return false;
    const size_t index = size_t(instanceID) >> 1;
    page = index >> kPageShift;
    slot = index & (kPageSize - 1);
    return true;
}

// A file index of -1 marks a free slot. The pointer refers into the page itself and dies when
// Erase frees that page, so copy the entry before erasing anything.
const SerializedObjectIdentifier* Remapper::ReverseTable::Find(int instanceID) const
{
    size_t page, slot;
    if (!Locate(instanceID, page, slot) || page >= m_Pages.size() || m_Pages[page] == nullptr)
        return nullptr;
    const SerializedObjectIdentifier& entry = m_Pages[page]->entries[slot];
    return entry.serializedFileIndex != -1 ? &entry : nullptr;
}

// Pages are allocated only when an ID falls into them, so a large gap in the IDs costs one null
// pointer per page. Growing m_Pages moves the pointers but not the pages, and pointers to entries
// survive it. Returns null when there is no memory for the page.
Remapper::ReverseTable::Page* Remapper::ReverseTable::GetOrMakePage(size_t page)
{
    if (page >= m_Pages.size())
    {
        if (page >= m_Pages.capacity())
            m_Pages.reserve(std::max(page + 1, 2 * m_Pages.capacity()));
        m_Pages.resize_initialized(page + 1, nullptr);
    }
    Page*& pages = m_Pages[page];
    if (pages == nullptr)
    {
        pages = static_cast<Page*>(MallocAlignedWithLabel(sizeof(Page), alignof(Page), kMemSerialization, kAllocateOptionNone, __FILE__, __LINE__));
        if (pages == nullptr)
            return nullptr;
        // The page comes from a raw allocation, so each entry must be set to the free state before
        // anything reads its file index.
        for (SerializedObjectIdentifier& entry : pages->entries)
            entry = SerializedObjectIdentifier();
        pages->count = 0;
    }
    return pages;
}

void Remapper::ReverseTable::Insert(int instanceID, const SerializedObjectIdentifier& identifier)
{
    size_t page, slot;
    if (!Locate(instanceID, page, slot) || identifier.serializedFileIndex == -1)
        return;
    Page* pages = GetOrMakePage(page);
    if (pages == nullptr)
        return;
    SerializedObjectIdentifier& entry = pages->entries[slot];
    // Only a free slot raises the counts; replacing an entry leaves them. Erase relies on the page
    // count to know when a page is empty, so one count too many would keep the page for good, and
    // one too few would free it while in use.
    if (entry.serializedFileIndex == -1)
    {
        ++pages->count;
        ++m_Count;
    }
    entry = identifier;
}

// Does what count single Inserts would do, for instance IDs rising by 2 and local IDs rising by 1,
// but looks up each page only once. Input that does not fit this pattern, such as an odd first ID
// or a last ID above INT_MAX, takes the one-by-one path, where Insert filters each ID.
void Remapper::ReverseTable::InsertRun(int firstInstanceID, int serializedFileIndex, SInt32 firstLocalID, size_t count)
{
    size_t page, slot;
    const int64_t lastInstanceID = int64_t(firstInstanceID) + 2 * (int64_t(count) - 1);
    if (count == 0 || !Locate(firstInstanceID, page, slot) || serializedFileIndex == -1 || lastInstanceID > INT_MAX)
    {
        for (size_t i = 0; i < count; ++i)
            Insert(int(int64_t(firstInstanceID) + 2 * int64_t(i)), SerializedObjectIdentifier(serializedFileIndex, SInt32(int64_t(firstLocalID) + int64_t(i))));
        return;
    }
    // Even IDs in a row fill the slots of one page after another.
    size_t done = 0;
    while (done < count)
    {
        // Takes what is left of the run or of the page, whichever is smaller. If the first page
        // has 3 slots left, a run of 10 fills those 3 and continues with 7 at slot 0 of the next
        // page, provided a page holds that many.
        const size_t inPage = std::min(count - done, size_t(kPageSize) - slot);
        const int instanceID = firstInstanceID + 2 * int(done);
        const SInt32 localID = SInt32(int64_t(firstLocalID) + int64_t(done));
        Page* pages = GetOrMakePage(page);
        if (pages == nullptr)
        {
            // Each insert tries again for memory, as it would alone.
            for (size_t i = 0; i < inPage; ++i)
                Insert(instanceID + 2 * int(i), SerializedObjectIdentifier(serializedFileIndex, SInt32(int64_t(localID) + int64_t(i))));
        }
        else
        {
            SerializedObjectIdentifier* entries = pages->entries + slot;
            int added = 0;
            for (size_t i = 0; i < inPage; ++i)
            {
                added += entries[i].serializedFileIndex == -1;
                entries[i].serializedFileIndex = serializedFileIndex;
                entries[i].localIdentifierInFile = SInt32(int64_t(localID) + int64_t(i));
            }
            pages->count += added;
            m_Count += size_t(added);
        }
        done += inPage;
        ++page;
        slot = 0;
    }
}

void Remapper::ReverseTable::Erase(int instanceID)
{
    size_t page, slot;
    if (!Locate(instanceID, page, slot) || page >= m_Pages.size() || m_Pages[page] == nullptr)
        return;
    Page*& pages = m_Pages[page];
    SerializedObjectIdentifier& entry = pages->entries[slot];
    if (entry.serializedFileIndex == -1)
        return;
    entry = SerializedObjectIdentifier();
    --m_Count;
    // The page is released with its last entry. Its pointer must be cleared as well, since Find
    // and GetOrMakePage take a non-null pointer for a live page.
    if (--pages->count == 0)
    {
        FreeWithLabel(pages, kMemSerialization);
        pages = nullptr;
    }
}

Remapper::Remapper()
    : m_LastFileIndex(-1)
    , m_LastFile(nullptr)
    , m_HighestInstanceID(0)
    , m_PreallocatedBase(0)
    , m_PreallocatedEnd(0)
    , m_PreallocatedFileIndex(-1)
{
}

// Remembers the last file, because lookups tend to come in groups for one file. The cached pointer
// outlives later insertions, so FileMap has to be a container that does not move its elements.
// Without create, an unknown file gives null and leaves the cache unchanged.
Remapper::FileLocalIDs* Remapper::FindFile(int serializedFileIndex, bool create)
{
    if (m_LastFile != nullptr && m_LastFileIndex == serializedFileIndex)
        return m_LastFile;
    FileMap::iterator found = m_Files.find(serializedFileIndex);
    if (found == m_Files.end())
    {
        if (!create)
            return nullptr;
        found = m_Files.emplace(std::piecewise_construct, std::forward_as_tuple(serializedFileIndex), std::forward_as_tuple()).first;
    }
    m_LastFileIndex = serializedFileIndex;
    m_LastFile = &found->second;
    return m_LastFile;
}

// Every removal from m_Files has to go through here; erasing directly could leave m_LastFile
// pointing at a destroyed element.
void Remapper::ForgetFile(FileMap::iterator file)
{
    if (m_LastFile == &file->second)
    {
        m_LastFile = nullptr;
        m_LastFileIndex = -1;
    }
    m_Files.erase(file);
}

// Takes the next even number and records it in both directions, which must stay in step. Call it
// only after Find returned 0, since the insert expects a local ID that is not mapped.
int Remapper::Generate(FileLocalIDs& file, const SerializedObjectIdentifier& identifier)
{
    m_HighestInstanceID += 2;
    file.Insert(identifier.localIdentifierInFile, m_HighestInstanceID);
    m_InstanceIDToSerializedObject.Insert(m_HighestInstanceID, identifier);
    return m_HighestInstanceID;
}

int Remapper::GetOrGenerateInstanceID(const SerializedObjectIdentifier& identifier)
{
    // This test must come first: m_PreallocatedFileIndex is also -1 while no range is set aside,
    // and an invalid identifier would otherwise match it below.
    if (identifier.serializedFileIndex == -1)
        return 0;
    // IDs of the preallocated file are computed and not stored: with base 10002, local ID 3 gives
    // 10008. InstanceIDToSerializedObjectIdentifier reverses it as (10008 - 10002) / 2 = 3.
    if (identifier.serializedFileIndex == m_PreallocatedFileIndex)
        return m_PreallocatedBase + 2 * identifier.localIdentifierInFile;

    FileLocalIDs& file = *FindFile(identifier.serializedFileIndex, true);
    const int found = file.Find(identifier.localIdentifierInFile);
    return found != 0 ? found : Generate(file, identifier);
}

// Gives the same IDs as calling GetOrGenerateInstanceID for each element, but looks up the file
// once and handles runs of new IDs together. For local IDs 1, 2, 3, 7 in a new file, the first run
// takes three and 7 then goes through Find and Generate.
void Remapper::GetOrGenerateInstanceIDs(int serializedFileIndex, const SInt32* localIDs, int* outInstanceIDs, int count)
{
    if (serializedFileIndex == -1 || serializedFileIndex == m_PreallocatedFileIndex)
    {
        for (int i = 0; i < count; ++i)
            outInstanceIDs[i] = GetOrGenerateInstanceID(SerializedObjectIdentifier(serializedFileIndex, localIDs[i]));
        return;
    }
    if (count <= 0)
        return;
    FileLocalIDs& file = *FindFile(serializedFileIndex, true);
    for (int i = 0; i < count;)
    {
        // A file read for the first time lists its new local IDs in a row: they get their IDs
        // together, the numbers and pairs that one Generate after another would make.
        const int first = m_HighestInstanceID + 2;
        const size_t run = file.AppendRun(localIDs + i, size_t(count - i), first);
        if (run != 0)
        {
            m_InstanceIDToSerializedObject.InsertRun(first, serializedFileIndex, localIDs[i], run);
            for (size_t k = 0; k < run; ++k)
                outInstanceIDs[i + int(k)] = first + 2 * int(k);
            // The highest ID must move to the last one used by the run, or the next Generate would
            // hand out a number again. A run of 3 starting at 102 uses 102, 104 and 106.
            m_HighestInstanceID = first + 2 * int(run - 1);
            i += int(run);
            continue;
        }
        const int found = file.Find(localIDs[i]);
        outInstanceIDs[i] = found != 0 ? found : Generate(file, SerializedObjectIdentifier(serializedFileIndex, localIDs[i]));
        ++i;
    }
}

bool Remapper::InstanceIDToSerializedObjectIdentifier(int instanceID, SerializedObjectIdentifier& identifier) const
{
    if (IsInPreallocatedRange(instanceID))
    {
        identifier.serializedFileIndex = m_PreallocatedFileIndex;
        identifier.localIdentifierInFile = (instanceID - m_PreallocatedBase) / 2;
        return true;
    }
    const SerializedObjectIdentifier* found = m_InstanceIDToSerializedObject.Find(instanceID);
    if (found == nullptr)
    {
        identifier.serializedFileIndex = -1;
        identifier.localIdentifierInFile = 0;
        return false;
    }
    identifier = *found;
    return true;
}

bool Remapper::IsInstanceIDMapped(int instanceID) const
{
    return IsInPreallocatedRange(instanceID) ||
           m_InstanceIDToSerializedObject.Find(instanceID) != nullptr;
}

void Remapper::Remove(int instanceID)
{
    const SerializedObjectIdentifier* found = m_InstanceIDToSerializedObject.Find(instanceID);
    if (found == nullptr)
        return;
    // Copied because Erase resets the entry and may free the page that found points into.
    const SerializedObjectIdentifier identifier = *found;
    m_InstanceIDToSerializedObject.Erase(instanceID);
    FileMap::iterator file = m_Files.find(identifier.serializedFileIndex);
    if (file == m_Files.end())
        return;
    file->second.Erase(identifier.localIdentifierInFile);
    // A file without mapped IDs is dropped from the map; FindFile creates it again when an ID is
    // needed.
    if (file->second.Empty())
        ForgetFile(file);
}

// Forgets the file's IDs in both directions and appends them to the output in order of local ID.
// The pairs are collected first, as the reverse table can only be cleaned by instance ID. IDs of a
// preallocated range are not stored and so are not reported.
void Remapper::RemoveCompleteFile(int serializedFileIndex, std::vector<int>& outInstanceIDs)
{
    FileMap::iterator file = m_Files.find(serializedFileIndex);
    if (file == m_Files.end())
        return;
    std::vector<std::pair<SInt32, int> > entries;
    file->second.Collect(entries);
    for (const std::pair<SInt32, int>& entry : entries)
    {
        outInstanceIDs.push_back(entry.second);
        m_InstanceIDToSerializedObject.Erase(entry.second);
    }
    ForgetFile(file);
}

void Remapper::GetLoadedInstanceIDsOfFile(int serializedFileIndex, std::set<int>& outInstanceIDs) const
{
    FileMap::const_iterator file = m_Files.find(serializedFileIndex);
    if (file == m_Files.end())
        return;
    std::vector<std::pair<SInt32, int> > entries;
    file->second.Collect(entries);
    // The map lock is taken once for the whole loop, after the pairs have been collected, so that
    // no allocation for them happens under it.
    LockInstanceIDMap();
    for (const std::pair<SInt32, int>& entry : entries)
        if (Object::FindLoadedObject(entry.second) != nullptr)
            outInstanceIDs.insert(entry.second);
    UnlockInstanceIDMap();
}

// Numbers handed out after this start at 10002 or higher. The maximum keeps a remapper that is
// already past 10000 from going back over used IDs.
void Remapper::RaiseInstanceIDBase()
{
    m_HighestInstanceID = std::max(m_HighestInstanceID, 10000);
    Object::ReserveInstanceIDRange();
}

// Sets aside one ID for each local ID from 0 to highestLocalID, both ends included. With the
// highest ID at 10000 and highestLocalID 50, the base is 10002 and the end 10102. Only one range
// exists at a time: a second call replaces the first, whose IDs then no longer resolve.
int Remapper::PreallocateIDs(SInt32 highestLocalID, int serializedFileIndex)
{
    m_PreallocatedBase = m_HighestInstanceID + 2;
    m_HighestInstanceID = m_PreallocatedBase + 2 * highestLocalID;
    m_PreallocatedEnd = m_HighestInstanceID;
    m_PreallocatedFileIndex = serializedFileIndex;
    return m_PreallocatedBase;
}

// The highest ID is not lowered, so numbers from the dropped range are not given to other objects.
void Remapper::ClearPreallocatedIDs()
{
    m_PreallocatedBase = 0;
    m_PreallocatedEnd = 0;
    m_PreallocatedFileIndex = -1;
}

// ---------------------------------------------------------------------------------------------
// Stream records and paths

void StreamNameSpace::Empty()
{
    // The stream is deleted before the images because OpenStream handed it the image array when it
    // was opened. The reportedUnreadable flag is left alone, which keeps the error message for a
    // damaged file from repeating at each attempt.
    delete stream;
    stream = nullptr;
    for (ResourceImage*& image : resourceImages)
    {
        delete image;
        image = nullptr;
    }
}

bool IsDefaultResourcesPath(const std::string& path)
{
    return StrICmp(path, "library/vireo default resources") == 0 || StrICmp(path, "library/vireo_web_old") == 0;
}

// ---------------------------------------------------------------------------------------------
// PersistentManager

PersistentManager::PersistentManager(int options, int cacheCount)
    : m_Remapper(new Remapper())
    , m_CacheCount(cacheCount)
    , m_Options(options)
    , m_AllowIntegration(false)
    , m_ActivationQueue(kMemSerialization, kActivationSpareBlocks)
    , m_ActivationCount(0)
    , m_ActivationFrontSequence(0)
    , m_HighestActivationID(INT_MIN)
    , m_ActivationQueueSorted(true)
{
    // The hash map reserves these two keys for its own bookkeeping, so they must be set before the
    // first insert and must not be used as instance IDs.
    m_ActivationMap.set_empty_key(INT_MIN);
    m_ActivationMap.set_deleted_key(INT_MIN + 1);
    RegisterDefaultTypeNameConversions();
}

PersistentManager::~PersistentManager()
{
    AutoLock lock(m_Mutex);
    for (StreamNameSpace& record : m_Streams)
        record.Empty();
    delete m_Remapper;
    m_Remapper = nullptr;
    ClearNameConversions();
    {
        // Objects read on the loading thread but never integrated belong to nobody else.
        AutoLock integrationLock(m_IntegrationMutex);
        m_ActivationQueue.for_each([](const ActivationEntry& entry) {
            // A removed entry stays in the queue, but its object has been handed on and is no
            // longer the queue's to delete.
            if (!entry.removed && entry.object != nullptr)
                Object::DeleteObjectInternal(entry.object);
        });
        ClearActivationQueue();
        m_LoadingSet.clear();
    }
}

// The three tables are parallel and indexed by file index, so they grow together.
// InsertPathNameInternal calls this once per new path, which keeps them as long as its own path
// list.
void PersistentManager::AddStreamSlot()
{
    m_Streams.push_back(StreamNameSpace());
    m_GlobalToLocalNameSpace.push_back(std::map<int, int>());
    m_LocalToGlobalNameSpace.push_back(std::map<int, int>());
}

StreamNameSpace* PersistentManager::GetStream(int serializedFileIndex)
{
    AutoLock lock(m_Mutex);
    if (serializedFileIndex < 0 || size_t(serializedFileIndex) >= m_Streams.size())
        return nullptr;
    // Opened before the address is taken, because opening a file can register further paths and
    // move the table. If the file cannot be opened the record is still returned, with a null
    // stream; only an index out of range gives null.
    OpenStream(serializedFileIndex);
    return &m_Streams[serializedFileIndex];
}

// Returns the stream of a file, opening it if needed, or null if the path is unknown, missing on
// disk or unreadable. The caller holds m_Mutex. A failed attempt leaves the record closed, so a
// later call tries again.
SerializedFile* PersistentManager::OpenStream(int serializedFileIndex)
{
    if (serializedFileIndex < 0 || size_t(serializedFileIndex) >= m_Streams.size())
        return nullptr;
    if (m_Streams[serializedFileIndex].stream != nullptr)
        return m_Streams[serializedFileIndex].stream;

    const std::string pathName = GetPathName(serializedFileIndex);
    if (pathName.empty())
        return nullptr;
    const std::string path = RemapToAbsolutePath(pathName);
    if (!IsFileCreated(path))
        return nullptr;

    StreamNameSpace& record = m_Streams[serializedFileIndex];
    // Image slots without a side file stay null. They must be filled before InitializeRead, which
    // receives the array; on failure record.Empty() releases them again.
    for (int i = 0; i < kResourceImageCount; ++i)
    {
        const std::string sidePath = path + "." + kResourceImageExtensions[i];
        if (IsFileCreated(sidePath))
            record.resourceImages[i] = new ResourceImage(sidePath, i != kStreamingResourceImage);
    }

    SerializedFile* file = new SerializedFile();
    const int options = IsDefaultResourcesPath(pathName) ? kDefaultResourceFileData : 0;
    if (!file->InitializeRead(path, record.resourceImages, kSerializedFileBlockSize, m_CacheCount, options, 0))
    {
        delete file;
        record.Empty();
        if (!record.reportedUnreadable)
        {
            record.reportedUnreadable = true;
            ErrorString(FormatString("The file '%s' could not be read: it is damaged or not a data file of this player. "
                                     "Nothing is loaded from it.",
                                     pathName.c_str()));
        }
        return nullptr;
    }
    // Stored before PostLoadStreamNameSpace, which reads the external references through the
    // record. That call may also grow m_Streams and leave the local reference dangling, so the
    // return statement indexes the table again.
    record.stream = file;
    PostLoadStreamNameSpace(serializedFileIndex);
    return m_Streams[serializedFileIndex].stream;
}

// Builds both translations between the file's own numbering and the global file indices. Inside a
// file, 0 is the file itself and n is its n-th external reference. A refused entry leaves a gap
// and does not shift the rest: if the second of three is refused, 1 and 3 stay valid and 2
// resolves to nothing.
void PersistentManager::PostLoadStreamNameSpace(int serializedFileIndex)
{
    // Registering a referenced path may grow the tables: index them afresh every time.
    const std::vector<FileIdentifier> externals = m_Streams[serializedFileIndex].stream->GetExternalRefs();
    m_GlobalToLocalNameSpace[serializedFileIndex].clear();
    m_LocalToGlobalNameSpace[serializedFileIndex].clear();
    for (size_t i = 0; i < externals.size(); ++i)
    {
        // Stored paths name files of the Data folder; anything else is refused, and the
        // references through it resolve to nothing.
        if (!externals[i].pathName.empty() && !IsPathInsideFolder(externals[i].pathName))
        {
            ErrorString(FormatString("The file '%s' refers to '%s', which is not a file of the Data folder; the reference is refused.",
                                     GetPathName(serializedFileIndex).c_str(), SanitizedPathForMessage(externals[i].pathName).c_str()));
            continue;
        }
        const int globalIndex = InsertFileIdentifier(externals[i], true);
        m_GlobalToLocalNameSpace[serializedFileIndex][globalIndex] = int(i) + 1;
        m_LocalToGlobalNameSpace[serializedFileIndex][int(i) + 1] = globalIndex;
    }
    // Written after the loop, so that a file listing itself among its references is still written
    // as file ID 0.
    m_GlobalToLocalNameSpace[serializedFileIndex][serializedFileIndex] = 0;
    m_LocalToGlobalNameSpace[serializedFileIndex][0] = serializedFileIndex;
}

// Releases the stream but keeps the path and its index, so remapper entries stay valid. The index
// is not checked here; callers pass one that exists.
void PersistentManager::CloseStream(int serializedFileIndex)
{
    m_Streams[serializedFileIndex].Empty();
    m_GlobalToLocalNameSpace[serializedFileIndex].clear();
    m_LocalToGlobalNameSpace[serializedFileIndex].clear();
}

SerializedFile* PersistentManager::GetSerializedFile(const std::string& path)
{
    AutoLock lock(m_Mutex);
    return OpenStream(InsertPathNameInternal(path, true));
}

bool PersistentManager::IsStreamLoaded(const std::string& path)
{
    AutoLock lock(m_Mutex);
    // Looks the path up without creating it, so a mere question does not register a file.
    const int index = InsertPathNameInternal(path, false);
    return index != -1 && m_Streams[index].stream != nullptr;
}

// The set has its own mutex. Callers that also hold m_Mutex took it first, and new code must keep
// that order to avoid a deadlock.
void PersistentManager::AddToExternalSet(const std::string& pathName)
{
    AutoLock lock(m_ExternalSetMutex);
    m_ExternalStreams.insert(pathName);
}

void PersistentManager::RemoveFromExternalSet(const std::string& pathName)
{
    AutoLock lock(m_ExternalSetMutex);
    m_ExternalStreams.erase(pathName);
}

bool PersistentManager::IsExternalStream(const std::string& pathName)
{
    AutoLock lock(m_ExternalSetMutex);
    return m_ExternalStreams.count(pathName) != 0;
}

// pathName is the name that references use, filePath the place where the data really lies.
// OpenStream knows only the former, so the name goes into the external set, which keeps
// UnloadNonDirtyStreams from closing the stream.
bool PersistentManager::LoadExternalStream(const std::string& pathName, const std::string& filePath)
{
    AutoLock lock(m_Mutex);
    const int index = InsertPathNameInternal(pathName, true);
    if (index == -1)
        return false;
    if (m_Streams[index].stream != nullptr)
        ErrorString("Tryng to load a stream which is already loaded.");
    if (!IsFileCreated(filePath))
        return false;

    SerializedFile* file = new SerializedFile();
    if (!file->InitializeRead(filePath, nullptr, kSerializedFileBlockSize, m_CacheCount, kExternalStreamOptions, 0))
    {
        delete file;
        CloseStream(index);
        return false;
    }
    // The newly opened file replaces one that was loaded before.
    m_Streams[index].Empty();
    m_Streams[index].stream = file;
    file->SetIsExternalStream(true);
    PostLoadStreamNameSpace(index);
    AddToExternalSet(pathName);
    return true;
}

bool PersistentManager::LoadMemoryBlockStream(const std::string& pathName, UInt8** blocks, size_t baseOffset, size_t length)
{
    AutoLock lock(m_Mutex);
    const int index = InsertPathNameInternal(pathName, true);
    if (index == -1)
        return false;

    SerializedFile* file = new SerializedFile();
    const int options = IsDefaultResourcesPath(pathName) ? (kDefaultResourceFileData | kMemoryBlockStreamOptions) : kMemoryBlockStreamOptions;
    if (!file->InitializeMemoryBlocks(blocks, length, baseOffset, options))
    {
        delete file;
        CloseStream(index);
        return false;
    }
    // A stream loaded before under the same name is released, not leaked.
    m_Streams[index].Empty();
    m_Streams[index].stream = file;
    PostLoadStreamNameSpace(index);
    AddToExternalSet(pathName);
    return true;
}

void PersistentManager::UnloadStream(const std::string& pathName)
{
    AutoLock lock(m_Mutex);
    const int index = InsertPathNameInternal(pathName, false);
    if (index == -1 || m_Streams[index].stream == nullptr)
        return;
    // The remapper keeps the file's objects, so the stream reopens on demand under the same IDs.
    CloseStream(index);
    RemoveFromExternalSet(pathName);
}

// Closes the streams that OpenStream can find again from their path. Memory-backed and external
// ones are kept and counted as loaded, since their data cannot be found through that path.
void PersistentManager::UnloadNonDirtyStreams()
{
    AutoLock lock(m_Mutex);
    int unloaded = 0;
    int loaded = 0;
    for (size_t i = 0; i < m_Streams.size(); ++i)
    {
        SerializedFile* file = m_Streams[i].stream;
        if (file == nullptr)
            continue;
        if (file->IsMemoryBacked() || IsExternalStream(GetPathName(int(i))))
        {
            ++loaded;
            continue;
        }
        CloseStream(int(i));
        ++unloaded;
    }
    PrintConsole("Unloading %d Unused Serialized files (Serialized files now loaded: %d / Dirty serialized files: %d)\n",
                 unloaded, loaded, 0);
}

// An empty absolutePath removes the mapping. A path that already has a target keeps it, so remove
// the mapping first in order to change it. Inserting at the position found by the search keeps the
// vector sorted.
void PersistentManager::SetPathRemap(const std::string& path, const std::string& absolutePath)
{
    AutoLock lock(m_Mutex);
    std::vector<std::pair<std::string, std::string> >::iterator found =
        std::lower_bound(m_PathRemap.begin(), m_PathRemap.end(), path, PathRemapLess);
    const bool exists = found != m_PathRemap.end() && StrICmp(found->first, path) == 0;
    if (absolutePath.empty())
    {
        if (exists)
            m_PathRemap.erase(found);
        return;
    }
    if (!exists)
        m_PathRemap.insert(found, std::make_pair(path, absolutePath));
}

std::string PersistentManager::RemapToAbsolutePath(const std::string& path)
{
    // OpenStream calls this with m_Mutex already held, so the mutex has to be recursive.
    AutoLock lock(m_Mutex);
    std::vector<std::pair<std::string, std::string> >::const_iterator found =
        std::lower_bound(m_PathRemap.begin(), m_PathRemap.end(), path, PathRemapLess);
    if (found != m_PathRemap.end() && StrICmp(found->first, path) == 0)
        return found->second;
    return PathToAbsolutePath(path);
}

// ---------------------------------------------------------------------------------------------
// Instance IDs

int PersistentManager::GetInstanceIDFromPathAndFileID(const std::string& path, SInt32 localIdentifierInFile)
{
    // Neither opens the file nor checks that the object exists: the pair simply receives an ID,
    // which may turn out to load nothing.
    AutoLock lock(m_Mutex);
    const int index = InsertPathNameInternal(path, true);
    return m_Remapper->GetOrGenerateInstanceID(SerializedObjectIdentifier(index, localIdentifierInFile));
}

int PersistentManager::GetClassIDFromPathAndFileID(const std::string& path, SInt32 localIdentifierInFile)
{
    AutoLock lock(m_Mutex);
    SerializedFile* file = OpenStream(InsertPathNameInternal(path, true));
    if (file == nullptr || !file->IsAvailable(localIdentifierInFile))
        return -1;
    return file->GetClassID(localIdentifierInFile);
}

// Returns false only for a path that was never registered. The path keeps its file index, but
// objects looked up later get new instance IDs, so IDs held elsewhere stop resolving.
bool PersistentManager::ForgetInstanceIDsOfPath(const std::string& path)
{
    AutoLock lock(m_Mutex);
    const int index = InsertPathNameInternal(path, false);
    if (index == -1)
        return false;
    std::vector<int> forgotten;
    m_Remapper->RemoveCompleteFile(index, forgotten);
    return true;
}

void PersistentManager::GetLoadedInstanceIDsAtPath(const std::string& path, std::set<int>& outInstanceIDs)
{
    AutoLock lock(m_Mutex);
    const int index = InsertPathNameInternal(path, false);
    if (index != -1)
        m_Remapper->GetLoadedInstanceIDsOfFile(index, outInstanceIDs);
}

// Objects that are queued or being loaded count as available without touching a file. Otherwise
// the file is opened if necessary, and the object must be present in it and have a known class
// that is not abstract, since no instance of an abstract class can be made.
bool PersistentManager::IsObjectAvailable(int instanceID)
{
    AutoLock lock(m_Mutex);
    {
        AutoLock integrationLock(m_IntegrationMutex);
        if (FindActivationEntry(instanceID) != nullptr || m_LoadingSet.count(instanceID) != 0)
            return true;
    }
    SerializedObjectIdentifier identifier;
    if (!m_Remapper->InstanceIDToSerializedObjectIdentifier(instanceID, identifier))
        return false;
    SerializedFile* file = OpenStream(identifier.serializedFileIndex);
    if (file == nullptr || !file->IsAvailable(identifier.localIdentifierInFile))
        return false;
    const ClassRecord* record = Object::GetClassRecord(file->GetClassID(identifier.localIdentifierInFile));
    return record != nullptr && !record->isAbstract;
}

bool PersistentManager::InstanceIDToSerializedObjectIdentifier(int instanceID, SerializedObjectIdentifier& identifier)
{
    AutoLock lock(m_Mutex);
    return m_Remapper->InstanceIDToSerializedObjectIdentifier(instanceID, identifier);
}

void PersistentManager::RaiseInstanceIDBase()
{
    AutoLock lock(m_Mutex);
    m_Remapper->RaiseInstanceIDBase();
}

// Resolves a reference relative to the active file. If file 4 is active and its second external
// reference is file 7, fileID 2 leads to file 7 and pathID is looked up there. A zero pathID, a
// refused reference or no active file gives 0, the null reference.
int PersistentManager::LocalIdentifierToInstanceID(SInt32 fileID, SInt32 pathID)
{
    if (pathID == 0)
        return 0;
    AutoLock lock(m_Mutex);
    const int active = GetActiveNameSpace();
    if (active < 0 || size_t(active) >= m_LocalToGlobalNameSpace.size())
        return 0;
    int globalIndex = active;
    if (fileID != 0)
    {
        const std::map<int, int>& localToGlobal = m_LocalToGlobalNameSpace[active];
        std::map<int, int>::const_iterator found = localToGlobal.find(fileID);
        if (found == localToGlobal.end())
            return 0;
        globalIndex = found->second;
    }
    return m_Remapper->GetOrGenerateInstanceID(SerializedObjectIdentifier(globalIndex, pathID));
}

// The inverse of LocalIdentifierToInstanceID, again relative to the active file. An object that is
// null or not mapped to a file becomes {0, 0}.
LocalIdentifier PersistentManager::InstanceIDToLocalIdentifier(int instanceID)
{
    LocalIdentifier result = {0, 0};
    if (instanceID == 0)
        return result;
    AutoLock lock(m_Mutex);
    SerializedObjectIdentifier identifier;
    if (!m_Remapper->InstanceIDToSerializedObjectIdentifier(instanceID, identifier))
        return result;
    const int active = GetActiveNameSpace();
    if (active < 0 || size_t(active) >= m_GlobalToLocalNameSpace.size())
        return result;

    std::map<int, int>::const_iterator found = m_GlobalToLocalNameSpace[active].find(identifier.serializedFileIndex);
    if (found != m_GlobalToLocalNameSpace[active].end())
    {
        result.fileID = found->second;
        result.pathID = identifier.localIdentifierInFile;
        return result;
    }

    // A file the active file did not refer to yet becomes its next external reference.
    SerializedFile* activeFile = m_Streams[active].stream;
    if (activeFile == nullptr)
        return result;
    activeFile->AddExternalReference(FileIdentifier(GetPathName(identifier.serializedFileIndex), 0, VireoGUID()));
    // Taken after the reference was added, so the count equals the new entry's position from 1: a
    // file with three references gets 4. That is the numbering PostLoadStreamNameSpace uses. Both
    // maps are updated so the next reference to the same file finds it.
    const int localFileID = int(activeFile->GetExternalRefs().size());
    m_GlobalToLocalNameSpace[active][identifier.serializedFileIndex] = localFileID;
    m_LocalToGlobalNameSpace[active][localFileID] = identifier.serializedFileIndex;
    result.fileID = localFileID;
    result.pathID = identifier.localIdentifierInFile;
    return result;
}

// ---------------------------------------------------------------------------------------------
// Main-thread loading

Object* PersistentManager::LoadObject(int instanceID)
{
    AutoLock lock(m_Mutex);

    m_IntegrationMutex.Lock();
    if (ActivationEntry* queued = FindActivationEntry(instanceID))
    {
        if (queued->completed)
        {
            Object* object = queued->object;
            RemoveActivationEntry(*queued);
            ActivateThreadedObject(object);
            return object;
        }
        ErrorString("Internal thread activation error. Activating object that has not been fully thread loaded.");
    }
    m_IntegrationMutex.Unlock();

    // Reading an object that is already in the map would make a second one under its ID.
    if (Object* loaded = Object::FindLoadedObject(instanceID))
        return loaded;

    SerializedObjectIdentifier identifier;
    if (!m_Remapper->InstanceIDToSerializedObjectIdentifier(instanceID, identifier) || identifier.serializedFileIndex == -1)
        return nullptr;
    SerializedFile* file = OpenStream(identifier.serializedFileIndex);
    if (file == nullptr)
        return nullptr;

    Object* object = nullptr;
    // The references in the object's data count files from the object's own file, so that file
    // must be active during the read. The pop has to follow directly, or later references would be
    // resolved against the wrong file.
    PushActiveNameSpace(identifier.serializedFileIndex);
    file->ReadObject(identifier.localIdentifierInFile, instanceID, kCreateObjectDefault, true, &object);
    PopActiveNameSpace();

    if (object != nullptr)
    {
        // Runs after the name space is popped, with the object fully read.
        object->CheckConsistency();
        object->AwakeAfterLoad(kPersistentManagerAwakeFromLoadMode);
    }
    return object;
}

bool PersistentManager::ReloadFromDisk(Object* object)
{
    if (object == nullptr)
        return false;
    AutoLock lock(m_Mutex);
    const int instanceID = object->GetInstanceID();
    SerializedObjectIdentifier identifier;
    if (!m_Remapper->InstanceIDToSerializedObjectIdentifier(instanceID, identifier))
    {
        ErrorString("Trying to reload asset from disk that is not stored on disk");
        return false;
    }
    SerializedFile* file = identifier.serializedFileIndex != -1 ? OpenStream(identifier.serializedFileIndex) : nullptr;
    if (file == nullptr)
    {
        ErrorString("Trying to reload asset but can't find object on disk");
        return false;
    }

    PushActiveNameSpace(identifier.serializedFileIndex);
    // The existing object and its ID are passed in, whereas LoadObject starts from a null pointer.
    file->ReadObject(identifier.localIdentifierInFile, instanceID, kCreateObjectDefault, true, &object);
    PopActiveNameSpace();
    object->CheckConsistency();
    object->AwakeAfterLoad(kPersistentManagerAwakeFromLoadMode);
    return true;
}

// Breaks the link between an object and its file. An object that is loaded but not persistent has
// no such link and is left alone; one that is not loaded still loses its mapping.
void PersistentManager::DetachObjectFromFile(int instanceID, bool markDestroyed)
{
    // Looked up before the manager mutex: the instance-ID map lock comes after it.
    Object* object = CurrentThreadIsMainThread() ? Object::FindLoadedObject(instanceID) : Object::FindLoadedObjectLocked(instanceID);
    if (object != nullptr && !object->IsPersistent())
        return;

    AutoLock lock(m_Mutex);
    SerializedObjectIdentifier identifier;
    // The identifier must be read before Remove below drops it. Only a file that is open gets the
    // mark; a closed one is not opened for it.
    if (markDestroyed && m_Remapper->InstanceIDToSerializedObjectIdentifier(instanceID, identifier) &&
        identifier.serializedFileIndex >= 0 && size_t(identifier.serializedFileIndex) < m_Streams.size())
    {
        SerializedFile* file = m_Streams[identifier.serializedFileIndex].stream;
        if (file != nullptr)
            file->MarkDestroyed(identifier.localIdentifierInFile);
    }
    m_Remapper->Remove(instanceID);
    if (object != nullptr)
        object->SetIsPersistent(false);
}

// ---------------------------------------------------------------------------------------------
// PathNamePersistentManager

PathNamePersistentManager::PathNamePersistentManager(int options, int cacheCount)
    : PersistentManager(options, cacheCount)
{
}

int PathNamePersistentManager::InsertFileIdentifier(const FileIdentifier& identifier, bool create)
{
    return InsertPathNameInternal(identifier.pathName, create);
}

// Paths are compared without regard to ASCII case, while GetPathName returns the spelling that was
// registered first. A new path takes the next position in m_IndexToPath, and AddStreamSlot has to
// follow so that the base class tables have a record at the same index. Without create, an unknown
// path gives -1.
int PathNamePersistentManager::InsertPathNameInternal(const std::string& path, bool create)
{
    const std::string lowered = ToLowerASCII(path);
    std::map<std::string, int>::const_iterator found = m_PathToIndex.find(lowered);
    if (found != m_PathToIndex.end())
        return found->second;
    if (!create)
        return -1;
    const int index = int(m_IndexToPath.size());
    m_PathToIndex.insert(std::make_pair(lowered, index));
    m_IndexToPath.push_back(path);
    AddStreamSlot();
    return index;
}

std::string PathNamePersistentManager::GetPathName(int serializedFileIndex)
{
    if (serializedFileIndex < 0 || size_t(serializedFileIndex) >= m_IndexToPath.size())
        return std::string();
    return m_IndexToPath[serializedFileIndex];
}

std::string PathNamePersistentManager::PathIndexToPathName(int serializedFileIndex)
{
    return GetPathName(serializedFileIndex);
}

// ---------------------------------------------------------------------------------------------
// The process-wide manager

void InitPathNamePersistentManager(int cacheCount)
{
    // A second call changes nothing, so the cache count of the first call stays in force until the
    // manager is released.
    if (gPersistentManager != nullptr)
        return;
    gPersistentManager = new PathNamePersistentManager(0, cacheCount);
    BinaryReadTransfer::SetLocalIdentifierToInstanceIDHook(&ConvertLocalIdentifier);
    BinaryWriteTransfer::SetInstanceIDToLocalIdentifierHook(&ConvertInstanceID);
    SetPersistentObjectProvider(&gProvider);
}

// Requires an initialised manager. Code that may run before start-up or after shutdown should use
// GetPersistentManagerPtr and test for null.
PersistentManager& GetPersistentManager()
{
    return *gPersistentManager;
}

PersistentManager* GetPersistentManagerPtr()
{
    return gPersistentManager;
}

void ReleasePersistentManager()
{
    if (gPersistentManager == nullptr)
        return;
    // Only this file's own provider is taken out; another one installed in the meantime stays.
    if (GetPersistentObjectProvider() == &gProvider)
        SetPersistentObjectProvider(nullptr);
    BinaryReadTransfer::SetLocalIdentifierToInstanceIDHook(nullptr);
    BinaryWriteTransfer::SetInstanceIDToLocalIdentifierHook(nullptr);
    PersistentManager* manager = gPersistentManager;
    // Cleared before the delete because the destructor deletes queued objects after the remapper
    // is gone. If destroying one calls back through gProvider to detach it, the null pointer ends
    // the call there.
    gPersistentManager = nullptr;
    delete manager;
}
