#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Memory/MemLabel.h"

// The root of every engine object and the class registry beside it.
//
// An object is found by its instance ID (InstanceID map), type-tested through its cached
// class ID and the derivation matrix (one bit test, no virtual call), serialized through the
// four transfer entry points and destroyed without knowing its class.

class Object;
class BinaryWriteTransfer;
class BinaryReadTransfer;
class PPtrRemapTransfer;
class TypeTreeTransfer;
struct EventEntry;
struct ScriptingObject;

// How CreateObjectOfClass enters a new object into the instance-ID map.
enum ObjectCreationMode
{
    // Register now, taking the map lock.
    kCreateObjectDefault = 0,
    // Give the object its ID and cached class ID but leave the map alone: objects produced on
    // the loading thread are entered later by the main thread.
    kCreateObjectFromNonMainThread = 1,
    // Register now without the lock; the caller holds it.
    kCreateObjectDefaultNoLock = 2
};

// The mode word of AwakeAfterLoad. The persistent manager adds load modes of its own.
enum AwakeFromLoadMode
{
    kDefaultAwakeFromLoad = 0,
    // AwakeAfterLoadThreaded already ran on the loading thread.
    kDidLoadThreaded = 2,
    kInstantiateOrCreateFromCodeAwakeFromLoad = 4,
    kActivateAwakeFromLoad = 8
};

enum HideFlags
{
    kHideInHierarchy = 1,
    kHideInInspector = 2,
    // Level unloading keeps objects with this flag.
    kDontSave = 4,
    kNotEditable = 8,
    kHideAndDontSave = 13
};

// Kinds passed to event listeners.
enum ObjectEventKind
{
    kBecameVisibleEvent = 0,
    kBecameInvisibleEvent = 1,
    kWillDestroyEvent = 2
};

typedef void ObjectEventCallback(void* userData, Object* sender, int eventKind);
typedef Object* ObjectFactoryFunction(MemLabelId label, ObjectCreationMode mode);
typedef void ClassCallback();

// Which of the load calls a class has its own form of (Object's do nothing), as bits.
enum ClassLoadCalls
{
    kClassRepairsOnLoad = 1 << 0,  // CheckConsistency
    kClassWakesOnLoad = 1 << 1,    // AwakeAfterLoad
    kClassAllLoadCalls = kClassRepairsOnLoad | kClassWakesOnLoad,
    // Not a call: the object is of exactly the type its class record describes, so the class
    // ID it cached when made is its type's own.
    kClassTypeOfRecord = 1 << 2
};

struct ClassRecord
{
    // Null for Object and for a class whose base was not registered when it registered.
    ClassRecord* base;
    // Null for Object; an abstract class's factory produces nothing.
    ObjectFactoryFunction* factory;
    int classID;
    std::string className;
    uint32_t size;
    bool isAbstract;
    // The C++ type the factory makes and the load calls it has, from IMPLEMENT_CLASS; a
    // class registered otherwise has no type and counts as having every call.
    const std::type_info* type;
    uint8_t loadCalls;
};

// One entry of the class callback table, indexed by class ID.
struct ClassCallbacks
{
    ClassCallback* registerClass;
    ClassCallback* initialize;
    ClassCallback* postInitialize;
    ClassCallback* cleanup;
};

// What the object model needs of the persistent manager, which installs itself here. Without
// one, nothing loads on demand and no object belongs to a file.
class PersistentObjectProvider
{
public:
    // Main thread: the object when already loaded or pending, else read from its file; null
    // when the ID belongs to no loaded file.
    virtual Object* LoadObjectForInstanceID(int instanceID) = 0;
    // Any other thread: loads the object on the calling thread.
    virtual Object* LoadObject(int instanceID) = 0;
    virtual bool CanLoadInstanceID(int instanceID) = 0;
    // Forgets the ID; with dropFromFile also drops the object's entry from its loaded file.
    // Clears the persistent bit of a loaded object.
    virtual void DetachObjectFromFile(int instanceID, bool dropFromFile) = 0;
protected:
    ~PersistentObjectProvider() {}
};
void SetPersistentObjectProvider(PersistentObjectProvider* provider);
PersistentObjectProvider* GetPersistentObjectProvider();


class Object
{
public:
    typedef Object ThisType;
    static constexpr bool kIsAbstract = true;

    // Flags word layout.
    enum
    {
        kMemLabelBits = 0x3FFF,
        // The instance-ID map's entry for this object's ID is this object.
        kInIDMapBit = 1 << 14,
        kHideFlagsShift = 15,
        kHideFlagsMask = 0xF << kHideFlagsShift,
        kPersistentBit = 1 << 19,
        kClassIDShift = 20
    };

