/*
 * Gives each base-class method outside the header a default answer that does nothing, and holds
 * the one process-wide pointer to the backend in use. Callers go through GetScriptingBackend,
 * which hands out the installed backend or, while none is installed, a plain instance of the base
 * class. They therefore need no null check and make the same calls in both cases.
 */
#include "Runtime/BaseClasses/ScriptingBackend.h"

#include <atomic>

uint32_t ScriptingBackend::NewPinnedHandle(ScriptingObject*) { return 0; }
void ScriptingBackend::FreeHandle(uint32_t) {}
void ScriptingBackend::ClearNativeObject(ScriptingObject*) {}

// -1 is the code for a script without a class yet, which agrees with GetScriptClass answering null
// below.
int ScriptingBackend::GetScriptStatusCode(MonoScript*) { return -1; }
bool ScriptingBackend::IsEditorScript(MonoScript*) { return false; }
std::string ScriptingBackend::GetScriptName(MonoScript*) { return std::string(); }
ScriptingClass* ScriptingBackend::GetScriptClass(MonoScript*) { return nullptr; }
void ScriptingBackend::GetRequiredComponentTypes(ScriptingClass*, std::vector<ScriptingClass*>&) {}
std::string ScriptingBackend::GetClassNamespace(ScriptingClass*) { return std::string(); }
std::string ScriptingBackend::GetClassName(ScriptingClass*) { return std::string(); }
bool ScriptingBackend::IsSubclassOf(ScriptingClass*, ScriptingClass*) { return false; }
ScriptingClass* ScriptingBackend::GetComponentClass(Component&) { return nullptr; }
MonoScript* ScriptingBackend::FindScriptForClass(ScriptingClass*) { return nullptr; }
MonoScript* ScriptingBackend::FindScriptForClassName(const char*) { return nullptr; }
MonoScript* ScriptingBackend::CreateScriptForClass(ScriptingClass*) { return nullptr; }
MonoScript* ScriptingBackend::GetScript(Component&) { return nullptr; }
void ScriptingBackend::SetScript(Component&, MonoScript*) {}
bool ScriptingBackend::IsBeingDestroyed(Component&) { return false; }
std::string ScriptingBackend::GetScriptClassFullName(Component&) { return std::string(); }
ScriptingObject* ScriptingBackend::ObjectToScriptingObject(Object&) { return nullptr; }
ScriptingClass* ScriptingBackend::ScriptingTypeToClass(ScriptingObject*) { return nullptr; }
bool ScriptingBackend::IsEngineScriptingClass(ScriptingClass*) { return false; }

void ScriptingBackend::AttachThread(void*) {}
void ScriptingBackend::DetachThread() {}

// Having no runtime to start counts as success; false is kept for a root domain that cannot be
// made.
bool ScriptingBackend::StartManagedRuntime(const std::vector<std::string>&, const std::string&) { return true; }
void ScriptingBackend::CleanupManagedRuntime() {}
void ScriptingBackend::InvokeStaticMethod(const char*, const int*, int) {}
void ScriptingBackend::CollectGarbage() {}

bool ScriptingBackend::SendScriptMessage(Vireo::GameObject&, const char*, const ScriptMessageArg&) { return false; }

namespace
{
    ScriptingBackend& NullBackend()
    {
        // Made on the first call and never deleted, so the reference stays valid even during
        // static destruction at exit. The language runs this initialisation once, even when
        // several threads arrive together.
        static ScriptingBackend* backend = new ScriptingBackend();
        return *backend;
    }

    std::atomic<ScriptingBackend*> gBackend{nullptr};
}

ScriptingBackend& GetScriptingBackend()
{
    // Pairs with the release store in InstallScriptingBackend: a thread that sees the new pointer
    // also sees everything written to the backend before it was installed.
    ScriptingBackend* backend = gBackend.load(std::memory_order_acquire);
    return backend != nullptr ? *backend : NullBackend();
}

void InstallScriptingBackend(ScriptingBackend* backend)
{
    gBackend.store(backend, std::memory_order_release);
}
