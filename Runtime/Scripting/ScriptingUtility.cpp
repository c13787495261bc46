#include "Runtime/Scripting/ScriptingUtility.h"

#include <cstring>
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/ScriptingAccessors.h"
#include "Runtime/Scripting/ScriptingExceptions.h"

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

bool IsBoxedTrue(ScriptingObject* object)
{
    return object != nullptr && *static_cast<const unsigned char*>(mono_object_unbox(ToMono(object))) != 0;
}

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