    explicit Object(MemLabelId label);
    virtual ~Object();

    // The virtual operations every engine class begins with, in this order.
    virtual bool ReleaseDeviceResources();
    virtual void AwakeAfterLoad(AwakeFromLoadMode mode);
    virtual void AwakeAfterLoadThreaded();
    virtual void CheckConsistency();
    virtual void Reset();
    virtual void ResetAfterCreate();
    virtual const char* GetName() const;
    virtual void SetName(const char* name);
    virtual bool GetSpecialClassFlag() const;
    virtual void SetHideFlags(int flags);
    virtual uint32_t GetOwnedMemoryBytes() const;
    virtual int GetClassIDOfInstance() const;
    virtual bool HasInstanceTypeTree() const;
    virtual void TransferWrite(BinaryWriteTransfer& transfer);
    virtual void TransferRead(BinaryReadTransfer& transfer);
    virtual void TransferRemapPPtrs(PPtrRemapTransfer& transfer);
    // Opens the root "Base" of the class's type, describes the fields, closes it.
    virtual void TransferTypeTree(TypeTreeTransfer& transfer);

    // Object serializes no field; derived Transfer functions call Super::Transfer first.
    template<class TransferFunction> void Transfer(TransferFunction&) {}

    static int GetClassIDStatic() { return ClassID_Object; }
    static const char* GetClassStringStatic() { return "Object"; }
    static void RegisterClass();

    int GetInstanceID() const { return m_InstanceID; }
    // The class ID cached when the instance ID was assigned or set.
    int GetClassID() const { return int(m_ObjectFlags >> kClassIDShift); }
    const char* GetClassName() const;
    MemLabelId GetMemoryLabel() const { return MemLabelId(m_ObjectFlags & kMemLabelBits); }
    int GetHideFlags() const { return int((m_ObjectFlags & kHideFlagsMask) >> kHideFlagsShift); }
    bool IsPersistent() const { return (m_ObjectFlags & kPersistentBit) != 0; }
    // FindLoadedObject(GetInstanceID()) == this, kept by the map's own insertions and
    // removals: main thread only, like the unlocked look-up.
    bool IsRegisteredInIDMap() const { return (m_ObjectFlags & kInIDMapBit) != 0; }
    void SetIsPersistent(bool persistent);

    bool IsDerivedFrom(int classID) const;
    template<class T> bool IsDerivedFrom() const { return IsDerivedFrom(T::GetClassIDStatic()); }

    // Event listeners: newest first.
    void AddEvent(ObjectEventCallback* callback, void* userData);
    void RemoveEvent(ObjectEventCallback* callback, void* userData);
    void InvokeEvent(int eventKind);
    bool HasEvent(ObjectEventCallback* callback, const void* userData) const;
    EventEntry* GetEventList() const { return m_EventList; }

    void SetManagedObject(ScriptingObject* object);
    ScriptingObject* GetManagedObject() const { return m_ManagedObject; }
    uint32_t GetManagedHandle() const { return m_ManagedHandle; }

    // Class registry.
    static void RegisterClass(int classID, int baseClassID, const std::string& name, uint32_t size,
                              ObjectFactoryFunction* factory, bool isAbstract);
    static void RunClassRegistration();
    static void RunClassInitializers();
    static void RunClassPostInitializers();
    static void RunClassCleanups();
    static const ClassRecord* GetClassRecord(int classID);
    // Records what IMPLEMENT_CLASS knows of a registered class's C++ type.
    static void DescribeClassType(int classID, const std::type_info& type, uint8_t loadCalls);
    // The load calls of an object of the class with this ID: the class's own and
    // kClassTypeOfRecord when the object is of exactly the type its record describes,
    // otherwise all calls (a type the registry does not know may add any).
    static uint8_t GetLoadCallsOfInstance(const Object& object, int classID);
    // The load calls T has a form of its own of, found at compile time: a member pointer
    // names the class that declares the function.
    template<class T>
    static constexpr uint8_t LoadCallsOfType()
    {
        return (std::is_same<decltype(&T::CheckConsistency), void (Object::*)()>::value ? 0 : kClassRepairsOnLoad) |
               (std::is_same<decltype(&T::AwakeAfterLoad), void (Object::*)(AwakeFromLoadMode)>::value ? 0 : kClassWakesOnLoad);
    }
    // The empty string for an unregistered ID.
    static const std::string& ClassIDToString(int classID);
    // -1 for an unknown name; names are case-sensitive.
    static int StringToClassID(const char* name);
    static int StringToClassID(const std::string& name) { return StringToClassID(name.c_str()); }
    // 0 when the class has no base or is not registered.
    static int GetSuperClassID(int classID);
    // Appends, ascending, every registered class ID that is or derives from baseClassID.
    static void CollectDerivedClassIDs(int baseClassID, std::vector<int>& out, bool onlyConcrete);
    // instanceID 0 assigns a new run-time ID. The object is constructed, not awakened.
    static Object* CreateObjectOfClass(int classID, int instanceID, MemLabelId label, ObjectCreationMode mode);

