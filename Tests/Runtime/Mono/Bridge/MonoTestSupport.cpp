/*
 * Builds the managed runtime, the shared script manager and the object model once per process and
 * hands them to the tests. SharedMonoManager starts the runtime on first use, and the other
 * helpers go through it, so tests may call them in any order. EnsureSharedScriptModel adds the
 * behaviour and message layers on top. ScopedMonoManager and ScopedDataFile make temporary changes
 * to this shared state and undo them in their destructors.
 */
#include "Tests/Runtime/Mono/Bridge/MonoTestSupport.h"

#include <gtest/gtest.h>
#include <cstdio>
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Mono/MonoBehaviourCalls.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/Word.h"
#include "Tests/Runtime/Mono/MonoScriptTestSupport.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallRegistry.h"
#include "Runtime/Mono/MonoScriptingBackend.h"

IMPLEMENT_CLASS(ScriptProbe)
IMPLEMENT_CLASS(ScriptProbeChild)
IMPLEMENT_CLASS(NotAnEngineObject)

const char* const kTestAssemblyNames[4] = {"VireoEngine.dll", "VireoEditorOnly.dll", "VireoTestScripts.dll",
                                           "VireoTestScriptsDuplicate.dll"};

namespace
{
    std::vector<std::string> gLoadReports;
    MonoManager* gShared = nullptr;

    // Order matters here: class callbacks are registered before RunClassRegistration processes
    // them, and the runtime is running before a manager is created to load assemblies into it.
    void StartShared()
    {
        MonoManager::RegisterClass();
        RegisterAllClasses();
        RegisterClassCallbacks(ClassID_ScriptProbe, &ScriptProbe::RegisterClass, nullptr, nullptr, nullptr);
        RegisterClassCallbacks(ClassID_ScriptProbeChild, &ScriptProbeChild::RegisterClass, nullptr, nullptr, nullptr);
        RegisterClassCallbacks(ClassID_NotAnEngineObject, &NotAnEngineObject::RegisterClass, nullptr, nullptr, nullptr);
        Object::RunClassRegistration();
        InitManagerTableClassIDs();

        const std::string data = VIREO_TEST_DATA_FOLDER;
        SetBaseFolder(data);
        // Static because the backend is installed by pointer and has to outlive this function.
        static MonoScriptingBackend scriptingBackend(&registerStrippedInternalCalls);
        InstallScriptingBackend(&scriptingBackend);
        if (!InitializeManagedRuntime({data + "/Managed"}, data + "/Managed", &registerStrippedInternalCalls))
        {
            ADD_FAILURE() << "the managed runtime did not start";
            return;
        }
        gShared = static_cast<MonoManager*>(
            Object::CreateObjectOfClass(ClassID_MonoManager, 0, kMemManager, kCreateObjectDefault));
        // The names must be in place before AwakeAfterLoad, which loads the assemblies they list.
        gShared->GetAssemblyNames().assign(kTestAssemblyNames, kTestAssemblyNames + 4);
        // Captures just the load, and the messages are copied out because the capture ends with
        // this function.
        ReportCapture log;
        gShared->AwakeAfterLoad(kDefaultAwakeFromLoad);
        for (const CapturedReport& entry : log.Reports())
            gLoadReports.push_back(entry.message);
    }
}

MonoManager& SharedMonoManager()
{
    if (gShared == nullptr)
        StartShared();
    return *gShared;
}

const std::vector<std::string>& ReportsOfSharedLoad()
{
    // Forces the load, so the list is filled even when this is the first helper a test calls.
    SharedMonoManager();
    return gLoadReports;
}

ScopedMonoManager::ScopedMonoManager(const std::vector<std::string>& assemblyNames)
{
    // Starts the runtime and the shared manager first, so the destructor has a manager to put
    // back. The constructor sets the names but does not load them; the test triggers that itself.
    SharedMonoManager();
    m_Manager = static_cast<MonoManager*>(
        Object::CreateObjectOfClass(ClassID_MonoManager, 0, kMemManager, kCreateObjectDefault));
    m_Manager->GetAssemblyNames() = assemblyNames;
}

ScopedMonoManager::~ScopedMonoManager()
{
    Object::DestroyObject(m_Manager);
    // Written after the destruction, so the slot ends up with the shared manager. The class tables
    // are then rebuilt to point at its classes again.
    SetManagerInTable(ManagerContext::kMonoManager, gShared);
    gShared->RebuildClassIDToScriptingClass();
}

ScopedDataFile::ScopedDataFile(const std::string& relativePath, const std::string& contents)
    : m_Path(std::string(VIREO_TEST_DATA_FOLDER) + "/" + relativePath)
{
    WriteBytesToFile(contents.data(), contents.size(), m_Path);
}

ScopedDataFile::~ScopedDataFile()
{
    std::remove(m_Path.c_str());
}

ScriptingClass* TestClass(const char* nameSpace, const char* name)
{
    return SharedMonoManager().FindClass(nameSpace, name);
}

void EnsureSharedScriptModel()
{
    static bool done = false;
    if (done)
        return;
    // Set before the work starts, so a nested call returns at once instead of running the set-up
    // twice.
    done = true;
    RegisterScriptTestClasses();
    SharedMonoManager();
    // Runs again after the manager's own start-up, to cover script classes registered after an
    // earlier test had already started it.
    Object::RunClassRegistration();
    // Class initialization installs message handlers: the table comes first.
    const bool ownTable = GetMessageTablePtr() == nullptr;
    // A table that already exists belongs to someone else and is neither created nor initialized
    // here. For an own table, Initialize waits until the handlers below are installed.
    if (ownTable)
        MessageTable::Create();
    GameObject::InitializeClass();
    InstallMonoBehaviourCalls();
    InitializeBehaviourManagers();
    if (ownTable)
        GetMessageTable().Initialize();
}
