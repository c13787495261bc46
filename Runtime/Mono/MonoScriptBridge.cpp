/*
 * Connects the script cache, script assets and script components to Mono through three constant
 * tables of function pointers, which InstallMonoScriptBridge puts in place and
 * UninstallMonoScriptBridge takes away. The helpers behind the tables turn engine handles into
 * Mono ones, ask Mono or the scripting managers, and turn the answers back. Managers are fetched
 * anew on each call, and while there is none the helpers answer with null, -1, false or an
 * unchanged list. Calls of script messages run through CallMethod, which also logs what they
 * throw. The backend methods at the end serve component creation and destruction from the same
 * helpers.
 */
#include "Runtime/Mono/MonoScriptBridge.h"
#include <cstring>
#include <vector>
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/MonoScriptObjects.h"
#include "Runtime/Mono/MonoScriptingBackend.h"
#include "Runtime/Scripting/ScriptingAccessors.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingMethodTable.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingUtility.h"

namespace
{
    // ECMA-335 class attribute.
    const uint32_t kTypeAttributeAbstract = 0x80;

    // The one table whose address GetClasses hands out. Each call overwrites it in place, so a
    // pointer kept from an earlier call shows the newer classes.
    ScriptCacheClasses gClasses;

    MonoMethodSignature* SignatureOf(ScriptingMethod* method)
    {
        return method != nullptr ? mono_method_signature(ToMono(method->monoMethod)) : nullptr;
    }

    // The index counts from zero and leaves out the object itself. For a method with two
    // parameters, index 1 gives the second; index 2 runs off the end of the list and gives null,
    // as does a method without a signature.
    MonoType* ParameterType(ScriptingMethod* method, int index)
    {
        MonoMethodSignature* signature = SignatureOf(method);
        if (signature == nullptr)
            return nullptr;
        // Mono keeps its place in the parameter list here; null makes it start at the first
        // parameter.
        void* iterator = nullptr;
        int i = 0;
        while (MonoType* type = mono_signature_get_params(signature, &iterator))
        {
            if (i++ == index)
                return type;
        }
        return nullptr;
    }

    const ScriptCacheClasses* GetClasses()
    {
        // Re-read each time: the core table is refilled whenever the assemblies reload.
        ScriptingManager* manager = GetScriptingManagerPtr();
        if (manager == nullptr)
        {
            // Emptied rather than left alone, so that no class pointer from an earlier manager
            // stays in the table.
            gClasses = ScriptCacheClasses();
            return &gClasses;
        }
        const CoreScriptingClasses& core = manager->GetCoreScriptingClasses();
        gClasses.monoBehaviour = core.monoBehaviour;
        gClasses.scriptableObject = core.scriptableObject;
        gClasses.enumerator = core.iEnumerator;
        gClasses.systemObject = core.systemObject;
        gClasses.collision = core.collision;
        gClasses.collision2D = core.collision2D;
        gClasses.renderTexture = core.renderTexture;
        gClasses.bitStream = core.bitStream;
        gClasses.networkMessageInfo = core.networkMessageInfo;
        gClasses.singleArray = core.floatArray;
        gClasses.int32 = core.systemInt32;
        gClasses.rpcAttribute = core.rpc;
        return &gClasses;
    }

    // Interfaces and C# static classes carry the abstract attribute in their metadata too, so they
    // also count as abstract here.
    bool IsAbstract(ScriptingClass* klass)
    {
        return (mono_class_get_flags(ToMono(klass)) & kTypeAttributeAbstract) != 0;
    }

    // Generic classes (definitions and instantiations, whose metadata names carry the arity
    // after a back quote) cannot be created from a script asset.
    bool IsUnsupported(ScriptingClass* klass)
    {
        const char* name = mono_class_get_name(ToMono(klass));
        // A List<int>, for instance, has the metadata name List`1, so looking for the back quote
        // finds it without asking Mono about type parameters.
        return name != nullptr && std::strchr(name, '`') != nullptr;
    }

