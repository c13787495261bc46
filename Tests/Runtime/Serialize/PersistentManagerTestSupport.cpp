/*
 * Gives the persistent-manager tests their stored classes, a log of wake calls, a writer of
 * serialized files and a fixture. A test fills a TestFileWriter, writes it under the temporary
 * base folder and lets the manager load it; each woken test object then lands in AwakeLog. The
 * log, the hooks and the class registry are process-wide, so SetUp and TearDown both reset the log
 * and hooks, while class registration runs once.
 */
#include "Tests/Runtime/Serialize/PersistentManagerTestSupport.h"

#include <algorithm>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Serialize/SerializedFileFormat.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Threads/ThreadId.h"
#include "Runtime/Utilities/File.h"

// ---------------------------------------------------------------------------------------------
// Awake log

std::vector<AwakeRecord>& AwakeLog::Records()
{
    static std::vector<AwakeRecord> records;
    return records;
}

std::vector<int> AwakeLog::InstanceIDs()
{
    std::vector<int> ids;
    for (const AwakeRecord& r : Records())
        ids.push_back(r.instanceID);
    return ids;
}

std::function<void(Object&)>& AwakeLog::Hook()
{
    static std::function<void(Object&)> hook;
    return hook;
}

// Also drops the hooks, so a test that resets in mid-run must set them again. Hooks may capture
// locals of a test and must not outlive it.
void AwakeLog::Reset()
{
    Records().clear();
    Hook() = nullptr;
    PersistentTestThing::s_ThreadedHook = nullptr;
    PersistentTestThing::s_ReadHook = nullptr;
}

void AwakeLog::Record(Object& object, AwakeFromLoadMode mode)
{
    // Recorded before the hook runs, so a hook finds its own object as the last record.
    Records().push_back(AwakeRecord{object.GetInstanceID(), int(mode)});
    if (Hook())
        Hook()(object);
}

// ---------------------------------------------------------------------------------------------
// Test classes

IMPLEMENT_CLASS(PersistentTestThing)
IMPLEMENT_OBJECT_SERIALIZE(PersistentTestThing)
IMPLEMENT_CLASS(PersistentTestManager)
IMPLEMENT_OBJECT_SERIALIZE(PersistentTestManager)

std::atomic<int> PersistentTestThing::s_Constructed{0};
std::function<void(PersistentTestThing&)> PersistentTestThing::s_ThreadedHook;
std::function<void(PersistentTestThing&)> PersistentTestThing::s_ReadHook;

PersistentTestThing::PersistentTestThing(MemLabelId label)
    : EditorExtension(label), m_Value(0), m_ThreadedHookRan(false), m_RegisteredDuringThreadedHook(false)
{
    // Reset leaves this counter alone: compare it with an earlier reading, not with zero.
    ++s_Constructed;
}

template<class TransferFunction>
void PersistentTestThing::Transfer(TransferFunction& transfer)
{
    // The order here is the stored layout, 20 bytes: the value, then a (file ID, path ID) pair for
    // each reference. ThingData must keep the same order.
    Super::Transfer(transfer);
    TRANSFER(m_Value);
    // At this point m_Value is new, but both references still hold what they had before the read.
    if (transfer.IsReading() && s_ReadHook)
        s_ReadHook(*this);
    transfer.Transfer(m_Strong, "m_Strong", kStrongPPtrMask);
    TRANSFER(m_Weak);
}

void PersistentTestThing::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    AwakeLog::Record(*this, mode);
}

void PersistentTestThing::AwakeAfterLoadThreaded()
{
    // These fields are set before the hook, so the hook can read them.
    m_ThreadedHookRan = true;
    m_ThreadedHookThread = std::this_thread::get_id();
    m_RegisteredDuringThreadedHook = Object::FindLoadedObjectLocked(GetInstanceID()) != nullptr;
    if (s_ThreadedHook)
        s_ThreadedHook(*this);
}

template<class TransferFunction>
void PersistentTestManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

void PersistentTestManager::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    AwakeLog::Record(*this, mode);
}

AwakeProbe* AwakeProbe::Create(int classID)
{
    void* memory = AllocateObjectMemory(sizeof(AwakeProbe), alignof(AwakeProbe), kMemBaseObject);
    AwakeProbe* probe = new (memory) AwakeProbe(classID);
    // Run-time IDs are negative, so DestroyStoredObjects passes probes over and a test destroys
    // its own.
    Object::AssignNewInstanceID(probe);
    return probe;
}

