#pragma once

#include <gtest/gtest.h>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferFunctions/TransferBase.h"
#include "Tests/Runtime/Serialize/SerializeTestSupport.h"

// Classes of the persistent-manager tests, under class IDs the engine does not use.
enum
{
    ClassID_PersistentTestThing = 216,
    ClassID_PersistentTestManager = 217,
    ClassID_AwakeProbe = 218
};

// One woken object, in wake order.
struct AwakeRecord
{
    int instanceID;
    int mode;
};

// Every AwakeAfterLoad of the test classes, and a hook that runs inside each (main thread).
struct AwakeLog
{
    static std::vector<AwakeRecord>& Records();
    static std::vector<int> InstanceIDs();
    static std::function<void(Object&)>& Hook();
    static void Reset();
    static void Record(Object& object, AwakeFromLoadMode mode);
};

// A stored object: a value, a strong reference (followed by the reference collector) and a
// weak one.
class PersistentTestThing : public EditorExtension
{
    REGISTER_DERIVED_CLASS(PersistentTestThing, EditorExtension)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit PersistentTestThing(MemLabelId label);
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void AwakeAfterLoadThreaded() override;

    SInt32 m_Value;
    PPtr<Object> m_Strong;
    PPtr<Object> m_Weak;
    // Whether the instance ID was in the instance-ID map when the threaded hook ran, and on
    // which thread it ran.
    bool m_ThreadedHookRan;
    bool m_RegisteredDuringThreadedHook;
    std::thread::id m_ThreadedHookThread;

    static std::atomic<int> s_Constructed;
    // Runs inside AwakeAfterLoadThreaded, on the loading thread.
    static std::function<void(PersistentTestThing&)> s_ThreadedHook;
    // Runs inside a read, once m_Value is read, on the reading thread.
    static std::function<void(PersistentTestThing&)> s_ReadHook;
};

class PersistentTestManager : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(PersistentTestManager, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit PersistentTestManager(MemLabelId label) : GlobalGameManager(label) {}
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
};

// A run-time object that answers any class ID, so the load-awake queue can be fed objects of
// engine classes that have no native type yet.
class AwakeProbe : public Object
{
public:
    explicit AwakeProbe(int classID) : Object(kMemBaseObject), m_ProbeClassID(classID) {}
    int GetClassIDOfInstance() const override { return m_ProbeClassID; }
    void AwakeAfterLoad(AwakeFromLoadMode mode) override { AwakeLog::Record(*this, mode); }

    // Made with a new run-time instance ID and entered in the instance-ID map.
    static AwakeProbe* Create(int classID);

private:
    int m_ProbeClassID;
};

// Registers the engine classes these tests rely on and the test classes, straight in the class
// registry, then rebuilds the derivation matrix. Safe beside other suites of the executable
// that run the engine's whole class list.
void EnsurePersistentTestClasses();

// Writes a serialized file of the newest format for the tests. Object data goes through the
// binary write transfer; references are given as the (file ID, path ID) pairs the file stores.
class TestFileWriter
{
public:
    void AddExternal(const std::string& pathName);
    void AddThing(SInt32 localID, SInt32 value, LocalIdentifier strong = LocalIdentifier{0, 0},
                  LocalIdentifier weak = LocalIdentifier{0, 0});
    void AddManager(SInt32 localID);
    void AddRaw(SInt32 localID, int classID, const std::vector<UInt8>& data, bool destroyed = false);
    bool Write(const std::string& path) const;

private:
    struct Entry
    {
        SInt32 localID;
        int classID;
        std::vector<UInt8> data;
        bool destroyed;
    };
    std::vector<Entry> m_Objects;
    std::vector<std::string> m_Externals;
};

// A fresh persistent manager per test over a temporary base folder. Everything loaded from
// files is destroyed afterwards, so IDs of the next test's manager cannot meet leftovers.
class PersistentManagerTestBase : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    std::string Path(const std::string& name) const { return m_Folder.File(name); }
    PersistentManager& Manager() { return GetPersistentManager(); }
    // Destroys every object with a positive instance ID.
    static void DestroyStoredObjects();

    TemporaryFolder m_Folder;
    std::string m_PreviousBaseFolder;
};