    // Instance IDs and the instance-ID map.
    static Object* AssignNewInstanceID(Object* object);
    static Object* AssignNewInstanceIDNoLock(Object* object);
    static void RegisterInIDMap(Object* object);
    static void RegisterInIDMapLocked(Object* object);
    // True when the map now holds this object under its ID (not another one entered first).
    static bool CacheClassIDAndRegisterInIDMap(Object* object);
    // The same for an object whose cached class ID is already its type's own
    // (kClassTypeOfRecord): the refresh would change nothing.
    static bool RegisterInIDMapWithCachedClassID(Object* object);
    // The same, for a caller that has made sure it runs on the main thread.
    static bool RegisterInIDMapWithCachedClassIDOnMainThread(Object* object);
    static void ReserveInstanceIDRange();
    static Object* FindLoadedObject(int instanceID);
    static Object* FindLoadedObjectLocked(int instanceID);
    static Object* ResolveInstanceIDThreadSafe(int instanceID);
    static bool IsInstanceIDAvailable(int instanceID);
    static void ClearLoadedInstanceIDs(int* instanceIDs, int count);
    static int FindAllDerivedObjects(int classID, std::vector<int>* out, bool sorted);
    static int FindObjectsOfType(int classID, std::vector<Object*>* out, bool sorted);

    // Destruction.
    static void DestroyObject(Object* object);
    static void DestroyLocked(Object* object);
    static void DeleteObjectInternal(Object* object);
    static void PreDestroyCleanup(Object* object);
    static void DestructAndFree(Object* object);

    // Stores the instance ID and caches GetClassIDOfInstance(); does not touch the map.
    void SetInstanceIDAndCacheClassID(int instanceID);

protected:
    void SetHideFlagsBits(int flags);

private:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    friend struct ObjectIDMapBit;
    int m_InstanceID;
    uint32_t m_ObjectFlags;
    EventEntry* m_EventList;
    uint32_t m_ManagedHandle;
    ScriptingObject* m_ManagedObject;
};

// Fills the class's entry of the callback table, growing it as needed; answers the entry.
ClassCallbacks* RegisterClassCallbacks(int classID, ClassCallback* registerClass, ClassCallback* initialize,
                                       ClassCallback* postInitialize, ClassCallback* cleanup);
// Bit (base + kClassIDCount * derived) of the derivation matrix.
bool IsDerivedFromClassID(int derivedClassID, int baseClassID);
// Every library's classes, then the class list (Runtime/PlayerLoop/RegisterAllClasses.h).
void RegisterAllClasses();

// Null for IDs of 0 or less; otherwise asks the persistent manager.
Object* LoadObjectByInstanceID(int instanceID);
void UnloadObjectByInstanceID(int instanceID);
// The resolution behind PPtr: the map entry, else the persistent manager.
Object* InstanceIDToObject(int instanceID);

void LockInstanceIDMap();
void UnlockInstanceIDMap();
// Counts the entries ever taken out of the instance-ID map. While it stands still, every
// object found in the map under an ID is still found there.
uint32_t GetInstanceIDMapRemovalCount();

void SetImmediateDestroyForbidden(bool forbidden);
bool IsImmediateDestroyForbidden();

// The object model's runtime initialisation pair, registered by this module: class maps,
// derivation matrix and the instance-ID map.
void InitializeObjectModel();
void CleanupObjectModel();

template<class T, bool Abstract>
struct ObjectProducer
{
    static Object* Produce(MemLabelId label, ObjectCreationMode);
};
template<class T>
struct ObjectProducer<T, true>
{
    static Object* Produce(MemLabelId, ObjectCreationMode) { return nullptr; }
};
void* AllocateObjectMemory(size_t size, size_t align, MemLabelId label);
template<class T, bool Abstract>
Object* ObjectProducer<T, Abstract>::Produce(MemLabelId label, ObjectCreationMode)
{
    void* memory = AllocateObjectMemory(sizeof(T), alignof(T), label);
    return memory ? new (memory) T(label) : nullptr;
}

