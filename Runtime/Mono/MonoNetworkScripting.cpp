/*
 * Connects networking to script components on the embedded Mono runtime through one static table
 * of function pointers. Arguments of a script's call are unpacked from a managed array into native
 * RPCValue records. For a received call, the method is looked up by name, its parameter kinds are
 * reported, and the values are then turned back into the pointers that mono_runtime_invoke
 * expects. KindOfClass maps both declared parameters and supplied arguments, so the two sides can
 * be compared kind by kind. For view serialization, a managed BitStream holds the native packer's
 * address only while the script callback runs.
 */
#include "Runtime/Mono/MonoNetworkScripting.h"

#include <cstring>
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Network/BitstreamPacker.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingMethod.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
    // Searches the image that holds Vector3, so the engine assembly needs no handle of its own.
    // Answers null while the manager or Vector3 is missing, and callers have to allow for that.
    MonoClass* EngineClass(const char* name)
    {
        MonoManager* manager = GetMonoManagerPtr();
        MonoClass* vector3 = manager != nullptr ? ToMono(manager->GetCoreScriptingClasses().vector3) : nullptr;
        return vector3 != nullptr ? mono_class_from_name(mono_class_get_image(vector3), "VireoEngine", name) : nullptr;
    }

    // The kind a managed class stands for in a call.
    int KindOfClass(MonoClass* klass)
    {
        // Null has to be refused first: EngineClass answers null for a class it can't find, and a
        // null klass would compare equal to that and pass as a NetworkPlayer.
        if (klass == nullptr)
            return kRPCUnsupported;
        if (klass == mono_get_boolean_class())
            return kRPCBool;
        if (klass == mono_get_int32_class())
            return kRPCInt;
        if (klass == mono_get_single_class())
            return kRPCFloat;
        if (klass == mono_get_string_class())
            return kRPCString;
        // Only one-dimensional arrays count: byte[] has rank 1 and passes, while byte[,] has rank
        // 2 and ends as unsupported.
        if (mono_class_get_rank(klass) == 1 && mono_class_get_element_class(klass) == mono_get_byte_class())
            return kRPCByteArray;
        // Engine types are compared by class identity, so a script's own class that happens to be
        // called Vector3 does not match.
        if (klass == EngineClass("NetworkPlayer"))
            return kRPCNetworkPlayer;
        if (klass == EngineClass("NetworkViewID"))
            return kRPCViewID;
        if (klass == EngineClass("Vector3"))
            return kRPCVector3;
        if (klass == EngineClass("Quaternion"))
            return kRPCQuaternion;
        if (klass == EngineClass("NetworkMessageInfo"))
            return kRPCMessageInfo;
        return kRPCUnsupported;
    }

    std::string ClassFullName(MonoClass* klass)
    {
        // Mono allocates the name and the caller frees it, so it is copied into the string before
        // mono_free.
        char* name = mono_type_get_name(mono_class_get_type(klass));
        std::string out = name != nullptr ? name : "";
        mono_free(name);
        return out;
    }

    // Null for a component that is not a script. The table's functions that take a component all
    // go through this cast, so native components are turned away here.
    MonoBehaviour* AsBehaviour(Component& component)
    {
        return dynamic_cast<MonoBehaviour*>(&component);
    }

    bool IsScript(Component& component) { return AsBehaviour(component) != nullptr; }

    bool HasInstance(Component& component)
    {
        MonoBehaviour* behaviour = AsBehaviour(component);
        return behaviour != nullptr && behaviour->GetInstance() != nullptr;
    }

    // Answers null both without a script cache and without a method of that name. FindRPCMethod
    // tests the cache beforehand to tell the two cases apart.
    ScriptingMethod* FindMethod(MonoBehaviour& behaviour, const char* name)
    {
        MonoScriptCache* cache = behaviour.GetScriptCache();
        if (cache == nullptr)
            return nullptr;
        return cache->FindMethodByName(name);
    }

    // The checks run from the component down to the attribute, and the first that fails decides
    // the result code. Kinds and type names are appended without clearing, so info must arrive
    // empty.
    int FindRPCMethod(Component& component, const char* name, RPCMethodInfo* info)
    {
        MonoBehaviour* behaviour = AsBehaviour(component);
        if (behaviour == nullptr)
            return kRPCNotAScript;
        if (behaviour->GetInstance() == nullptr || behaviour->GetScriptCache() == nullptr)
            return kRPCScriptNotLoaded;
        ScriptingMethod* method = FindMethod(*behaviour, name);
        if (method == nullptr)
            return kRPCMethodMissing;
        // Set before the attribute check, so a caller that gets kRPCNoAttribute can still name the
        // class.
        info->className = behaviour->GetScriptClassName();
        const ScriptCacheRuntime* runtime = GetScriptCacheRuntime();
        MonoManager* manager = GetMonoManagerPtr();
        ScriptingClass* rpc = manager != nullptr ? manager->GetCoreScriptingClasses().rpc : nullptr;
        // When the attribute can't be looked up at all, the method counts as not marked, so it is
        // never reported as callable by default.
        if (runtime == nullptr || rpc == nullptr || !runtime->hasAttribute(method, rpc))
            return kRPCNoAttribute;
        MonoMethodSignature* signature = mono_method_signature(ToMono(method->monoMethod));
        // Mono advances this opaque iterator, which must start as null, and a null type ends the
        // walk. A method taking (int, string) yields the kinds kRPCInt, kRPCString and the names
        // System.Int32, System.String. Unsupported parameters are recorded too, which keeps both
        // lists aligned with the parameter positions.
        void* iterator = nullptr;
        while (MonoType* type = mono_signature_get_params(signature, &iterator))
        {
            MonoClass* klass = mono_class_from_mono_type(type);
            info->kinds.push_back(KindOfClass(klass));
            info->typeNames.push_back(ClassFullName(klass));
        }
        return kRPCMethodFound;
    }

    // Storage for the boxed forms the invoke points at.
    struct ArgumentSlot
    {
        MonoBoolean boolean;
        int32_t integer;
        float single;
        // Three floats for a Vector3, or four for a Quaternion in the order x, y, z, w.
        float vector[4];
        NetworkViewID viewID;
        NetworkMessageInfo info;
    };

    // Pairs values with parameters by position and does not consult the signature, so kinds and
    // count must already have been checked against what FindRPCMethod reported. False means that
    // the method did not run or that it threw.
    bool InvokeRPC(Component& component, const char* name, const std::vector<RPCValue>& values)
    {
        MonoBehaviour* behaviour = AsBehaviour(component);
        ScriptingMethod* method = behaviour != nullptr ? FindMethod(*behaviour, name) : nullptr;
        ScriptingObject* instance = behaviour != nullptr ? behaviour->GetInstance() : nullptr;
        if (method == nullptr || instance == nullptr)
            return false;
        // Both vectors get their final size here and never grow, because arguments keeps addresses
        // that point into slots until the invoke is over.
        std::vector<ArgumentSlot> slots(values.size());
        std::vector<void*> arguments(values.size(), nullptr);
        for (size_t i = 0; i < values.size(); ++i)
        {
            const RPCValue& v = values[i];
            ArgumentSlot& slot = slots[i];
            // Mono takes the address of the raw data for a value-type parameter, but the object
            // pointer itself for a reference type. Hence the slots for numbers and structs, and
            // none for strings and byte arrays.
            switch (v.kind)
            {
            case kRPCBool: slot.boolean = v.boolean ? 1 : 0; arguments[i] = &slot.boolean; break;
            case kRPCInt:
            case kRPCNetworkPlayer: slot.integer = v.integer; arguments[i] = &slot.integer; break;
            case kRPCFloat: slot.single = v.single; arguments[i] = &slot.single; break;
            case kRPCString:
                // The flag keeps a null string distinct from an empty one. The length is passed
                // explicitly, so the text needs no terminator.
                arguments[i] = v.textIsNull ? nullptr : mono_string_new_len(mono_domain_get(), v.text.data(), unsigned(v.text.size()));
                break;
            case kRPCViewID: slot.viewID = v.viewID; arguments[i] = &slot.viewID; break;
            case kRPCVector3:
                std::memcpy(slot.vector, &v.vector, 3 * sizeof(float));
                arguments[i] = slot.vector;
                break;
            case kRPCQuaternion:
                // Copied by component, so the managed order does not depend on how Quaternionf is
                // laid out.
                slot.vector[0] = v.rotation.x;
                slot.vector[1] = v.rotation.y;
                slot.vector[2] = v.rotation.z;
                slot.vector[3] = v.rotation.w;
                arguments[i] = slot.vector;
                break;
            case kRPCByteArray:
            {
                MonoArray* array = mono_array_new(mono_domain_get(), mono_get_byte_class(), uintptr_t(v.bytes.size()));
                // Empty data still produces a zero-length managed array, not null; only the copy
                // is skipped.
                if (!v.bytes.empty())
                    std::memcpy(mono_array_addr_with_size(array, 1, 0), v.bytes.data(), v.bytes.size());
                arguments[i] = array;
                break;
            }
            case kRPCMessageInfo: slot.info = v.info; arguments[i] = &slot.info; break;
            // A kind that can't be delivered, such as kRPCNull, abandons the whole call before any
            // script code runs.
            default: return false;
            }
        }
        // With somewhere to store the exception, Mono hands it back here instead of letting it
        // unwind through native frames.
        MonoObject* exception = nullptr;
        MonoObject* result = mono_runtime_invoke(ToMono(method->monoMethod), ToMono(instance),
                                                 arguments.empty() ? nullptr : arguments.data(), &exception);
        if (exception != nullptr)
        {
            LogManagedException(reinterpret_cast<ScriptingException*>(exception), component.GetInstanceID());
            return false;
        }
        MonoManager* manager = GetMonoManagerPtr();
        MonoClass* enumerator = manager != nullptr ? ToMono(manager->GetCoreScriptingClasses().iEnumerator) : nullptr;
        MonoType* returnType = mono_signature_get_return_type(mono_method_signature(ToMono(method->monoMethod)));
        // The declared return type decides, not the object returned: a method declared to return
        // object starts no coroutine even if it hands back an enumerator. Nor does one start when
        // the behaviour no longer holds the instance the call was made on.
        if (result != nullptr && enumerator != nullptr && returnType != nullptr &&
            mono_class_from_mono_type(returnType) == enumerator && behaviour->GetInstance() == instance)
            CreateCoroutine(*behaviour, behaviour->GetActiveCoroutines(), ToScripting(result), method);
        return true;
    }

    bool HasSerialize(Component& component)
    {
        MonoBehaviour* behaviour = AsBehaviour(component);
        return behaviour != nullptr && behaviour->GetMethod(kSerializeNetView) != nullptr;
    }

    // Shared by Serialize and Instantiated. A script exception is logged and goes no further, so
    // callers carry on normally afterwards.
    void CallWithInfo(MonoBehaviour& behaviour, ScriptingMethod* method, void* first, const NetworkMessageInfo& info)
    {
        NetworkMessageInfo copy = info;
        const int count = mono_signature_get_param_count(mono_method_signature(ToMono(method->monoMethod)));
        void* arguments[2] = {first, &copy};
        // With a stream the arguments are {stream, info}. Without one the pointer starts at the
        // second entry, so info becomes the method's first parameter.
        void** start = first != nullptr ? arguments : arguments + 1;
        const int given = first != nullptr ? 2 : 1;
        MonoObject* exception = nullptr;
        // A method declared without parameters is still called; it just gets no arguments.
        mono_runtime_invoke(ToMono(method->monoMethod), ToMono(behaviour.GetInstance()), count == 0 ? nullptr : start,
                            &exception);
        (void)given;
        if (exception != nullptr)
            LogManagedException(reinterpret_cast<ScriptingException*>(exception), behaviour.GetInstanceID());
    }

    void Serialize(Component& component, BitstreamPacker& packer, const NetworkMessageInfo& info)
    {
        MonoBehaviour* behaviour = AsBehaviour(component);
        ScriptingMethod* method = behaviour != nullptr ? behaviour->GetMethod(kSerializeNetView) : nullptr;
        MonoClass* klass = EngineClass("BitStream");
        if (method == nullptr || klass == nullptr || behaviour->GetInstance() == nullptr)
            return;
        MonoObject* stream = mono_object_new(mono_domain_get(), klass);
        MonoClassField* pointer = mono_class_get_field_from_name(klass, "m_Ptr");
        // Mono wants the address of the value for a value-type field, so a pointer to this pointer
        // is passed and the packer's address is what gets stored.
        void* native = &packer;
        mono_field_set_value(stream, pointer, &native);
        // Script exceptions do not leave this call, so the unbinding below also happens when the
        // callback throws.
        CallWithInfo(*behaviour, method, stream, info);
        // A stream the script kept no longer reaches the packer.
        native = nullptr;
        mono_field_set_value(stream, pointer, &native);
    }

    void Instantiated(Component& component, const NetworkMessageInfo& info)
    {
        MonoBehaviour* behaviour = AsBehaviour(component);
        ScriptingMethod* method = behaviour != nullptr ? behaviour->GetMethod(kNetworkInstantiate) : nullptr;
        if (method == nullptr || behaviour->GetInstance() == nullptr)
            return;
        // The null first argument selects the form that passes only the info.
        CallWithInfo(*behaviour, method, nullptr, info);
    }

    bool Attached()
    {
        // Mono keeps the current domain per thread, so this answers for the calling thread only.
        return mono_domain_get() != nullptr;
    }
}