    std::string ClassName(ScriptingClass* klass)
    {
        const char* name = ScriptingClassGetName(klass);
        return name != nullptr ? name : "";
    }

    // Inherited and static methods are left out by the flags; a caller that wants the inherited
    // ones has to walk up the parents itself. Without a manager the list stays as it was passed
    // in.
    void GetOwnMethods(ScriptingClass* klass, std::vector<ScriptingMethod*>& out)
    {
        if (ScriptingManager* manager = GetScriptingManagerPtr())
            manager->GetMethodTable().GetMethods(klass, out, kScriptingMethodInstanceOnly | kScriptingMethodThisClassOnly);
    }

    std::string MethodName(ScriptingMethod* method)
    {
        const char* name = ScriptingMethodGetName(method);
        return name != nullptr ? name : "";
    }

    ScriptingClass* ParameterClass(ScriptingMethod* method, int index)
    {
        MonoType* type = ParameterType(method, index);
        return type != nullptr ? ToScripting(mono_class_from_mono_type(type)) : nullptr;
    }

    // Zero stands for a missing parameter. It cannot be mistaken for a real type, because element
    // type 0 only marks the end of a list in metadata.
    int ParameterElementType(ScriptingMethod* method, int index)
    {
        MonoType* type = ParameterType(method, index);
        return type != nullptr ? mono_type_get_type(type) : 0;
    }

    ScriptingClass* FindEngineClass(const char* name)
    {
        MonoManager* manager = GetMonoManagerPtr();
        return manager != nullptr ? manager->FindBuiltinClass(name, true) : nullptr;
    }

    int ClassIDForClass(ScriptingClass* klass)
    {
        ScriptingManager* manager = GetScriptingManagerPtr();
        return manager != nullptr ? manager->GetClassIDForClass(klass) : -1;
    }

    // The entries are matched to the members of ScriptCacheRuntime by position, so their order
    // must follow that struct. The table has static lifetime because the installer passes on its
    // address.
    const ScriptCacheRuntime kCacheRuntime = {
        &GetClasses, &IsAbstract, &IsUnsupported, &ScriptingObjectIsSubclassOf, &ClassName, &GetOwnMethods,
        &ScriptingClassGetParent, &MethodName, &ScriptingMethodGetParameterCount, &ParameterClass, &ParameterElementType,
        &ScriptingMethodGetReturnClass, &ScriptingMethodHasAttribute, &FindEngineClass, &ClassIDForClass,
        &ScriptingMethodTable::GetGeneration};

    ScriptingClass* FindClassInAssembly(const std::string& className, const std::string& nameSpace,
                                        const std::string& assemblyName)
    {
        MonoManager* manager = GetMonoManagerPtr();
        return manager != nullptr ? manager->FindClassInAssembly(className.c_str(), nameSpace.c_str(), assemblyName.c_str())
                                  : nullptr;
    }

    std::string ClassNamespace(ScriptingClass* klass)
    {
        const char* name = ScriptingClassGetNamespace(klass);
        return name != nullptr ? name : "";
    }

    // Goes from the class to its image, the image's assembly and that assembly's name, any of
    // which may be null. On failure the output is not touched, and MonoScript::InitFromClass then
    // keeps the assembly name it had.
    bool ClassAssemblyName(ScriptingClass* klass, std::string& out)
    {
        MonoImage* image = mono_class_get_image(ToMono(klass));
        MonoAssembly* assembly = image != nullptr ? mono_image_get_assembly(image) : nullptr;
        MonoAssemblyName* name = assembly != nullptr ? mono_assembly_get_name(assembly) : nullptr;
        const char* text = name != nullptr ? mono_assembly_name_get_name(name) : nullptr;
        if (text == nullptr)
            return false;
        // Script assets name the assembly by its file.
        out = std::string(text) + ".dll";
        return true;
    }

    // Without a manager the answer is false: MonoScript::RebuildFromNames then goes on to build a
    // cache for a null class instead of dropping the cache.
    bool IsAssemblyMissing(const std::string& assemblyName)
    {
        MonoManager* manager = GetMonoManagerPtr();
        return manager != nullptr && manager->IsAssemblyMissing(assemblyName.c_str());
    }

