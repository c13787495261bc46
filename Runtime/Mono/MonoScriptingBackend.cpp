/*
 * Carries engine requests into the embedded Mono runtime: starting and stopping it, attaching
 * threads, calling static methods by name, collecting garbage and delivering messages to the
 * scripts of a game object. Mostly it forwards to free functions; the only state of its own is the
 * registration callback handed over at construction. Message arguments are turned into managed
 * values through a table of small factory functions, so the conversion code needs no Mono calls.
 * Calls that create or run managed code need a started runtime and a thread attached to it.
 */
#include "Runtime/Mono/MonoScriptingBackend.h"

#include <string>
#include "PlatformDependent/iOSPlayer/ScriptMessageQueue.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/CoroutineRuntime_Mono.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoBehaviourCalls.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScriptBridge.h"
#include "Runtime/Scripting/ScriptingAccessors.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingMethodTable.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingThreads.h"

namespace
{
    ScriptingObject* NewInt32(int32_t value)
    {
        return reinterpret_cast<ScriptingObject*>(mono_value_box(mono_domain_get(), mono_get_int32_class(), &value));
    }
    ScriptingObject* NewSingle(float value)
    {
        return reinterpret_cast<ScriptingObject*>(mono_value_box(mono_domain_get(), mono_get_single_class(), &value));
    }
    // A null pointer counts as an empty string whatever the length says. If the runtime makes no
    // string from the bytes, an empty one takes its place, so that a script does not get null for
    // text.
    ScriptingObject* NewString(const char* bytes, int32_t length)
    {
        MonoString* text = mono_string_new_len(mono_domain_get(), bytes != nullptr ? bytes : "", bytes != nullptr ? unsigned(length) : 0U);
        if (text == nullptr)
            text = mono_string_new_len(mono_domain_get(), "", 0);
        return reinterpret_cast<ScriptingObject*>(text);
    }
    ScriptingObject* NewObjectArray(int32_t count)
    {
        return reinterpret_cast<ScriptingObject*>(mono_array_new(mono_domain_get(), mono_get_object_class(), uintptr_t(count < 0 ? 0 : count)));
    }
    // An index outside the array is ignored. The store goes through mono_array_setref because the
    // collector must learn of references written into managed arrays.
    void SetArrayElement(ScriptingObject* array, int32_t index, ScriptingObject* element)
    {
        MonoArray* managed = reinterpret_cast<MonoArray*>(array);
        if (managed != nullptr && index >= 0 && uintptr_t(index) < mono_array_length(managed))
            mono_array_setref(managed, index, ToMono(element));
    }
    const ScriptMessageValueFactory kValueFactory = {&NewInt32, &NewSingle, &NewString, &NewObjectArray, &SetArrayElement};
}

bool MonoScriptingBackend::HasManagedObjects() const
{
    return IsManagedRuntimeRunning();
}

uint32_t MonoScriptingBackend::NewPinnedHandle(ScriptingObject* object)
{
    return ScriptingGCHandleNewPinned(object);
}

void MonoScriptingBackend::FreeHandle(uint32_t handle)
{
    ScriptingGCHandleFree(handle);
}

void MonoScriptingBackend::ClearNativeObject(ScriptingObject* object)
{
    ClearCachedPtrOfScriptingObject(object);
}

// The loading thread reads script components, which create managed objects.
void* MonoScriptingBackend::GetCurrentDomain()
{
    // The runtime keeps the current domain per thread, so this has to be asked on a thread that is
    // already attached; the result is then handed to AttachThread on the new one.
    return mono_domain_get();
}

void MonoScriptingBackend::AttachThread(void* domain)
{
    AttachScriptingThread(static_cast<ScriptingDomain*>(domain));
}

void MonoScriptingBackend::DetachThread()
{
    DetachScriptingThread();
}

bool MonoScriptingBackend::StartManagedRuntime(const std::vector<std::string>& assemblyFolders, const std::string& configFolder)
{
    // On failure neither the bridge nor the coroutine runtime is installed.
    if (!InitializeManagedRuntime(assemblyFolders, configFolder, m_RegisterInternalCalls))
        return false;
    InstallMonoScriptBridge();
    InstallMonoCoroutineRuntime();
    return true;
}

void MonoScriptingBackend::CleanupManagedRuntime()
{
    // The teardown call below needs its leading :: because the plain name would call this method
    // again without end. The coroutine records go last, after the runtime has been shut down.
    UninstallMonoScriptBridge();
    ::CleanupManagedRuntime();
    Coroutine::FreeRecordsKeptForManaged();
}

// "Namespace.Class::Method"; a method the engine assembly lacks was reported when the core
// classes were filled and is skipped here.
void MonoScriptingBackend::InvokeStaticMethod(const char* qualifiedName, const int* intArguments, int count)
{
    const std::string name(qualifiedName != nullptr ? qualifiedName : "");
    const size_t separator = name.find("::");
    // Searching backwards from the separator keeps a dot in the method name out of it. For
    // "A.B.C::M" the separator is at 5 and the last dot at 3, giving namespace "A.B", class "C"
    // and method "M". A class without a namespace has no dot and nothing is called.
    const size_t lastDot = name.rfind('.', separator);
    if (separator == std::string::npos || lastDot == std::string::npos)
        return;
    const std::string nameSpace = name.substr(0, lastDot);
    const std::string className = name.substr(lastDot + 1, separator - lastDot - 1);
    ScriptingInvocation invocation(nameSpace.c_str(), className.c_str(), name.substr(separator + 2).c_str());
    if (invocation.method == nullptr)
        return;
    for (int i = 0; i < count; ++i)
        invocation.arguments.AddInt(intArguments[i]);
    invocation.Call();
}

void MonoScriptingBackend::CollectGarbage()
{
    // Collecting the oldest generation takes the younger ones with it, so this is a full
    // collection.
    mono_gc_collect(mono_gc_max_generation());
}

bool MonoScriptingBackend::SendScriptMessage(Vireo::GameObject& target, const char* methodName, const ScriptMessageArg& argument)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    if (manager == nullptr || methodName == nullptr || !target.IsActive())
        return false;
    // The value lives on this stack while the scripts run, where the collector finds it.
    ScriptingObject* value = ConvertScriptMessageArg(argument, kValueFactory);
    // Taken before any script runs: afterwards the target may be gone, so the check in the loop
    // looks up this ID and compares addresses without touching the object.
    const int targetID = target.GetInstanceID();
    bool received = false;
    // The count is read again on each pass, since a called method may add or remove components.
    for (int i = 0; i < target.GetComponentCount(); ++i)
    {
        Component* component = target.GetComponentPtrAtIndex(i);
        if (component == nullptr || !component->IsDerivedFrom(ClassID_MonoBehaviour))
            continue;
        MonoBehaviour& behaviour = static_cast<MonoBehaviour&>(*component);
        ScriptingObject* instance = behaviour.GetInstance();
        ScriptingClass* klass = behaviour.GetClass();
        if (instance == nullptr || klass == nullptr)
            continue;
        ScriptingMethod* method = manager->GetMethodTable().GetMethod(klass, methodName);
        if (method == nullptr)
            continue;
        // True means that at least one script component has the method, whatever the call itself
        // does.
        received = true;
        InvokeMethodOrCoroutineChecked(behaviour, behaviour.GetActiveCoroutines(), instance, method, value);
        // A script may have destroyed the game object.
        if (Object::FindLoadedObject(targetID) != &target)
            return true;
    }
    return received;
}
