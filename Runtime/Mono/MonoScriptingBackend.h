#pragma once

#include "Runtime/BaseClasses/ScriptingBackend.h"
#include "Runtime/Mono/MonoRuntime.h"

// The scripting backend on the embedded managed runtime. Managed counterparts exist while the
// runtime runs; script components while the script bridge is installed (starting the runtime
// installs it, cleaning up removes it first). The script API's internal calls lie above this
// library, so their registration comes with the backend.
class MonoScriptingBackend : public ScriptingBackend
{
public:
    explicit MonoScriptingBackend(InternalCallRegistration registerInternalCalls)
        : m_RegisterInternalCalls(registerInternalCalls) {}

    bool HasManagedObjects() const override;
    uint32_t NewPinnedHandle(ScriptingObject* object) override;
    void FreeHandle(uint32_t handle) override;
    void ClearNativeObject(ScriptingObject* object) override;

    // Defined with the script bridge (MonoScriptBridge.cpp).
    bool HasScriptComponents() const override;
    int GetScriptStatusCode(MonoScript* script) override;
    bool IsEditorScript(MonoScript* script) override;
    std::string GetScriptName(MonoScript* script) override;
    ScriptingClass* GetScriptClass(MonoScript* script) override;
    void GetRequiredComponentTypes(ScriptingClass* klass, std::vector<ScriptingClass*>& out) override;
    std::string GetClassNamespace(ScriptingClass* klass) override;
    std::string GetClassName(ScriptingClass* klass) override;
    bool IsSubclassOf(ScriptingClass* klass, ScriptingClass* base) override;
    ScriptingClass* GetComponentClass(Component& component) override;
    MonoScript* FindScriptForClass(ScriptingClass* klass) override;
    MonoScript* FindScriptForClassName(const char* className) override;
    MonoScript* CreateScriptForClass(ScriptingClass* klass) override;
    MonoScript* GetScript(Component& behaviour) override;
    void SetScript(Component& behaviour, MonoScript* script) override;
    bool IsBeingDestroyed(Component& behaviour) override;
    std::string GetScriptClassFullName(Component& behaviour) override;
    ScriptingObject* ObjectToScriptingObject(Object& object) override;
    ScriptingClass* ScriptingTypeToClass(ScriptingObject* type) override;
    bool IsEngineScriptingClass(ScriptingClass* klass) override;

    void* GetCurrentDomain() override;
    void AttachThread(void* domain) override;
    void DetachThread() override;

    bool HasManagedRuntime() const override { return true; }
    bool StartManagedRuntime(const std::vector<std::string>& assemblyFolders, const std::string& configFolder) override;
    void CleanupManagedRuntime() override;
    void InvokeStaticMethod(const char* qualifiedName, const int* intArguments, int count) override;
    void CollectGarbage() override;

    bool SendScriptMessage(Vireo::GameObject& target, const char* methodName, const ScriptMessageArg& argument) override;

private:
    InternalCallRegistration m_RegisterInternalCalls;
};
