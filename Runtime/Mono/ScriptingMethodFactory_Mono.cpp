#include "Runtime/Mono/ScriptingMethodFactory_Mono.h"

#include <cstring>
#include <new>
#include "Runtime/Memory/MemoryMacros.h"
#include "Runtime/Mono/MonoIncludes.h"

ScriptingMethod* ScriptingMethodFactory_Mono::ProduceByName(ScriptingClass* klass, const char* name, int searchFlags)
{
    if (klass == nullptr || name == nullptr)
        return nullptr;
    void* iterator = nullptr;
    while (MonoMethod* method = mono_class_get_methods(ToMono(klass), &iterator))
    {
        if (std::strcmp(mono_method_get_name(method), name) != 0)
            continue;
        MonoMethodSignature* signature = mono_method_signature(method);
        if (signature == nullptr)
            continue;
        if (ScriptingMethodPassesSearchFilter(searchFlags, mono_signature_is_instance(signature) != 0,
                                              int(mono_signature_get_param_count(signature))))
            return ProduceFromRuntimeMethod(ToScripting(method));
    }
    return nullptr;
}

ScriptingMethod* ScriptingMethodFactory_Mono::ProduceFromRuntimeMethod(ScriptingRuntimeMethod* method)
{
    if (method == nullptr)
        return nullptr;
    void* memory = VIREO_MALLOC(kMemScriptManager, sizeof(ScriptingMethod));
    if (memory == nullptr)
        return nullptr;
    ScriptingMethod* record = new (memory) ScriptingMethod();
    record->monoMethod = method;
    MonoMethodSignature* signature = mono_method_signature(ToMono(method));
    const bool isInstance = signature != nullptr && mono_signature_is_instance(signature) != 0;
    record->isInstance = isInstance ? 1 : 0;
    record->fastMonoMethod = nullptr;
    if (isInstance && mono_signature_get_param_count(signature) == 0 && GetScriptingDirectCallsEnabled())
        record->fastMonoMethod = mono_method_get_unmanaged_thunk(ToMono(method));
    return record;
}

void ScriptingMethodFactory_Mono::Release(ScriptingMethod* method)
{
    if (method == nullptr)
        return;
    method->~ScriptingMethod();
    FreeWithLabel(method, kMemScriptManager);
}
