#pragma once

#include <cstdint>
#include <string>
#include <vector>

class MonoScript;
class Object;
struct ScriptingClass;
struct ScriptingObject;
struct ScriptMessageArg;
namespace Vireo { class Component; class GameObject; }
using Vireo::Component;

// Everything the layers below the scripting library need of it, as one interface: the managed
// counterparts of objects, the rules of script components, the loading thread's attachment,
// the player's start and end of the managed runtime, and script messages from native code.
// The player installs the one backend at start (InstallScriptingBackend); until then, and in
// programs without scripting, the null backend answers: no managed runtime, no scripts. Each
// group says whether it is available, because the runtime comes up after the backend is in
// place and goes before it is removed.
class ScriptingBackend
{
public:
    virtual ~ScriptingBackend() {}

    // ---- Managed counterparts of objects (while the runtime runs) ----
    virtual bool HasManagedObjects() const { return false; }
    virtual uint32_t NewPinnedHandle(ScriptingObject* object);
    virtual void FreeHandle(uint32_t handle);
    // Clears the managed object's pointer to its native object.
    virtual void ClearNativeObject(ScriptingObject* object);

    // ---- Script components (while the script classes are up) ----
    virtual bool HasScriptComponents() const { return false; }
    // 0 when the script's class can be a component; -1 no class yet; -3, -4, -5, -6 or another
    // value for a class whose name differs from the file's, abstract, interface, generic or not
    // derived from the script behaviour class.
    virtual int GetScriptStatusCode(MonoScript* script);
    virtual bool IsEditorScript(MonoScript* script);
    virtual std::string GetScriptName(MonoScript* script);
    virtual ScriptingClass* GetScriptClass(MonoScript* script);
    // The component types a managed class requires, in order; a null entry is an empty one.
    virtual void GetRequiredComponentTypes(ScriptingClass* klass, std::vector<ScriptingClass*>& out);
    virtual std::string GetClassNamespace(ScriptingClass* klass);
    virtual std::string GetClassName(ScriptingClass* klass);
    virtual bool IsSubclassOf(ScriptingClass* klass, ScriptingClass* base);
    // A component's managed class: its script's class for a script component, else the class
    // mapped to its native class ID; null when it has none.
    virtual ScriptingClass* GetComponentClass(Component& component);
    virtual MonoScript* FindScriptForClass(ScriptingClass* klass);
    virtual MonoScript* FindScriptForClassName(const char* className);
    virtual MonoScript* CreateScriptForClass(ScriptingClass* klass);
    virtual MonoScript* GetScript(Component& behaviour);
    // Stores the script and rebuilds the behaviour for it; may destroy the behaviour.
    virtual void SetScript(Component& behaviour, MonoScript* script);
    virtual bool IsBeingDestroyed(Component& behaviour);
    virtual std::string GetScriptClassFullName(Component& behaviour);
    virtual ScriptingObject* ObjectToScriptingObject(Object& object);
    virtual ScriptingClass* ScriptingTypeToClass(ScriptingObject* type);
    virtual bool IsEngineScriptingClass(ScriptingClass* klass);

    // ---- The loading thread: the domain is captured on the main thread before the thread
    // starts and attached on the thread. ----
    virtual void* GetCurrentDomain() { return nullptr; }
    virtual void AttachThread(void* domain);
    virtual void DetachThread();

    // ---- The player ----
    // Whether the player starts a managed runtime at all.
    virtual bool HasManagedRuntime() const { return false; }
    // The shell passes the data folder's "Managed" folder as the only assembly folder and as
    // the configuration folder; false when the root domain cannot be made.
    virtual bool StartManagedRuntime(const std::vector<std::string>& assemblyFolders, const std::string& configFolder);
    virtual void CleanupManagedRuntime();
    // "Namespace.Class::Method" with int arguments; a managed exception is reported.
    virtual void InvokeStaticMethod(const char* qualifiedName, const int* intArguments, int count);
    // One full collection of the managed heap.
    virtual void CollectGarbage();

    // ---- Native plug-ins' script messages ----
    // For an active game object, calls the method of that name on every script component
    // whose script has it; true when one had it.
    virtual bool SendScriptMessage(Vireo::GameObject& target, const char* methodName, const ScriptMessageArg& argument);
};

// The installed backend, or the null backend; never null. Safe from any thread.
ScriptingBackend& GetScriptingBackend();
// Null restores the null backend. The backend must outlive its installation.
void InstallScriptingBackend(ScriptingBackend* backend);
