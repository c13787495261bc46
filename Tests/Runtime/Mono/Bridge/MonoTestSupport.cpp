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
    std::vector<CapturedEntry> gEntries;
    std::string gConsole;
    std::vector<std::string> gLoadReports;
    MonoManager* gShared = nullptr;

    void CollectEntry(const std::string& message, const std::string& stackTrace, LogType type)
    {
        gEntries.push_back(CapturedEntry{message, stackTrace, type});
    }

    void CollectConsole(int, const char* format, va_list args)
    {
        gConsole += VFormatString(format, args);
    }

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
        static MonoScriptingBackend scriptingBackend(&registerStrippedInternalCalls);
        InstallScriptingBackend(&scriptingBackend);
        if (!InitializeManagedRuntime({data + "/Managed"}, data + "/Managed", &registerStrippedInternalCalls))
        {
            ADD_FAILURE() << "the managed runtime did not start";
            return;
        }
        gShared = static_cast<MonoManager*>(
            Object::CreateObjectOfClass(ClassID_MonoManager, 0, kMemManager, kCreateObjectDefault));
        gShared->GetAssemblyNames().assign(kTestAssemblyNames, kTestAssemblyNames + 4);
        CapturedLog log;
        gShared->AwakeAfterLoad(kDefaultAwakeFromLoad);
        for (const CapturedEntry& entry : log.Entries())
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
    SharedMonoManager();
    return gLoadReports;
}

CapturedLog::CapturedLog()
{
    gEntries.clear();
    gConsole.clear();
    SetScriptLogCallback(CollectEntry, false);
    SetConsoleLogSink(CollectConsole);
}

CapturedLog::~CapturedLog()
{
    SetScriptLogCallback(nullptr, false);
    SetConsoleLogSink(nullptr);
}

const std::vector<CapturedEntry>& CapturedLog::Entries() const
{
    return gEntries;
}

std::vector<std::string> CapturedLog::Messages() const
{
    std::vector<std::string> messages;
    for (const CapturedEntry& entry : gEntries)
        messages.push_back(entry.message);
    return messages;
}

int CapturedLog::Count(const std::string& message) const
{
    int n = 0;
    for (const CapturedEntry& entry : gEntries)
        n += entry.message == message;
    return n;
}

int CapturedLog::CountOfType(LogType type) const
{
    int n = 0;
    for (const CapturedEntry& entry : gEntries)
        n += entry.type == type;
    return n;
}

const std::string& CapturedLog::Console() const
{
    return gConsole;
}

ScopedMonoManager::ScopedMonoManager(const std::vector<std::string>& assemblyNames)
{
    SharedMonoManager();
    m_Manager = static_cast<MonoManager*>(
        Object::CreateObjectOfClass(ClassID_MonoManager, 0, kMemManager, kCreateObjectDefault));
    m_Manager->GetAssemblyNames() = assemblyNames;
}

ScopedMonoManager::~ScopedMonoManager()
{
    Object::DestroyObject(m_Manager);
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
    done = true;
    RegisterScriptTestClasses();
    SharedMonoManager();
    Object::RunClassRegistration();
    GameObject::InitializeClass();
    InstallMonoBehaviourCalls();
    InitializeBehaviourManagers();
    if (GetMessageTablePtr() == nullptr)
    {
        MessageTable::Create();
        GetMessageTable().Initialize();
    }
}
