#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Misc/AssetBundle.h"
#include "Runtime/Mono/MonoScriptObjects.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

namespace
{
    const MonoScriptRuntime* gScriptRuntime = nullptr;
    // Meta flag of the script header fields that the inspector shows read-only.
    const int kScriptHeaderFieldFlags = 16;
}

void SetMonoScriptRuntime(const MonoScriptRuntime* runtime)
{
    gScriptRuntime = runtime;
}

const MonoScriptRuntime* GetMonoScriptRuntime()
{
    return gScriptRuntime;
}

IMPLEMENT_CLASS(MonoScript)
IMPLEMENT_OBJECT_SERIALIZE(MonoScript)

namespace
{
    // An asset bundle's script entry against the running build: the script of that class,
    // namespace and assembly, its serialization hash and its full class name.
    bool LookUpBundleScript(const std::string& className, const std::string& nameSpace, const std::string& assemblyName,
                            UInt32& hash, std::string& fullClassName)
    {
        MonoScript* script = FindScriptByFullName(className, nameSpace, assemblyName);
        if (script == nullptr)
            return false;
        hash = script->GetPropertiesHash();
        fullClassName = script->GetFullClassName();
        return true;
    }
}

void MonoScript::InitializeClass()
{
    SetAssetBundleScriptLookup(&LookUpBundleScript);
}

void MonoScript::CleanupClass()
{
    SetAssetBundleScriptLookup(nullptr);
}

MonoScript::MonoScript(MemLabelId label)
    : TextAsset(label), m_ExecutionOrder(0), m_PropertiesHash(0), m_ScriptCache(nullptr), m_IsEditorScript(false)
{
}

MonoScript::~MonoScript()
{
    if (m_ScriptCache != nullptr)
        m_ScriptCache->Release();
}

template<class TransferFunction>
void MonoScript::Transfer(TransferFunction& transfer)
{
    // The text is not serialized for scripts.
    NamedObject::Transfer(transfer);
    transfer.SetVersion(4);
    transfer.Transfer(m_ExecutionOrder, "m_ExecutionOrder", kScriptHeaderFieldFlags);
    transfer.Transfer(m_PropertiesHash, "m_PropertiesHash", kScriptHeaderFieldFlags);
    transfer.Transfer(m_ClassName, "m_ClassName", kScriptHeaderFieldFlags);
    transfer.Transfer(m_Namespace, "m_Namespace", kScriptHeaderFieldFlags);
    transfer.Transfer(m_AssemblyName, "m_AssemblyName", kScriptHeaderFieldFlags);
    transfer.Transfer(m_IsEditorScript, "m_IsEditorScript", kHiddenFieldMask);
}

// A script read on the loading thread builds its cache there, right after it is read: the
// script components read after it in the same load create their instances from that cache.
// The main thread does not touch the class and method tables meanwhile (it waits for the
// load, or runs frames whose calls go through caches built before).
void MonoScript::AwakeAfterLoadThreaded()
{
    Super::AwakeAfterLoadThreaded();
    RebuildFromNames();
}

void MonoScript::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    if ((int(mode) & kDidLoadThreaded) == 0)
        RebuildFromNames();
}

std::string MonoScript::GetFullClassName() const
{
    return m_Namespace.empty() ? m_ClassName : m_Namespace + "." + m_ClassName;
}

void MonoScript::SetNames(const std::string& className, const std::string& nameSpace, const std::string& assemblyName)
{
    m_ClassName = className;
    m_Namespace = nameSpace;
    m_AssemblyName = assemblyName;
}

void MonoScript::RebuildFromNames()
{
    ScriptingClass* klass = nullptr;
    if (gScriptRuntime != nullptr)
        klass = gScriptRuntime->findClassInAssembly(m_ClassName, m_Namespace, m_AssemblyName);
    // A class that could not be looked up because its assembly is missing is not initialized,
    // which is not the same as a class that differs from its file name: no cache is built.
    if (klass == nullptr && gScriptRuntime != nullptr && gScriptRuntime->isAssemblyMissing != nullptr &&
        gScriptRuntime->isAssemblyMissing(m_AssemblyName))
    {
        if (m_ScriptCache != nullptr)
            m_ScriptCache->Release();
        m_ScriptCache = nullptr;
        return;
    }
    Rebuild(klass);
}

void MonoScript::Rebuild(ScriptingClass* klass)
{
    if (m_ScriptCache != nullptr)
        m_ScriptCache->Release();
    m_ScriptCache = MonoScriptCache::Build(klass, this);
}

void MonoScript::InitFromClass(ScriptingClass* klass)
{
    const ScriptCacheRuntime* runtime = GetScriptCacheRuntime();
    if (klass != nullptr && runtime != nullptr)
        m_ClassName = runtime->getClassName(klass);
    if (klass != nullptr && gScriptRuntime != nullptr)
    {
        m_Namespace = gScriptRuntime->getClassNamespace(klass);
        std::string assembly;
        if (gScriptRuntime->getClassAssemblyName(klass, assembly))
            m_AssemblyName = assembly;
    }
    m_PropertiesHash = 0;
    m_IsEditorScript = false;
}

MonoScript* CreateMonoScriptForClass(ScriptingClass* klass)
{
    Object* object = Object::CreateObjectOfClass(ClassID_MonoScript, 0, kMemScriptManager, kCreateObjectDefault);
    if (object == nullptr)
        return nullptr;
    MonoScript* script = static_cast<MonoScript*>(object);
    script->Reset();
    script->InitFromClass(klass);
    RegisterScript(script);
    script->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return script;
}