void EnsurePersistentTestClasses()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // Straight into the registry, not through the callback table: suites that run the
    // engine's class list later find these records and add nothing twice.
    Object::RegisterClass();
    // Base classes come before the classes derived from them; keep that order when adding one.
    EditorExtension::RegisterClass();
    Vireo::GameObject::RegisterClass();
    Vireo::Component::RegisterClass();
    Behaviour::RegisterClass();
    Transform::RegisterClass();
    NamedObject::RegisterClass();
    GameManager::RegisterClass();
    GlobalGameManager::RegisterClass();
    // Entered by hand, with size 0 and a null pointer, for classes without a native type here. The
    // last argument marks a class abstract: true for Texture, which the availability test relies
    // on.
    Object::RegisterClass(ClassID_Rigidbody, ClassID_Component, "Rigidbody", 0, nullptr, false);
    Object::RegisterClass(ClassID_MonoBehaviour, ClassID_Behaviour, "MonoBehaviour", 0, nullptr, false);
    Object::RegisterClass(ClassID_Texture, ClassID_NamedObject, "Texture", 0, nullptr, true);
    Object::RegisterClass(ClassID_Texture2D, ClassID_Texture, "Texture2D", 0, nullptr, false);
    Object::RegisterClass(ClassID_TerrainData, ClassID_NamedObject, "TerrainData", 0, nullptr, false);
    PersistentTestThing::RegisterClass();
    PersistentTestManager::RegisterClass();
    Object::RegisterClass(ClassID_AwakeProbe, ClassID_Object, "AwakeProbe", uint32_t(sizeof(AwakeProbe)), nullptr, false);
    // Comes last so that the derivation matrix covers all the classes above.
    Object::RunClassRegistration();
}

// ---------------------------------------------------------------------------------------------
// Test file writer

namespace
{
    // Stored form of a PersistentTestThing with its references as raw pairs, so a file can be
    // written without live objects or an active name space.
    struct ThingData
    {
        SInt32 value;
        LocalIdentifier strong;
        LocalIdentifier weak;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TRANSFER(value);
            transfer.Transfer(strong.fileID, "m_FileID");
            transfer.Transfer(strong.pathID, "m_PathID");
            transfer.Transfer(weak.fileID, "m_FileID");
            transfer.Transfer(weak.pathID, "m_PathID");
        }
    };

    void AppendBytes(std::vector<UInt8>& out, const void* data, size_t size)
    {
        const UInt8* bytes = static_cast<const UInt8*>(data);
        out.insert(out.end(), bytes, bytes + size);
    }
    // Copies the bytes as the host holds them, so the result is little-endian on a little-endian
    // host, as the file's byte-order mark says.
    void AppendLE32(std::vector<UInt8>& out, UInt32 value) { AppendBytes(out, &value, 4); }
    void AppendLE16(std::vector<UInt8>& out, UInt16 value) { AppendBytes(out, &value, 2); }
    // The extra byte is the closing zero: "ab" takes three bytes.
    void AppendString(std::vector<UInt8>& out, const std::string& s) { AppendBytes(out, s.c_str(), s.size() + 1); }
    void AppendBE32(std::vector<UInt8>& out, UInt32 value)
    {
        // Shifting makes the result independent of the host: 0x01020304 gives 01 02 03 04.
        for (int i = 0; i < 4; ++i)
            out.push_back(UInt8(value >> (24 - 8 * i)));
    }
}

void TestFileWriter::AddExternal(const std::string& pathName)
{
    // References count from 1 in the order added; file ID 0 means the file itself.
    m_Externals.push_back(pathName);
}

void TestFileWriter::AddThing(SInt32 localID, SInt32 value, LocalIdentifier strong, LocalIdentifier weak)
{
    ThingData thing{value, strong, weak};
    dynamic_array<UInt8> bytes = WriteToBytes(thing, kReadWriteFromSerializedFile | kSerializedFileData);
    AddRaw(localID, ClassID_PersistentTestThing, ToVector(bytes));
}

void TestFileWriter::AddManager(SInt32 localID)
{
    // PersistentTestManager transfers nothing of its own, so its entry has no data.
    AddRaw(localID, ClassID_PersistentTestManager, std::vector<UInt8>());
}

