/*
 * Keeps the two registries the object model rests on: class records by class ID, and live objects
 * by instance ID. Start-up creates the containers, RunClassRegistration lets classes enter their
 * records and then works out a derivation matrix, and later type tests read a single bit of it.
 * Creation goes from class record to factory to instance ID to map entry; destruction runs the
 * other way, from events through the map entry to the destructor and the memory. The map is
 * changed on the main thread under a shared lock, which other threads take in order to read it.
 * Objects absent from the map are asked of a replaceable provider.
 */
#include "Runtime/BaseClasses/BaseObject.h"

#include <atomic>
#include <algorithm>
#include <cstring>
#include <map>
#include "Runtime/BaseClasses/EventManager.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/BaseClasses/LabelAllocator.h"
#include "Runtime/Memory/MemoryMacros.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeTransfer.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/ThreadId.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/Utilities/dynamic_array.h"
#include "Runtime/BaseClasses/ScriptingBackend.h"

// Keeps Object::IsRegisteredInIDMap in step with the map.
struct ObjectIDMapBit
{
    static void Set(Object& object, bool in)
    {
        if (in)
            object.m_ObjectFlags |= Object::kInIDMapBit;
        else
            object.m_ObjectFlags &= ~uint32_t(Object::kInIDMapBit);
    }
};

namespace
{
    // Bit i lives in word i / 32 at position i % 32.
    class DynamicBitset
    {
    public:
        explicit DynamicBitset(MemLabelId label) : m_Words(label), m_BitCount(0) {}

        // Growing from 40 to 70 bits goes from two words to three: the array fills the new third
        // word, the loop sets bits 40 to 63 one by one, and the final mask keeps bits 64 to 69.
        // When the old size is a multiple of 32 the loop does nothing, since no old word is partly
        // used.
        void Resize(size_t bitCount, bool value)
        {
            const size_t oldCount = m_BitCount;
            m_Words.resize_initialized((bitCount + 31) / 32, value ? ~uint32_t(0) : 0u);
            m_BitCount = bitCount;
            // Bits that were beyond the old size but inside its last word take the fill value.
            for (size_t i = oldCount; i < bitCount && (i & 31) != 0; ++i)
                SetBit(i, value);
            // Clears the bits past the end in the last word; for 70 bits the mask is (1 << 6) - 1
            // = 63. An exact multiple of 32 has no partial word, and indexing one would run past
            // the array.
            if (bitCount & 31)
                m_Words[bitCount / 32] &= (uint32_t(1) << (bitCount & 31)) - 1;
        }

        void SetBit(size_t index, bool value)
        {
            const uint32_t mask = uint32_t(1) << (index & 31);
            if (value)
                m_Words[index / 32] |= mask;
            else
                m_Words[index / 32] &= ~mask;
        }

        bool Test(size_t index) const { return (m_Words[index / 32] >> (index & 31)) & 1; }
        size_t Size() const { return m_BitCount; }

    private:
        dynamic_array<uint32_t> m_Words;
        size_t m_BitCount;
    };

    // Compares the text; the default order for const char* would compare addresses, and a lookup
    // with a caller's own string would miss.
    struct CStringLess
    {
        bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
    };

    typedef std::map<int, ClassRecord, std::less<int>,
                     LabelAllocator<std::pair<const int, ClassRecord>, kMemPermanent> > ClassRecordMap;
    // Keys point at the records' own names: records are never removed while the process runs.
    typedef std::map<const char*, int, CStringLess,
                     LabelAllocator<std::pair<const char* const, int>, kMemPermanent> > ClassNameMap;
    typedef dynamic_array<ClassCallbacks> ClassCallbackTable;

    ClassRecordMap* gClassRecords = nullptr;
    // The records by class ID, beside the map: every object creation looks its class up.
    // Map nodes never move, so the pointers stay valid until the map is deleted.
    const ClassRecord* gClassRecordByID[kClassIDCount] = {};
    ClassNameMap* gClassNames = nullptr;
    DynamicBitset* gRegisteredClasses = nullptr;
    DynamicBitset* gDerivationMatrix = nullptr;
    ClassCallbackTable* gClassCallbacks = nullptr;

    InstanceIDToObjectPtrHashMap* gInstanceIDMap = nullptr;
    // Grows with each entry EraseFromIDMap takes out and once when the whole map is deleted.
    // Insertions leave it alone.
    std::atomic<uint32_t> gInstanceIDMapRemovals{0};
    // Decreased by 2 before each use: the first run-time ID is -12.
    int gLowestInstanceID = -10;

    bool gImmediateDestroyForbidden = false;
    PersistentObjectProvider* gPersistentObjectProvider = nullptr;

    // The initialiser exists for its side effect: registering the start-up and clean-up functions
    // during static initialisation.
    int sObjectModelRegistered = RegisterRuntimeInitializeAndCleanup(0, InitializeObjectModel, CleanupObjectModel);