const NetworkScriptingServices& GetMonoNetworkScriptingServices()
{
    // The entries are positional: their order must follow the fields of NetworkScriptingServices.
    static const NetworkScriptingServices services = {&IsScript, &HasInstance, &FindRPCMethod, &InvokeRPC,
                                                      &HasSerialize, &Serialize, &Instantiated, &Attached};
    return services;
}

// The result has one entry per element at the same index, and a null array gives an empty result.
// For example, {5, null, "hi"} becomes kRPCInt with 5, kRPCNull, and kRPCString with "hi".
std::vector<RPCValue> ManagedArgumentsToRPCValues(ScriptingArray* managed)
{
    std::vector<RPCValue> values;
    MonoArray* array = ToMono(managed);
    if (array == nullptr)
        return values;
    const uintptr_t count = mono_array_length(array);
    values.resize(size_t(count));
    for (uintptr_t i = 0; i < count; ++i)
    {
        MonoObject* element = mono_array_get(array, MonoObject*, i);
        RPCValue& v = values[size_t(i)];
        if (element == nullptr)
        {
            // A null reference carries no class, so typeName stays unset and only the position is
            // kept.
            v.kind = kRPCNull;
            continue;
        }
        MonoClass* klass = mono_object_get_class(element);
        v.kind = KindOfClass(klass);
        v.typeName = ClassFullName(klass);
        // Value types arrive boxed, and unboxing gives the address of their raw data. Strings and
        // byte arrays leave this null and are read from element instead.
        void* data = mono_class_is_valuetype(klass) ? mono_object_unbox(element) : nullptr;
        switch (v.kind)
        {
        case kRPCBool: v.boolean = *static_cast<MonoBoolean*>(data) != 0; break;
        case kRPCInt:
        case kRPCNetworkPlayer: v.integer = *static_cast<int32_t*>(data); break;
        case kRPCFloat: v.single = *static_cast<float*>(data); break;
        case kRPCString:
        {
            // Mono allocates this UTF-8 copy, so it is freed once the text has been taken over.
            char* text = mono_string_to_utf8(reinterpret_cast<MonoString*>(element));
            v.text = text != nullptr ? text : "";
            mono_free(text);
            break;
        }
        case kRPCViewID: std::memcpy(&v.viewID, data, sizeof(NetworkViewID)); break;
        case kRPCVector3: std::memcpy(&v.vector, data, 3 * sizeof(float)); break;
        case kRPCQuaternion:
        {
            const float* q = static_cast<const float*>(data);
            v.rotation = Quaternionf(q[0], q[1], q[2], q[3]);
            break;
        }
        case kRPCByteArray:
        {
            MonoArray* bytes = reinterpret_cast<MonoArray*>(element);
            const uintptr_t length = mono_array_length(bytes);
            v.bytes.resize(size_t(length));
            if (length != 0)
                std::memcpy(v.bytes.data(), mono_array_addr_with_size(bytes, 1, 0), size_t(length));
            break;
        }
        // No value is copied for the remaining kinds, but kind and typeName are already set for
        // whoever checks the call.
        default: break;
        }
    }
    return values;
}

// Reads back the field that Serialize fills and clears. The caller must pass a BitStream, since
// the field is looked up on that class and not on the object's own.
BitstreamPacker* GetManagedBitStreamPacker(ScriptingObject* stream)
{
    MonoClass* klass = EngineClass("BitStream");
    if (stream == nullptr || klass == nullptr)
        return nullptr;
    MonoClassField* pointer = mono_class_get_field_from_name(klass, "m_Ptr");
    void* native = nullptr;
    mono_field_get_value(ToMono(stream), pointer, &native);
    return static_cast<BitstreamPacker*>(native);
}
