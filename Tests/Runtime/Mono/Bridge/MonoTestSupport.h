#pragma once

#include <string>
#include <vector>
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tests/Support/ReportCapture.h"

// Native classes of the tests, under class IDs the engine does not use. The test scripts
// declare managed classes of the first and the last name in "VireoEngine": the first derives
// from VireoEngine.Object, the last does not.
enum
{
    ClassID_ScriptProbe = 10,
    ClassID_ScriptProbeChild = 12,
    ClassID_NotAnEngineObject = 14
};

class ScriptProbe : public NamedObject
{
    REGISTER_DERIVED_CLASS(ScriptProbe, NamedObject)
public:
    explicit ScriptProbe(MemLabelId label) : NamedObject(label) {}
};

class ScriptProbeChild : public ScriptProbe
{
    REGISTER_DERIVED_CLASS(ScriptProbeChild, ScriptProbe)
public:
    explicit ScriptProbeChild(MemLabelId label) : ScriptProbe(label) {}
};

class NotAnEngineObject : public NamedObject
{
    REGISTER_DERIVED_CLASS(NotAnEngineObject, NamedObject)
public:
    explicit NotAnEngineObject(MemLabelId label) : NamedObject(label) {}
};

// The assemblies of the shared manager, by slot. Slot 1 is never loaded.
extern const char* const kTestAssemblyNames[4];

// The runtime and the manager every test of the executable shares: started once per process
// with the engine's data folder of the build as current directory, the test scripts loaded.
MonoManager& SharedMonoManager();
// Reports raised while the shared manager loaded its assemblies.
const std::vector<std::string>& ReportsOfSharedLoad();
// Once per process: the test script classes and the shared manager, the class registry, the
// behaviour managers, the message table, and the script component calls (coroutines, Invoke,
// script messages) as the player's scripting start-up installs them.
void EnsureSharedScriptModel();

template<class T>
T* NewTestObject()
{
    return static_cast<T*>(Object::CreateObjectOfClass(T::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
}

// A second manager in the shared runtime, for load scenarios. It takes slot 5 while it lives;
// afterwards the shared manager has slot 5 and its class tables back.
class ScopedMonoManager
{
public:
    explicit ScopedMonoManager(const std::vector<std::string>& assemblyNames);
    ~ScopedMonoManager();
    MonoManager& operator*() const { return *m_Manager; }
    MonoManager* operator->() const { return m_Manager; }

private:
    MonoManager* m_Manager;
};

// Writes a file below the data folder; removed when the test ends.
class ScopedDataFile
{
public:
    ScopedDataFile(const std::string& relativePath, const std::string& contents);
    ~ScopedDataFile();

private:
    std::string m_Path;
};

ScriptingClass* TestClass(const char* nameSpace, const char* name);