    // Constructed on first use, so it exists before any static initializer can need it, and
    // destroyed at process exit.
    Mutex& InstanceIDMapLock()
    {
        static Mutex lock;
        return lock;
    }

    template<class T, class... Args>
    T* NewWithLabel(MemLabelId label, Args&&... args)
    {
        // Placement new needs memory aligned for T, hence the aligned allocation. A failed
        // allocation yields null and no constructor runs, so callers test the result.
        void* memory = MallocAlignedWithLabel(sizeof(T), alignof(T), label, kAllocateOptionNone, __FILE__, __LINE__);
        return memory ? new (memory) T(static_cast<Args&&>(args)...) : nullptr;
    }

    template<class T>
    void DeleteWithLabel(T*& p, MemLabelId label)
    {
        // Takes the pointer by reference and nulls it, so a second call is harmless and the null
        // tests on the globals notice that the container is gone.
        if (p == nullptr)
            return;
        p->~T();
        FreeWithLabel(p, label);
        p = nullptr;
    }

    bool IsValidClassID(int classID)
    {
        return classID >= 0 && classID < kClassIDCount;
    }

    // The insertion itself, by the main thread; true when the map holds the object afterwards.
    inline bool InsertInIDMapOnMainThread(Object* object)
    {
        if (gInstanceIDMap == nullptr)
            return false;
        // Insertion does not replace an existing entry, so comparing the stored pointer tells
        // three cases apart: newly entered and already entered both give true, while an ID held by
        // another object gives false and leaves this object's flag clear.
        const bool inserted = gInstanceIDMap->insert(std::make_pair(object->GetInstanceID(), object)).first->second == object;
        if (inserted)
            ObjectIDMapBit::Set(*object, true);
        return inserted;
    }

    // Other threads only read the map, under the lock, while the main thread reads it without:
    // a change from another thread would race those reads.
    // True when the map holds the object afterwards.
    bool InsertInIDMap(Object* object)
    {
        if (gInstanceIDMap == nullptr)
            return false;
        if (!CurrentThreadIsMainThread())
        {
            AssertString("The instance-ID map may only be changed on the main thread");
            return false;
        }
        return InsertInIDMapOnMainThread(object);
    }

    void EraseFromIDMap(Object* object)
    {
        if (gInstanceIDMap == nullptr)
            return;
        // Erasing is still done off the main thread: a stale entry would point at freed memory.
        if (!CurrentThreadIsMainThread())
            AssertString("The instance-ID map may only be changed on the main thread");
        // Searches by the object's current ID, so this has to run before the ID is cleared or
        // changed.
        InstanceIDToObjectPtrHashMap::iterator it = gInstanceIDMap->find(object->GetInstanceID());
        // Only this object's own entry: a duplicate ID keeps the object entered first.
        if (it != gInstanceIDMap->end() && it->second == object)
        {
            gInstanceIDMap->erase(it);
            ObjectIDMapBit::Set(*object, false);
            gInstanceIDMapRemovals.fetch_add(1, std::memory_order_relaxed);
        }
    }

    Object* FindInMap(int instanceID)
    {
        if (gInstanceIDMap == nullptr)
            return nullptr;
        InstanceIDToObjectPtrHashMap::const_iterator it = gInstanceIDMap->find(instanceID);
        return it != gInstanceIDMap->end() ? it->second : nullptr;
    }

