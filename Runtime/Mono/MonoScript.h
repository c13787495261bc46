#pragma once

#include <string>
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/BaseClasses/TextAsset.h"
#include "Runtime/Serialize/SerializeTypes.h"

// The asset that names one managed script class by class name, namespace and assembly. It
// resolves the class in the loaded assemblies after every load and keeps the class's shared
// method cache. Of its TextAsset part only the name is serialized.
class MonoScript : public TextAsset
{
    REGISTER_DERIVED_CLASS(MonoScript, TextAsset)
    DECLARE_OBJECT_SERIALIZE()
public:
    // Start-up lets asset bundles check their scripts against the running build's scripts;
    // shut-down takes the check away again.
    static void InitializeClass();
    static void CleanupClass();
    explicit MonoScript(MemLabelId label);
    ~MonoScript() override;

    // Both rebuild the cache from the names; AwakeAfterLoad not again after a threaded load.
    void AwakeAfterLoadThreaded() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    bool GetSpecialClassFlag() const override { return true; }
    const std::string& GetScriptClassName() const override { return m_ClassName; }

    ScriptingClass* GetClass() const { return m_ScriptCache != nullptr ? m_ScriptCache->klass : nullptr; }
    // kScriptTypeNotInitialized without a cache.
    int GetScriptType() const { return m_ScriptCache != nullptr ? m_ScriptCache->scriptType : kScriptTypeNotInitialized; }
    MonoScriptCache* GetScriptCache() const { return m_ScriptCache; }
    std::string GetFullClassName() const;

    void RebuildFromNames();
    void Rebuild(ScriptingClass* klass);
    // Names from the class; the assembly name only when the runtime can tell it.
    void InitFromClass(ScriptingClass* klass);

    int GetExecutionOrder() const { return m_ExecutionOrder; }
    void SetExecutionOrder(int order) { m_ExecutionOrder = order; }
    UInt32 GetPropertiesHash() const { return m_PropertiesHash; }
    const std::string& GetNameSpace() const { return m_Namespace; }
    const std::string& GetAssemblyName() const { return m_AssemblyName; }
    bool IsEditorScript() const { return m_IsEditorScript; }
    void SetNames(const std::string& className, const std::string& nameSpace, const std::string& assemblyName);

private:
    SInt32 m_ExecutionOrder;
    UInt32 m_PropertiesHash;
    MonoScriptCache* m_ScriptCache;
    std::string m_ClassName;
    std::string m_Namespace;
    std::string m_AssemblyName;
    bool m_IsEditorScript;
};

// What a script asset reads of the loaded assemblies; the bridge installs it with the cache's
// runtime. Without it no class is found.
struct MonoScriptRuntime
{
    // Null when the assembly has no class of that name in that namespace.
    ScriptingClass* (*findClassInAssembly)(const std::string& className, const std::string& nameSpace,
                                           const std::string& assemblyName);
    std::string (*getClassNamespace)(ScriptingClass* klass);
    // False when the runtime cannot tell.
    bool (*getClassAssemblyName)(ScriptingClass* klass, std::string& out);
    // True when the assembly is not loaded, so that its classes cannot be looked up at all.
    bool (*isAssemblyMissing)(const std::string& assemblyName);
};
void SetMonoScriptRuntime(const MonoScriptRuntime* runtime);
const MonoScriptRuntime* GetMonoScriptRuntime();

// A new run-time script for a class that has no script asset: new instance ID, reset, names
// from the class, entered into the scripting manager's script set, awakened with mode 4
// (which builds the cache).
MonoScript* CreateMonoScriptForClass(ScriptingClass* klass);