    const MonoScriptRuntime kScriptRuntime = {&FindClassInAssembly, &ClassNamespace, &ClassAssemblyName, &IsAssemblyMissing};

    // An exception from the constructor ends here: it is logged against the context's instance ID,
    // or 0 without a context, and the caller is not told. The object stays in use with whatever
    // the constructor had set by then.
    void RunConstructor(ScriptingObject* object, Object* context)
    {
        ScriptingException* exception = nullptr;
        CallDefaultConstructor(object, &exception);
        if (exception != nullptr)
            LogManagedException(exception, context != nullptr ? context->GetInstanceID() : 0);
    }

    // The shapes of Mono's unmanaged thunks for an instance method without parameters: the object
    // first, then the address that receives an exception. The return type is part of the shape, so
    // a method may be called only through the type that its messageEntryKind names.
    typedef void (*VoidMessageEntry)(MonoObject* object, MonoException** exception);
    typedef MonoObject* (*ObjectMessageEntry)(MonoObject* object, MonoException** exception);

    // The runtime's invoke looks its invoke wrapper up in a locked table on every call; the
    // method's own entry is made once.
    void* MessageEntry(ScriptingMethod& method)
    {
        // The acquire pairs with the release below, so a thread that sees the pointer also sees
        // what was written before it was stored. No lock is held: two threads that both find null
        // each ask Mono for the entry and store their result.
        void* entry = method.messageEntry.load(std::memory_order_acquire);
        if (entry == nullptr)
        {
            entry = mono_method_get_unmanaged_thunk(ToMono(method.monoMethod));
            method.messageEntry.store(entry, std::memory_order_release);
        }
        return entry;
    }

    // Null comes back both from a method that returns nothing and from one that threw; only the
    // threw flag, which must point to a bool, tells the two apart.
    ScriptingObject* CallMethod(ScriptingMethod* method, ScriptingObject* object, Object* context, bool* threw)
    {
        // Every frame's update calls come here: without arguments the method's entry (or
        // the runtime's invoke) is called directly, sparing the invocation and its argument
        // block. A method with a direct entry keeps the general path.
        if (method != nullptr && method->fastMonoMethod == nullptr)
        {
            MonoObject* exception = nullptr;
            MonoObject* result = nullptr;
            // An entry needs an object to run on and a kind that says how to call it. A static
            // method, called with a null object, or one of kind none leaves this null and goes
            // through mono_runtime_invoke below.
            void* entry = object != nullptr && method->messageEntryKind != kScriptingMessageEntryNone ? MessageEntry(*method) : nullptr;
            // The thunk and mono_runtime_invoke declare the exception under different types; the
            // cast lets both write to the same variable, so one test after the call covers either
            // route.
            MonoException** slot = reinterpret_cast<MonoException**>(&exception);
            if (entry != nullptr && method->messageEntryKind == kScriptingMessageEntryVoid)
                reinterpret_cast<VoidMessageEntry>(entry)(ToMono(object), slot);
            else if (entry != nullptr)
                result = reinterpret_cast<ObjectMessageEntry>(entry)(ToMono(object), slot);
            else
                result = mono_runtime_invoke(ToMono(method->monoMethod), ToMono(object), nullptr, &exception);
            *threw = exception != nullptr;
            if (exception == nullptr)
                return ToScripting(result);
            const int instanceID = context != nullptr ? context->GetInstanceID() : 0;
            if (entry != nullptr)
                LogManagedExceptionFromMethodEntry(reinterpret_cast<ScriptingException*>(exception), instanceID);
            else
                LogManagedException(reinterpret_cast<ScriptingException*>(exception), instanceID);
            return nullptr;
        }
        // Reached by a method with a direct entry, and by a null method, since the test above
        // checks for null before it reads a field.
        ScriptingInvocationNoArgs invocation(method);
        invocation.object = object;
        invocation.logContext = context;
        ScriptingObject* result = invocation.Call();
        *threw = invocation.exception != nullptr;
        return result;
    }