void TestFileWriter::AddRaw(SInt32 localID, int classID, const std::vector<UInt8>& data, bool destroyed)
{
    m_Objects.push_back(Entry{localID, classID, data, destroyed});
}

bool TestFileWriter::Write(const std::string& path) const
{
    // Sorts a copy, since Write is const; objects may be added in any order and are listed by
    // ascending local ID.
    std::vector<Entry> objects = m_Objects;
    std::sort(objects.begin(), objects.end(), [](const Entry& a, const Entry& b) { return a.localID < b.localID; });

    std::vector<UInt8> data;
    std::vector<UInt32> starts;
    for (const Entry& e : objects)
    {
        // Each object starts on a multiple of 8: after a 20-byte thing at 0, the next starts at
        // 24. The stored size leaves the padding out.
        while (data.size() % 8 != 0)
            data.push_back(0);
        starts.push_back(UInt32(data.size()));
        data.insert(data.end(), e.data.begin(), e.data.end());
    }

    std::vector<UInt8> metadata;
    AppendString(metadata, kVireoReleaseVersionString);
    AppendLE32(metadata, kSerializedFileTargetPlatform);
    AppendLE32(metadata, 0);
    AppendLE32(metadata, 0);
    AppendLE32(metadata, UInt32(objects.size()));
    for (size_t i = 0; i < objects.size(); ++i)
    {
        AppendLE32(metadata, UInt32(objects[i].localID));
        AppendLE32(metadata, starts[i]);
        AppendLE32(metadata, UInt32(objects[i].data.size()));
        AppendLE32(metadata, UInt32(objects[i].classID));
        AppendLE16(metadata, UInt16(objects[i].classID));
        AppendLE16(metadata, objects[i].destroyed ? 1 : 0);
    }
    AppendLE32(metadata, UInt32(m_Externals.size()));
    for (const std::string& external : m_Externals)
    {
        AppendString(metadata, "");
        for (int i = 0; i < 4; ++i)
            AppendLE32(metadata, 0);
        AppendLE32(metadata, 0);
        AppendString(metadata, external);
    }
    AppendString(metadata, "");

    UInt32 dataOffset = UInt32(kSerializedFileHeaderSize + metadata.size());
    // Rounds up to a multiple of 16, so 101 becomes 112.
    dataOffset = (dataOffset + 15) & ~15u;
    std::vector<UInt8> file;
    // The four header words are big-endian whatever the byte order of the rest, as the byte-order
    // mark comes after them.
    AppendBE32(file, UInt32(metadata.size()));
    AppendBE32(file, UInt32(dataOffset + data.size()));
    AppendBE32(file, kCurrentSerializedFileFormat);
    AppendBE32(file, dataOffset);
    file.push_back(kSerializedFileLittleEndian);
    file.insert(file.end(), 3, 0);
    file.insert(file.end(), metadata.begin(), metadata.end());
    // Fills the gap up to the rounded offset, so the starts counted from dataOffset hold.
    file.resize(dataOffset, 0);
    file.insert(file.end(), data.begin(), data.end());
    return WriteBytesToFile(file.data(), file.size(), path);
}

// ---------------------------------------------------------------------------------------------
// Fixture

void PersistentManagerTestBase::SetUp()
{
    EnsurePersistentTestClasses();
    AwakeLog::Reset();
    // Saved before it is replaced, for TearDown to restore.
    m_PreviousBaseFolder = GetBaseFolder();
    SetBaseFolder(m_Folder.File(""));
    InitPathNamePersistentManager();
}

void PersistentManagerTestBase::DestroyStoredObjects()
{
    // IDs are gathered first, so destroying objects does not disturb the search.
    std::vector<int> ids;
    Object::FindAllDerivedObjects(ClassID_Object, &ids, true);
    for (int id : ids)
        if (id > 0)
            Object::DestroyObject(Object::FindLoadedObject(id));
}

void PersistentManagerTestBase::TearDown()
{
    // Hooks go first, so none runs while objects are destroyed below.
    AwakeLog::Reset();
    PersistentManager::SetIntegrationClock(nullptr);
    PersistentManager::SetIntegrationWaitSleep(nullptr);
    // Objects still waiting for integration are released with the manager.
    DestroyStoredObjects();
    // Follows the destruction of stored objects, because destroying one still reaches the manager,
    // which marks it in its open file and forgets its ID.
    ReleasePersistentManager();
    SetBaseFolder(m_PreviousBaseFolder);
}