// Class declaration, inside the class body:
//     class Camera : public Behaviour
//     {
//         REGISTER_DERIVED_CLASS(Camera, Behaviour)
//         DECLARE_OBJECT_SERIALIZE()
//     public:
//         explicit Camera(MemLabelId label);
//     ...
// and in the .cpp, after including the transfer headers (the transfer's own header for each
// of BinaryWriteTransfer, BinaryReadTransfer, PPtrRemapTransfer and TypeTreeTransfer):
//     IMPLEMENT_CLASS(Camera)
//     IMPLEMENT_OBJECT_SERIALIZE(Camera)
//     template<class TransferFunction> void Camera::Transfer(TransferFunction& transfer)
//     { Super::Transfer(transfer); ... }
// Construction is through the factory: the class's constructor takes the memory label.
#define VIREO_DECLARE_CLASS_COMMON(ClassName, BaseName, Abstract)                               \
public:                                                                                         \
    typedef BaseName Super;                                                                     \
    typedef ClassName ThisType;                                                                 \
    static constexpr bool kIsAbstract = Abstract;                                               \
    static int GetClassIDStatic() { return ClassID_##ClassName; }                               \
    static const char* GetClassStringStatic() { return #ClassName; }                            \
    static void RegisterClass();                                                                \
    static Object* Produce(MemLabelId label, ObjectCreationMode mode);                          \
    int GetClassIDOfInstance() const override { return ClassID_##ClassName; }                   \
private:

#define REGISTER_DERIVED_CLASS(ClassName, BaseName) VIREO_DECLARE_CLASS_COMMON(ClassName, BaseName, false)
#define REGISTER_DERIVED_ABSTRACT_CLASS(ClassName, BaseName) VIREO_DECLARE_CLASS_COMMON(ClassName, BaseName, true)

// The register function registers a missing base first, so the base is always found.
#define IMPLEMENT_CLASS(ClassName)                                                              \
    void ClassName::RegisterClass()                                                             \
    {                                                                                           \
        if (Object::GetClassRecord(Super::GetClassIDStatic()) == nullptr)                       \
            Super::RegisterClass();                                                             \
        Object::RegisterClass(ClassID_##ClassName, Super::GetClassIDStatic(), #ClassName,       \
                              uint32_t(sizeof(ClassName)), &ClassName::Produce, kIsAbstract);   \
        Object::DescribeClassType(ClassID_##ClassName, typeid(ClassName),                       \
                                  Object::LoadCallsOfType<ClassName>());                        \
    }                                                                                           \
    Object* ClassName::Produce(MemLabelId label, ObjectCreationMode mode)                       \
    {                                                                                           \
        return ObjectProducer<ClassName, ClassName::kIsAbstract>::Produce(label, mode);         \
    }

// The four transfer entry points, forwarding to the class's templated Transfer.
#define DECLARE_OBJECT_SERIALIZE()                                                              \
public:                                                                                         \
    template<class TransferFunction> void Transfer(TransferFunction& transfer);                 \
    void TransferWrite(BinaryWriteTransfer& transfer) override;                                 \
    void TransferRead(BinaryReadTransfer& transfer) override;                                   \
    void TransferRemapPPtrs(PPtrRemapTransfer& transfer) override;                              \
    void TransferTypeTree(TypeTreeTransfer& transfer) override;                                 \
private:

#define IMPLEMENT_OBJECT_SERIALIZE(ClassName)                                                   \
    void ClassName::TransferWrite(BinaryWriteTransfer& transfer) { Transfer(transfer); }        \
    void ClassName::TransferRead(BinaryReadTransfer& transfer) { Transfer(transfer); }          \
    void ClassName::TransferRemapPPtrs(PPtrRemapTransfer& transfer) { Transfer(transfer); }     \
    void ClassName::TransferTypeTree(TypeTreeTransfer& transfer)                                \
    {                                                                                           \
        transfer.BeginField("Base", ClassName::GetClassStringStatic(), this, 0);                \
        Transfer(transfer);                                                                     \
        transfer.EndField();                                                                    \
    }

// Base of GameObject, Component and NamedObject.
class EditorExtension : public Object
{
    REGISTER_DERIVED_CLASS(EditorExtension, Object)
public:
    explicit EditorExtension(MemLabelId label) : Object(label) {}
    // Always false in this system; activation still asks.
    virtual bool IsPrefabAsset() const { return false; }
};
