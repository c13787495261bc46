#include "Runtime/Mono/ScriptingMethodFactory_Mono.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include "Runtime/Memory/MemoryMacros.h"
#include "Runtime/Mono/MonoIncludes.h"

namespace
{
    // The runtime inlines small methods into the entry it makes for a method, where the
    // method's own frame (and its file and line) would then be missing from the stack
    // traces of what it throws or logs. Its invoke does not inline.
    const uint32_t kDefaultInlineLimit = 20;
    const uint32_t kMethodNoInlining = 0x0008;
    const uint32_t kMethodAggressiveInlining = 0x0100;
    const unsigned char kOpNop = 0x00;
    const unsigned char kOpRet = 0x2A;

    uint32_t InlineLimit()
    {
        // The runtime's own override of the limit.
        const char* limit = std::getenv("MONO_INLINELIMIT");
        return limit != nullptr ? uint32_t(std::strtoul(limit, nullptr, 10)) : kDefaultInlineLimit;
    }

    // True when the method keeps a frame of its own under its entry, or has none to lose:
    // a body of nothing but no-ops and the return cannot throw or log.
    bool KeepsItsFrameUnderAnEntry(MonoMethod* method)
    {
        uint32_t implementationFlags = 0;
        mono_method_get_flags(method, &implementationFlags);
        if ((implementationFlags & kMethodNoInlining) != 0)
            return true;
        MonoMethodHeader* header = mono_method_get_header(method);
        if (header == nullptr)
            return false;
        uint32_t size = 0;
        uint32_t maxStack = 0;
        const unsigned char* code = mono_method_header_get_code(header, &size, &maxStack);
        bool keeps = size >= InlineLimit() && (implementationFlags & kMethodAggressiveInlining) == 0;
        if (!keeps && code != nullptr && size > 0 && code[size - 1] == kOpRet)
        {
            keeps = true;
            for (uint32_t i = 0; i + 1 < size; ++i)
                keeps = keeps && code[i] == kOpNop;
        }
        mono_metadata_free_mh(header);
        return keeps;
    }
}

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
    record->messageEntryKind = kScriptingMessageEntryNone;
    record->messageEntry.store(nullptr, std::memory_order_relaxed);
    // A value type's method takes its this unboxed, and a value result would come back
    // unboxed: those keep the invoke.
    if (isInstance && mono_signature_get_param_count(signature) == 0 &&
        !mono_class_is_valuetype(mono_method_get_class(ToMono(method))) && KeepsItsFrameUnderAnEntry(ToMono(method)))
    {
        MonoType* returned = mono_signature_get_return_type(signature);
        if (returned != nullptr && mono_type_get_type(returned) == MONO_TYPE_VOID)
            record->messageEntryKind = kScriptingMessageEntryVoid;
        else if (returned != nullptr && mono_type_is_reference(returned))
            record->messageEntryKind = kScriptingMessageEntryObject;
    }
    return record;
}

void ScriptingMethodFactory_Mono::Release(ScriptingMethod* method)
{
    if (method == nullptr)
        return;
    method->~ScriptingMethod();
    FreeWithLabel(method, kMemScriptManager);
}