    // Only looks the entry up and does not make it: a void method gives null until its first call
    // through MessageEntry has stored one. Methods with a direct entry, or that return an object,
    // give null too, so a non-null result can be called as a VoidMessageEntry.
    void* MadeVoidMessageEntry(ScriptingMethod* method)
    {
        if (method->fastMonoMethod != nullptr || method->messageEntryKind != kScriptingMessageEntryVoid)
            return nullptr;
        return method->messageEntry.load(std::memory_order_acquire);
    }

    // Reports an exception caught by a method's entry just as CallMethod does, for code that calls
    // an entry itself.
    void LogMessageEntryException(ScriptingException* exception, Object* context)
    {
        LogManagedExceptionFromMethodEntry(exception, context != nullptr ? context->GetInstanceID() : 0);
    }

    void SetBinding(ScriptingObject* object, int instanceID, Object* native)
    {
        ScriptingObjectSetInstanceID(object, instanceID);
        ScriptingObjectSetCachedPtr(object, native);
    }

    // Matched to the members of MonoBehaviourRuntime by position, as in the tables above.
    const MonoBehaviourRuntime kBehaviourRuntime = {&ScriptingObjectNew, &RunConstructor, &CallMethod,
                                                    &MadeVoidMessageEntry, &LogMessageEntryException, &SetBinding,
                                                    &GetCachedPtrFromScriptingObject};

    // What component creation and destruction ask of script components.
    MonoBehaviour& AsBehaviour(Component& component) { return static_cast<MonoBehaviour&>(component); }

    // Script components need a MonoBehaviour class: a script-object class is "not derived".
    int ScriptStatusCode(MonoScript* script)
    {
        // Other types pass through unchanged, including kScriptTypeNotInitialized, which a script
        // without a cache reports.
        const int type = script->GetScriptType();
        return type == kScriptTypeScriptableObjectDerived ? kScriptTypeClassNotDerived : type;
    }

    // Appends the classes in the order of the managed array and keeps what the list already holds.
    // The array may be null, which counts as no elements.
    void RequiredComponentTypes(ScriptingClass* klass, std::vector<ScriptingClass*>& out)
    {
        ScriptingArray* types = GetRequiredComponentsOfClass(klass);
        const int count = GetScriptingArraySizeOrZero(types);
        for (int i = 0; i < count; ++i)
            out.push_back(ScriptingTypeToClass(ToScripting(mono_array_get(ToMono(types), MonoObject*, i))));
    }

    // A script component answers with the class its script names, not with the engine's own
    // MonoBehaviour class. The result is null when the script is gone or has no cache. Other
    // components are looked up by their class ID.
    ScriptingClass* ComponentClass(Component& component)
    {
        if (component.IsDerivedFrom(ClassID_MonoBehaviour))
        {
            MonoScript* script = AsBehaviour(component).GetScript().Get();
            return script != nullptr ? script->GetClass() : nullptr;
        }
        ScriptingManager* manager = GetScriptingManagerPtr();
        return manager != nullptr ? manager->GetClassForClassID(component.GetClassID()) : nullptr;
    }

    bool gBridgeInstalled = false;
}

// Asks a managed method for the answer, so the class is first wrapped in the reflection type
// object that managed code can take. Null when that method was not found or no class is given, so
// callers must be ready for a null array.
ScriptingArray* GetRequiredComponentsOfClass(ScriptingClass* klass)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    ScriptingMethod* method = manager != nullptr ? manager->GetCoreScriptingClasses().getRequiredComponents : nullptr;
    if (method == nullptr || klass == nullptr)
        return nullptr;
    MonoDomain* domain = mono_domain_get();
    MonoReflectionType* type = mono_type_get_object(domain, mono_class_get_type(ToMono(klass)));
    ScriptingInvocation invocation(method);
    invocation.arguments.AddObject(reinterpret_cast<ScriptingObject*>(type));
    return static_cast<ScriptingArray*>(invocation.Call());
}