    // The member pointer selects which of the four callbacks to run. The table is indexed by class
    // ID, so a pass goes in ascending ID order and skips empty slots.
    void RunCallbackPass(ClassCallback* ClassCallbacks::*which)
    {
        // The length is re-read after each call: a callback may register further classes.
        for (size_t i = 0; gClassCallbacks != nullptr && i < gClassCallbacks->size(); ++i)
        {
            // Copied out before the call, because a callback that registers another class can
            // resize the table and move its entries.
            ClassCallback* callback = (*gClassCallbacks)[i].*which;
            if (callback != nullptr)
                callback();
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Object

Object::Object(MemLabelId label)
    : m_InstanceID(0)
    , m_ObjectFlags(uint32_t(label) & kMemLabelBits)
    , m_EventList(nullptr)
    , m_ManagedHandle(0)
    , m_ManagedObject(nullptr)
{
}

Object::~Object()
{
    // Goes through SetManagedObject so that the managed side's link to this object is cleared and
    // the handle freed before the memory goes away.
    if (m_ManagedObject != nullptr)
        SetManagedObject(nullptr);
}

bool Object::ReleaseDeviceResources() { return false; }
void Object::AwakeAfterLoad(AwakeFromLoadMode) {}
void Object::AwakeAfterLoadThreaded() {}
void Object::CheckConsistency() {}
void Object::Reset() {}
void Object::ResetAfterCreate() {}
const char* Object::GetName() const { return ""; }
void Object::SetName(const char*) {}
bool Object::GetSpecialClassFlag() const { return false; }
void Object::SetHideFlags(int flags) { SetHideFlagsBits(flags); }
uint32_t Object::GetOwnedMemoryBytes() const { return 0; }
int Object::GetClassIDOfInstance() const { return ClassID_Object; }
bool Object::HasInstanceTypeTree() const { return false; }
void Object::TransferWrite(BinaryWriteTransfer&) {}
void Object::TransferRead(BinaryReadTransfer&) {}
void Object::TransferRemapPPtrs(PPtrRemapTransfer&) {}
// The base version describes a node without fields. It asks the virtual GetClassIDOfInstance, so
// the name is right even before a class ID has been cached in the flags.
void Object::TransferTypeTree(TypeTreeTransfer& transfer)
{
    transfer.BeginField("Base", ClassIDToString(GetClassIDOfInstance()).c_str(), this, 0);
    transfer.EndField();
}

void Object::SetHideFlagsBits(int flags)
{
    // Four bits are kept: flags of 0x13 are stored as 0x3, and the neighbouring flag bits stay as
    // they were.
    m_ObjectFlags = (m_ObjectFlags & ~uint32_t(kHideFlagsMask)) | ((uint32_t(flags) & 0xF) << kHideFlagsShift);
}

void Object::SetIsPersistent(bool persistent)
{
    if (persistent)
        m_ObjectFlags |= kPersistentBit;
    else
        m_ObjectFlags &= ~uint32_t(kPersistentBit);
}

// The pointer refers to the class record's own string, or to an empty string for an unregistered
// class, so the caller must not free it.
const char* Object::GetClassName() const
{
    return ClassIDToString(GetClassID()).c_str();
}

bool Object::IsDerivedFrom(int classID) const
{
    return IsDerivedFromClassID(GetClassID(), classID);
}

// The class ID cannot be cached in the constructor, where a virtual call would still answer for
// Object. It is therefore done here, once the whole object has been built.
void Object::SetInstanceIDAndCacheClassID(int instanceID)
{
    // The map's entry, if any, is under the old ID.
    if (instanceID != m_InstanceID)
        m_ObjectFlags &= ~uint32_t(kInIDMapBit);
    m_InstanceID = instanceID;
    // Everything below kClassIDShift survives, including the memory label and the hide flags; the
    // bits above it are replaced by the class ID.
    m_ObjectFlags = (m_ObjectFlags & ((uint32_t(1) << kClassIDShift) - 1)) |
                    (uint32_t(GetClassIDOfInstance()) << kClassIDShift);
}

void Object::RegisterClass()
{
    // The root of the hierarchy: base ID -1 matches no record, so its base is null, and with a
    // null factory CreateObjectOfClass returns null for it.
    RegisterClass(ClassID_Object, -1, "Object", uint32_t(sizeof(Object)), nullptr, true);
}

// ---------------------------------------------------------------------------------------------
// Events

void Object::AddEvent(ObjectEventCallback* callback, void* userData)
{
    EventManager* manager = GetEventManagerPtr();
    if (manager == nullptr)
    {
        AssertString("Object::AddEvent called before the event manager exists");
        return;
    }
    EventEntry* entry = manager->AllocateEntry();
    if (entry == nullptr)
        return;
    entry->userData = userData;
    // New records go to the head of the list, so the latest one added is called first. The same
    // callback and user data may be added twice and are then called twice.
    entry->next = m_EventList;
    entry->callback = callback;
    m_EventList = entry;
}

void Object::RemoveEvent(ObjectEventCallback* callback, void* userData)
{
    // Walks the links rather than the entries, so removing the head needs no special case. One
    // match is removed per call; for duplicates that is the latest one added.
    for (EventEntry** link = &m_EventList; *link != nullptr; link = &(*link)->next)
    {
        EventEntry* entry = *link;
        if (entry->callback == callback && entry->userData == userData)
        {
            *link = entry->next;
            GetEventManager().FreeEntry(entry);
            return;
        }
    }
}

bool Object::HasEvent(ObjectEventCallback* callback, const void* userData) const
{
    for (EventEntry* entry = m_EventList; entry != nullptr; entry = entry->next)
        if (entry->callback == callback && entry->userData == userData)
            return true;
    return false;
}

// An event added by a callback goes in front of the current record, so the running pass does not
// reach it.
void Object::InvokeEvent(int eventKind)
{
    // The next record is read after the call returns: a callback may remove other records
    // of this object, not its own.
    EventEntry* entry = m_EventList;
    while (entry != nullptr)
    {
        entry->callback(entry->userData, this, eventKind);
        entry = entry->next;
    }
}

// ---------------------------------------------------------------------------------------------
// Managed counterpart

void Object::SetManagedObject(ScriptingObject* object)
{
    // Attaching over an attached object releases the old handle first, or it would leak and
    // keep the old managed object alive.
    if (m_ManagedObject != nullptr)
    {
        // Without a running runtime a managed object is only remembered.
        ScriptingBackend& scripting = GetScriptingBackend();
        // The native link is cleared before the handle is freed, because the handle is what keeps
        // the managed object alive and in place.
        if (scripting.HasManagedObjects())
        {
            scripting.ClearNativeObject(m_ManagedObject);
            scripting.FreeHandle(m_ManagedHandle);
        }
        m_ManagedObject = nullptr;
        m_ManagedHandle = 0;
    }
    // Passing null ends here, which makes the call a plain detach. Without a running runtime the
    // handle stays 0.
    if (object != nullptr)
    {
        m_ManagedObject = object;
        ScriptingBackend& scripting = GetScriptingBackend();
        if (scripting.HasManagedObjects())
            m_ManagedHandle = scripting.NewPinnedHandle(object);
    }
}

// ---------------------------------------------------------------------------------------------
// Class registry

void Object::RegisterClass(int classID, int baseClassID, const std::string& name, uint32_t size,
                           ObjectFactoryFunction* factory, bool isAbstract)
{
    if (gClassRecords == nullptr || gClassNames == nullptr)
    {
        AssertString("Object::RegisterClass called before the object model was initialised");
        return;
    }
    if (!IsValidClassID(classID))
    {
        ErrorString(FormatString("ClassID: %d is out of range. ClassID's have to be below %d", classID, int(kClassIDCount)));
        return;
    }
    // Registering a class again is silently ignored: the first record stays, and with it the
    // pointers that derived records and the ID table hold.
    if (gClassRecords->find(classID) != gClassRecords->end())
        return;

    // The base has to be registered before the derived class. A base not found here leaves the
    // link null, and nothing fills it in later, so the derivation matrix would treat the class as
    // a root. Adding the new record does not disturb the iterator, since map insertion keeps
    // existing iterators valid.
    ClassRecordMap::iterator baseIt = gClassRecords->find(baseClassID);
    ClassRecord& record = (*gClassRecords)[classID];
    record.base = baseIt != gClassRecords->end() ? &baseIt->second : nullptr;
    record.factory = factory;
    record.className = name;
    record.classID = classID;
    record.isAbstract = isAbstract;
    record.size = size;
    record.type = nullptr;
    record.loadCalls = kClassAllLoadCalls;
    gClassRecordByID[classID] = &record;
    // Must follow the assignment of className, because the key is that string's own buffer. If two
    // classes share a name, the first one keeps it.
    gClassNames->insert(std::make_pair(record.className.c_str(), classID));
}

ClassCallbacks* RegisterClassCallbacks(int classID, ClassCallback* registerClass, ClassCallback* initialize,
                                       ClassCallback* postInitialize, ClassCallback* cleanup)
{
    if (!IsValidClassID(classID))
    {
        ErrorString(FormatString("ClassID: %d is out of range. ClassID's have to be below %d", classID, int(kClassIDCount)));
        return nullptr;
    }
    if (gClassCallbacks == nullptr)
        gClassCallbacks = NewWithLabel<ClassCallbackTable>(kMemPermanent, kMemPermanent);
    if (gClassCallbacks == nullptr)
        return nullptr;
    // Grows just far enough for this ID: registering class 5 in an empty table makes six entries,
    // with 0 to 4 left empty for RunCallbackPass to skip.
    if (size_t(classID) >= gClassCallbacks->size())
        gClassCallbacks->resize_initialized(size_t(classID) + 1, ClassCallbacks());

    ClassCallbacks& entry = (*gClassCallbacks)[classID];
    if (entry.registerClass != nullptr || entry.initialize != nullptr || entry.postInitialize != nullptr ||
        entry.cleanup != nullptr)
    {
        // Reported with the out-of-memory report's mode: an error in the log and on the console.
        VIREO_REPORT(FormatString("ClassID: %d is already registered. ClassID's have to be unique", classID),
                     kReportOutOfMemory, 0);
    }
    entry.registerClass = registerClass;
    entry.initialize = initialize;
    entry.postInitialize = postInitialize;
    entry.cleanup = cleanup;
    return &entry;
}

// The records must be complete before the matrix is worked out, so the callbacks run first. A
// class registered afterwards has no derivation bits until this runs again.
void Object::RunClassRegistration()
{
    RunCallbackPass(&ClassCallbacks::registerClass);
    if (gRegisteredClasses == nullptr || gDerivationMatrix == nullptr || gClassRecords == nullptr)
        return;

    // One bit for each pair of derived and base class, with a whole row per derived class. This
    // trades memory for a type test that does not walk the base chain.
    gDerivationMatrix->Resize(size_t(kClassIDCount) * kClassIDCount, false);
    gRegisteredClasses->Resize(kClassIDCount, false);
    for (int d = 0; d < kClassIDCount; ++d)
    {
        const ClassRecord* derived = GetClassRecord(d);
        gRegisteredClasses->SetBit(size_t(d), derived != nullptr);
        if (derived == nullptr)
            continue;
        for (int b = 0; b < kClassIDCount; ++b)
        {
            const ClassRecord* base = GetClassRecord(b);
            if (base == nullptr)
                continue;
            bool found = false;
            // The walk starts at the class itself, so a class counts as derived from itself. For a
            // chain C to B to A, row C gets bits for C, B and A.
            for (const ClassRecord* r = derived; r != nullptr && !found; r = r->base)
                found = (r == base);
            // With a count of 100, base 2 and derived 5 share bit 2 + 100 * 5 = 502.
            // IsDerivedFromClassID has to compute the same index.
            gDerivationMatrix->SetBit(size_t(b) + size_t(kClassIDCount) * size_t(d), found);
        }
    }
}

void Object::RunClassInitializers()
{
    RunCallbackPass(&ClassCallbacks::initialize);
}

void Object::RunClassPostInitializers()
{
    RunCallbackPass(&ClassCallbacks::postInitialize);
}

void Object::RunClassCleanups()
{
    RunCallbackPass(&ClassCallbacks::cleanup);
    // The table goes only after the pass. Later passes find it null and do nothing, and a later
    // RegisterClassCallbacks would start a new one.
    DeleteWithLabel(gClassCallbacks, kMemPermanent);
}

const ClassRecord* Object::GetClassRecord(int classID)
{
    // The range check lets callers pass any number, including -1 from StringToClassID; an ID out
    // of range and an unregistered one both give null.
    return IsValidClassID(classID) ? gClassRecordByID[classID] : nullptr;
}

void Object::DescribeClassType(int classID, const std::type_info& type, uint8_t loadCalls)
{
    if (gClassRecords == nullptr)
        return;
    ClassRecordMap::iterator found = gClassRecords->find(classID);
    if (found == gClassRecords->end())
        return;
    ClassRecord& record = found->second;
    // The first type described under an ID keeps it: its calls stay true of its objects, and
    // objects of another type count as having every call.
    if (record.type != nullptr)
        return;
    record.type = &type;
    record.loadCalls = loadCalls;
}

uint8_t Object::GetLoadCallsOfInstance(const Object& object, int classID)
{
    const ClassRecord* record = GetClassRecord(classID);
    // Compares the object's dynamic type. A class that reuses a parent's ID is not the described
    // type, so it gets the full set of calls rather than a set that might leave out one it
    // overrides.
    if (record == nullptr || record->type == nullptr || typeid(object) != *record->type)
        return kClassAllLoadCalls;
    // The added bit tells the caller that the object's type matched the record, which the fallback
    // above does not claim.
    return uint8_t(record->loadCalls | kClassTypeOfRecord);
}

const std::string& Object::ClassIDToString(int classID)
{
    // A static string, so that the returned reference stays valid for an unknown class as well.
    static const std::string empty;
    const ClassRecord* record = GetClassRecord(classID);
    return record != nullptr ? record->className : empty;
}

int Object::StringToClassID(const char* name)
{
    if (gClassNames == nullptr || name == nullptr)
        return -1;
    ClassNameMap::const_iterator it = gClassNames->find(name);
    return it != gClassNames->end() ? it->second : -1;
}

int Object::GetSuperClassID(int classID)
{
    const ClassRecord* record = GetClassRecord(classID);
    // Answers 0 both for an unknown class and for one without a base, so the result alone cannot
    // tell these apart.
    return record != nullptr && record->base != nullptr ? record->base->classID : 0;
}

bool IsDerivedFromClassID(int derivedClassID, int baseClassID)
{
    // The matrix has size 0 until RunClassRegistration has sized it. Until then the answer is
    // false for any pair, even for a class and itself.
    if (gDerivationMatrix == nullptr || !IsValidClassID(derivedClassID) || !IsValidClassID(baseClassID) ||
        gDerivationMatrix->Size() == 0)
        return false;
    return gDerivationMatrix->Test(size_t(baseClassID) + size_t(kClassIDCount) * size_t(derivedClassID));
}

void Object::CollectDerivedClassIDs(int baseClassID, std::vector<int>& out, bool onlyConcrete)
{
    if (gClassRecords == nullptr)
        return;
    // Map order gives ascending class IDs. The base class itself is included unless it is abstract
    // and concrete classes were asked for; results are added after whatever the vector already
    // holds.
    for (ClassRecordMap::const_iterator it = gClassRecords->begin(); it != gClassRecords->end(); ++it)
    {
        if (onlyConcrete && it->second.isAbstract)
            continue;
        if (IsDerivedFromClassID(it->first, baseClassID))
            out.push_back(it->first);
    }
}

void* AllocateObjectMemory(size_t size, size_t align, MemLabelId label)
{
    return MallocAlignedWithLabel(size, align, label, kAllocateOptionNone, __FILE__, __LINE__);
}

// The mode decides both the locking and whether the object enters the map at once. With a given
// ID, only the two default modes register it; under another mode the object has its ID and cached
// class, but its map entry is left to a later call.
Object* Object::CreateObjectOfClass(int classID, int instanceID, MemLabelId label, ObjectCreationMode mode)
{
    const ClassRecord* record = GetClassRecord(classID);
    if (record == nullptr || record->factory == nullptr)
        return nullptr;
    Object* object = record->factory(label, mode);
    if (object == nullptr)
        return nullptr;

    if (instanceID != 0)
    {
        object->SetInstanceIDAndCacheClassID(instanceID);
        if (mode == kCreateObjectDefault)
            RegisterInIDMapLocked(object);
        else if (mode == kCreateObjectDefaultNoLock)
            RegisterInIDMap(object);
    }
    else if (mode == kCreateObjectDefaultNoLock)
    {
        // For callers that already hold the map lock; AssignNewInstanceID would lock it again.
        AssignNewInstanceIDNoLock(object);
    }
    else if (mode == kCreateObjectFromNonMainThread && !CurrentThreadIsMainThread())
    {
        // A deferred object made off the main thread gets its ID now and its map entry later
        // from the main thread, as any other deferred object.
        AutoLock lock(InstanceIDMapLock());
        // The shared counter is changed by more than one thread, so this step needs the lock even
        // though the map is not touched.
        gLowestInstanceID -= 2;
        object->SetInstanceIDAndCacheClassID(gLowestInstanceID);
    }
    else
    {
        // Also taken by the non-main-thread mode when it is used on the main thread, where the
        // object can be entered in the map immediately.
        AssignNewInstanceID(object);
    }
    return object;
}

// ---------------------------------------------------------------------------------------------
// Instance IDs and the map

void LockInstanceIDMap()
{
    InstanceIDMapLock().Lock();
}

void UnlockInstanceIDMap()
{
    InstanceIDMapLock().Unlock();
}

// Gives out the map itself without locking, and null before initialisation or after clean-up. Code
// that walks it has to keep to the same thread and lock rules as the functions here.
InstanceIDToObjectPtrHashMap* GetInstanceIDMap()
{
    return gInstanceIDMap;
}

Object* Object::AssignNewInstanceID(Object* object)
{
    AutoLock lock(InstanceIDMapLock());
    return AssignNewInstanceIDNoLock(object);
}

Object* Object::AssignNewInstanceIDNoLock(Object* object)
{
    // Stepping by 2 from an even start keeps run-time IDs even and negative: -12, -14, -16. The
    // caller must hold the map lock, since two threads could otherwise draw the same ID.
    gLowestInstanceID -= 2;
    object->SetInstanceIDAndCacheClassID(gLowestInstanceID);
    InsertInIDMap(object);
    return object;
}

void Object::RegisterInIDMap(Object* object)
{
    InsertInIDMap(object);
}

void Object::RegisterInIDMapLocked(Object* object)
{
    AutoLock lock(InstanceIDMapLock());
    InsertInIDMap(object);
}

bool Object::CacheClassIDAndRegisterInIDMap(Object* object)
{
    // Passing the object's own ID back refreshes the cached class ID while leaving the in-map flag
    // untouched.
    object->SetInstanceIDAndCacheClassID(object->GetInstanceID());
    return InsertInIDMap(object);
}

bool Object::RegisterInIDMapWithCachedClassID(Object* object)
{
    // Relies on the class ID already being in the flags; nothing here refreshes it.
    return InsertInIDMap(object);
}

bool Object::RegisterInIDMapWithCachedClassIDOnMainThread(Object* object)
{
    // Leaves out the thread test, so the caller has to be on the main thread already. A missing
    // map or an ID held by another object still gives false.
    return InsertInIDMapOnMainThread(object);
}

uint32_t GetInstanceIDMapRemovalCount()
{
    return gInstanceIDMapRemovals.load(std::memory_order_relaxed);
}

void Object::ReserveInstanceIDRange()
{
    AutoLock lock(InstanceIDMapLock());
    // Keeps IDs down to -10000 out of later automatic use: the next one drawn is -10002. If the
    // counter has already gone lower it is not raised, which would hand out used IDs again.
    if (gLowestInstanceID > -10000)
        gLowestInstanceID = -10000;
}

// Looks in the map without locking, which suits the main thread or a caller that holds the lock.
// Other threads use FindLoadedObjectLocked.
Object* Object::FindLoadedObject(int instanceID)
{
    return FindInMap(instanceID);
}

Object* Object::FindLoadedObjectLocked(int instanceID)
{
    AutoLock lock(InstanceIDMapLock());
    return FindInMap(instanceID);
}

Object* InstanceIDToObject(int instanceID)
{
    if (instanceID == 0)
        return nullptr;
    Object* object = FindInMap(instanceID);
    // A miss may load the object, so this can cost far more than a lookup; FindLoadedObject is the
    // variant that does not load.
    return object != nullptr ? object : LoadObjectByInstanceID(instanceID);
}

Object* LoadObjectByInstanceID(int instanceID)
{
    // Run-time IDs drawn here are negative, so a miss on one of them ends in null without asking
    // the provider.
    if (instanceID <= 0 || gPersistentObjectProvider == nullptr)
        return nullptr;
    return gPersistentObjectProvider->LoadObjectForInstanceID(instanceID);
}

Object* Object::ResolveInstanceIDThreadSafe(int instanceID)
{
    if (CurrentThreadIsMainThread())
        return InstanceIDToObject(instanceID);
    if (instanceID == 0)
        return nullptr;
    // The lock covers the lookup alone and is released before the provider is called, so a slow
    // load does not hold up other users of the map. Off the main thread the provider's LoadObject
    // is used instead of LoadObjectForInstanceID.
    Object* object = FindLoadedObjectLocked(instanceID);
    if (object == nullptr && instanceID > 0 && gPersistentObjectProvider != nullptr)
        object = gPersistentObjectProvider->LoadObject(instanceID);
    return object;
}

// Answers without loading anything: true for an object in the map, otherwise whatever the provider
// says it can load.
bool Object::IsInstanceIDAvailable(int instanceID)
{
    if (FindInMap(instanceID) != nullptr)
        return true;
    return gPersistentObjectProvider != nullptr && gPersistentObjectProvider->CanLoadInstanceID(instanceID);
}

void Object::ClearLoadedInstanceIDs(int* instanceIDs, int count)
{
    if (gInstanceIDMap == nullptr)
        return;
    // A whole file's IDs land at random buckets: their searches overlap their cache misses.
    const int kPrefetchDistance = 16;
    // With 20 IDs, the first four rounds prefetch the buckets of entries 16 to 19 and later rounds
    // prefetch nothing. The bound keeps the look-ahead inside the array. Entries already loaded
    // become 0, and the others keep their place and value.
    for (int i = 0; i < count; ++i)
    {
        if (i + kPrefetchDistance < count)
            PrefetchInstanceIDMapBucket(*gInstanceIDMap, instanceIDs[i + kPrefetchDistance]);
        if (gInstanceIDMap->find(instanceIDs[i]) != gInstanceIDMap->end())
            instanceIDs[i] = 0;
    }
}

namespace
{
    // Calls visit(instance ID, object) for every live object of the class or a derived one;
    // answers how many there were.
    template<class Visit>
    int VisitDerivedObjects(int classID, Visit visit)
    {
        if (gInstanceIDMap == nullptr)
            return 0;
        int count = 0;
        // The visitor runs in the middle of the iteration, so it must not add or remove map
        // entries.
        for (InstanceIDToObjectPtrHashMap::const_iterator it = gInstanceIDMap->begin(); it != gInstanceIDMap->end(); ++it)
        {
            if (it->second == nullptr || !IsDerivedFromClassID(it->second->GetClassID(), classID))
                continue;
            visit(it->first, it->second);
            ++count;
        }
        return count;
    }
}

int Object::FindAllDerivedObjects(int classID, std::vector<int>* out, bool sorted)
{
    // A null vector turns the search into a plain count.
    const int count = VisitDerivedObjects(classID, [out](int id, Object*) {
        if (out != nullptr)
            out->push_back(id);
    });
    // Matches are appended, and the sort covers the whole vector, including what was in it before
    // the call.
    if (out != nullptr && sorted && count > 0)
        std::sort(out->begin(), out->end());
    return count;
}

int Object::FindObjectsOfType(int classID, std::vector<Object*>* out, bool sorted)
{
    const int count = VisitDerivedObjects(classID, [out](int, Object* object) {
        if (out != nullptr)
            out->push_back(object);
    });
    // Hash order is arbitrary, so sorting by instance ID gives callers a repeatable order.
    if (out != nullptr && sorted && count > 0)
        std::sort(out->begin(), out->end(),
                  [](const Object* a, const Object* b) { return a->GetInstanceID() < b->GetInstanceID(); });
    return count;
}

// ---------------------------------------------------------------------------------------------
// Destruction

void Object::DestroyObject(Object* object)
{
    if (object == nullptr)
        return;
    // Detaching comes first because it needs the instance ID, which PreDestroyCleanup sets to 0.
    if (object->IsPersistent())
    {
        if (gPersistentObjectProvider != nullptr)
            gPersistentObjectProvider->DetachObjectFromFile(object->GetInstanceID(), true);
        object->SetIsPersistent(false);
    }
    DestroyLocked(object);
}

void Object::DestroyLocked(Object* object)
{
    if (object == nullptr)
        return;
    // Held across the event, the map removal and the destructor, so another thread's locked lookup
    // cannot find a half-destroyed object.
    AutoLock lock(InstanceIDMapLock());
    DeleteObjectInternal(object);
}

void Object::DeleteObjectInternal(Object* object)
{
    PreDestroyCleanup(object);
    DestructAndFree(object);
}

void Object::PreDestroyCleanup(Object* object)
{
    if (object->m_EventList != nullptr)
    {
        // Runs while the object is still whole: its ID is set and its map entry is in place, so a
        // callback can still identify it. The records are freed only after the pass, which reads
        // each one's next link after its call.
        object->InvokeEvent(kWillDestroyEvent);
        FreeEventList(object->m_EventList);
        object->m_EventList = nullptr;
    }
    // An object without an ID has no entry to remove.
    if (object->m_InstanceID != 0)
        EraseFromIDMap(object);
    object->m_InstanceID = 0;
}

void Object::DestructAndFree(Object* object)
{
    // The label is stored in the object's own flags, so it has to be read before the destructor
    // ends the object's life; freeing needs it afterwards.
    const MemLabelId label = object->GetMemoryLabel();
    object->~Object();
    FreeWithLabel(object, label);
}

void UnloadObjectByInstanceID(int instanceID)
{
    // Detaches even when the object is not loaded, and passes false where DestroyObject passes
    // true. The persistent flag is not cleared, since the object is destroyed straight after if it
    // is found.
    if (gPersistentObjectProvider != nullptr)
        gPersistentObjectProvider->DetachObjectFromFile(instanceID, false);
    Object* object = Object::FindLoadedObject(instanceID);
    if (object != nullptr)
        Object::DestroyLocked(object);
}

void SetImmediateDestroyForbidden(bool forbidden)
{
    gImmediateDestroyForbidden = forbidden;
}

bool IsImmediateDestroyForbidden()
{
    // The destroy functions here do not consult this flag, so a caller that has to respect it asks
    // first.
    return gImmediateDestroyForbidden;
}

void SetPersistentObjectProvider(PersistentObjectProvider* provider)
{
    // Keeps the bare pointer and does not take ownership: the provider must outlive its use here,
    // or be replaced with null first. With null, lookups still work for loaded objects and nothing
    // else gets loaded.
    gPersistentObjectProvider = provider;
}

PersistentObjectProvider* GetPersistentObjectProvider()
{
    return gPersistentObjectProvider;
}

// ---------------------------------------------------------------------------------------------
// Start-up and clean-up

void InitializeObjectModel()
{
    // Each container is made only if it is missing, so a repeated call keeps existing contents and
    // fills in just what is absent. The class containers need to exist before
    // RunClassRegistration, because RegisterClass refuses to work without them.
    if (gClassRecords == nullptr)
        gClassRecords = NewWithLabel<ClassRecordMap>(kMemPermanent);
    if (gClassNames == nullptr)
        gClassNames = NewWithLabel<ClassNameMap>(kMemPermanent);
    if (gRegisteredClasses == nullptr)
        gRegisteredClasses = NewWithLabel<DynamicBitset>(kMemPermanent, kMemPermanent);
    if (gDerivationMatrix == nullptr)
        gDerivationMatrix = NewWithLabel<DynamicBitset>(kMemPermanent, kMemPermanent);
    if (gInstanceIDMap == nullptr)
    {
        AutoLock lock(InstanceIDMapLock());
        // Created and configured under the lock, so a thread doing a locked lookup sees either no
        // map or one that is ready.
        gInstanceIDMap = NewWithLabel<InstanceIDToObjectPtrHashMap>(kMemBaseObject, size_t(kInstanceIDMapConstructionSize));
        if (gInstanceIDMap != nullptr)
            ConfigureInstanceIDMap(*gInstanceIDMap);
    }
}

void CleanupObjectModel()
{
    {
        AutoLock lock(InstanceIDMapLock());
        // Objects can outlive the map. Their in-map flags are cleared while the entries can still
        // be walked, or they would go on claiming an entry that is gone.
        if (gInstanceIDMap != nullptr)
            for (InstanceIDToObjectPtrHashMap::iterator it = gInstanceIDMap->begin(); it != gInstanceIDMap->end(); ++it)
                if (it->second != nullptr)
                    ObjectIDMapBit::Set(*it->second, false);
        DeleteWithLabel(gInstanceIDMap, kMemBaseObject);
        // Counts as one removal however many entries there were, so a comparison with an earlier
        // count shows a change.
        gInstanceIDMapRemovals.fetch_add(1, std::memory_order_relaxed);
    }
    // The names go before the records, because the keys point into the records' strings.
    DeleteWithLabel(gClassNames, kMemPermanent);
    // Cleared before the records are freed, so GetClassRecord answers null instead of a pointer to
    // freed memory.
    std::fill(std::begin(gClassRecordByID), std::end(gClassRecordByID), nullptr);
    DeleteWithLabel(gClassRecords, kMemPermanent);
    DeleteWithLabel(gRegisteredClasses, kMemPermanent);
    DeleteWithLabel(gDerivationMatrix, kMemPermanent);
}

// ---------------------------------------------------------------------------------------------

IMPLEMENT_CLASS(EditorExtension)
