/*
 * Wraps runtime calls on arrays, constructors, boxed values and classes behind the engine's handle
 * types, and prepares the storage of large new arrays for writing. The functions keep no state of
 * their own; the test for engine classes relies on the MonoManager for the image and class it
 * compares with.
 */
#include "Runtime/Scripting/ScriptingUtility.h"

#include <cstdint>
#include <cstring>
#include <sys/mman.h>
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/ScriptingAccessors.h"
#include "Runtime/Scripting/ScriptingExceptions.h"

// The array must not be null; GetScriptingArraySizeOrZero is the form for callers that may hold
// null.
int GetScriptingArraySize(ScriptingArray* array)
{
    return int(mono_array_length(ToMono(array)));
}

int GetScriptingArraySizeOrZero(ScriptingArray* array)
{
    return array != nullptr ? GetScriptingArraySize(array) : 0;
}

void CallDefaultConstructor(ScriptingObject* object, ScriptingException** exception)
{
    ScriptingObjectRunDefaultConstructor(object, exception);
}

void CallDefaultConstructorAndLog(ScriptingObject* object)
{
    ScriptingException* exception = nullptr;
    CallDefaultConstructor(object, &exception);
    if (exception != nullptr)
        LogManagedException(exception, 0, "");
}

// The object's type is not checked: the first byte of its value is read, so the caller must know
// that it is a boxed bool.
bool IsBoxedTrue(ScriptingObject* object)
{
    return object != nullptr && *static_cast<const unsigned char*>(mono_object_unbox(ToMono(object))) != 0;
}

// Also false while there is no manager or engine image to compare with. If the MonoBehaviour class
// is not known, every class of the engine image counts.
bool IsEngineClassNotMonoBehaviour(ScriptingClass* klass)
{
    MonoManager* manager = GetMonoManagerPtr();
    if (klass == nullptr || manager == nullptr || manager->GetEngineImage() == nullptr)
        return false;
    if (mono_class_get_image(ToMono(klass)) != ToMono(manager->GetEngineImage()))
        return false;
    ScriptingClass* monoBehaviour = manager->GetCoreScriptingClasses().monoBehaviour;
    return monoBehaviour == nullptr || !ScriptingObjectIsSubclassOf(klass, monoBehaviour);
}

ScriptingClass* GetClassOfType(ScriptingType* type)
{
    return type != nullptr ? ToScripting(mono_class_from_mono_type(ToMono(type))) : nullptr;
}

ScriptingField* GetListItemsField(int elementType, ScriptingType* type)
{
    if (elementType != MONO_TYPE_GENERICINST || type == nullptr)
        return nullptr;
    MonoClass* klass = mono_class_from_mono_type(ToMono(type));
    if (klass == nullptr || mono_class_get_image(klass) != mono_get_corlib() ||
        std::strcmp(mono_class_get_name(klass), "List`1") != 0)
        return nullptr;
    // The iterator starts at null and moves on one field per call, so the second call gives the
    // second field.
    void* iterator = nullptr;
    MonoClassField* field = mono_class_get_fields(klass, &iterator);
    if (field != nullptr)
        field = mono_class_get_fields(klass, &iterator);
    return ToScripting(field);
}

char* GetScriptingArrayStart(ScriptingArray* array, int elementSize)
{
    return mono_array_addr_with_size(ToMono(array), elementSize, 0);
}

void PrepareFreshArrayForWriting(ScriptingArray* array, int elementSize)
{
#if defined(MADV_HUGEPAGE)
    const uintptr_t kHugePage = uintptr_t(2) << 20;
    const uintptr_t kPage = uintptr_t(4) << 10;
    const size_t count = size_t(GetScriptingArraySizeOrZero(array));
    // A zero element size has to leave before the division. The limit is 4 MB of elements: at 16
    // bytes each, arrays below 262144 elements are left alone.
    if (elementSize <= 0 || count < 2 * kHugePage / size_t(elementSize))
        return;
    // Only whole pages inside the elements: the advice never reaches the array's header or
    // memory beyond it.
    const uintptr_t begin = reinterpret_cast<uintptr_t>(GetScriptingArrayStart(array, elementSize));
    const uintptr_t end = begin + count * size_t(elementSize);
    // The start is rounded up and the end down. With begin at 0x20 and 5 MB of elements, first is
    // 0x200000 and last 0x400000, which leaves one huge page.
    const uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t last = end & ~(kHugePage - 1);
    if (last > first)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    // Then every page is faulted in by one call rather than one fault at a time; the pages
    // stay zero. Kernels without the advice refuse it and the writes fault as before.
#if !defined(MADV_POPULATE_WRITE)
    const int MADV_POPULATE_WRITE = 23;
#endif
    // Rounded to 4 KB, this range also takes in the ends that the huge pages leave out. It must
    // come second: the huge-page advice has to be in place before the pages are faulted in.
    const uintptr_t pagesBegin = (begin + kPage - 1) & ~(kPage - 1);
    const uintptr_t pagesEnd = end & ~(kPage - 1);
    if (pagesEnd > pagesBegin)
        madvise(reinterpret_cast<void*>(pagesBegin), pagesEnd - pagesBegin, MADV_POPULATE_WRITE);
#else
    (void)array;
    (void)elementSize;
#endif
}