void InstallMonoScriptBridge()
{
    SetScriptCacheRuntime(&kCacheRuntime);
    SetMonoScriptRuntime(&kScriptRuntime);
    SetMonoBehaviourRuntime(&kBehaviourRuntime);
    // Set last here and cleared first on removal, so HasScriptComponents says true only while all
    // three tables are in place.
    gBridgeInstalled = true;
}

void UninstallMonoScriptBridge()
{
    gBridgeInstalled = false;
    SetMonoBehaviourRuntime(nullptr);
    SetMonoScriptRuntime(nullptr);
    SetScriptCacheRuntime(nullptr);
}

// ---- The script-component group of the scripting backend ----

bool MonoScriptingBackend::HasScriptComponents() const { return gBridgeInstalled; }
// This method and the next three use the script without a check, so callers must pass one that is
// not null.
int MonoScriptingBackend::GetScriptStatusCode(MonoScript* script) { return ScriptStatusCode(script); }
bool MonoScriptingBackend::IsEditorScript(MonoScript* script) { return script->IsEditorScript(); }
std::string MonoScriptingBackend::GetScriptName(MonoScript* script) { return std::string(script->GetName()); }
ScriptingClass* MonoScriptingBackend::GetScriptClass(MonoScript* script) { return script->GetClass(); }
void MonoScriptingBackend::GetRequiredComponentTypes(ScriptingClass* klass, std::vector<ScriptingClass*>& out)
{
    RequiredComponentTypes(klass, out);
}
std::string MonoScriptingBackend::GetClassNamespace(ScriptingClass* klass) { return ClassNamespace(klass); }
std::string MonoScriptingBackend::GetClassName(ScriptingClass* klass) { return ClassName(klass); }
bool MonoScriptingBackend::IsSubclassOf(ScriptingClass* klass, ScriptingClass* base)
{
    return ScriptingObjectIsSubclassOf(klass, base);
}
ScriptingClass* MonoScriptingBackend::GetComponentClass(Component& component) { return ComponentClass(component); }
// The leading :: is needed: without it the name would mean this member, which would call itself
// without end. The same holds for ScriptingTypeToClass below.
MonoScript* MonoScriptingBackend::FindScriptForClass(ScriptingClass* klass) { return ::FindScriptForClass(klass); }
MonoScript* MonoScriptingBackend::FindScriptForClassName(const char* className)
{
    // The name must not be null, since a std::string cannot be built from a null pointer.
    return FindScriptByClassName(std::string(className));
}
MonoScript* MonoScriptingBackend::CreateScriptForClass(ScriptingClass* klass) { return CreateMonoScriptForClass(klass); }
// AsBehaviour casts without a check, so this method and the others that take a behaviour may be
// given only MonoBehaviour components. ComponentClass, which takes any component, tests the class
// first.
MonoScript* MonoScriptingBackend::GetScript(Component& behaviour) { return AsBehaviour(behaviour).GetScript().Get(); }
void MonoScriptingBackend::SetScript(Component& behaviour, MonoScript* script)
{
    AsBehaviour(behaviour).SetScript(PPtr<MonoScript>(script));
}
bool MonoScriptingBackend::IsBeingDestroyed(Component& behaviour) { return AsBehaviour(behaviour).IsDestroying(); }
std::string MonoScriptingBackend::GetScriptClassFullName(Component& behaviour)
{
    return AsBehaviour(behaviour).GetScriptFullClassName();
}
ScriptingObject* MonoScriptingBackend::ObjectToScriptingObject(Object& object) { return ::ObjectToScriptingObject(&object); }
ScriptingClass* MonoScriptingBackend::ScriptingTypeToClass(ScriptingObject* type) { return ::ScriptingTypeToClass(type); }
bool MonoScriptingBackend::IsEngineScriptingClass(ScriptingClass* klass) { return IsEngineClassNotMonoBehaviour(klass); }
