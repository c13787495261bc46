// Internal calls of VireoEngine.ScriptableObject, in the order the managed class declares them.
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallRegistry.h"
#include "Runtime/Mono/MonoScriptObjects.h"

namespace
{
    // The managed object already exists here and gets its native side; CreateInstanceFromType goes
    // the other way, starting from a type and returning the managed object.
    void ScriptableObject_CUSTOM_Internal_CreateScriptableObject(ScriptingObject* self)
    {
        CreateScriptableObjectForManagedObject(self);
    }

    // The argument is the managed type object, not an instance, although both share the
    // ScriptingObject pointer type.
    ScriptingObject* ScriptableObject_CUSTOM_CreateInstanceFromType(ScriptingObject* type)
    {
        return CreateScriptableObjectFromType(type);
    }
}

VIREO_REGISTER_INTERNAL_CALL(VireoEngine_ScriptableObject__Internal_CreateScriptableObject, ScriptableObject_CUSTOM_Internal_CreateScriptableObject)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_ScriptableObject__CreateInstanceFromType, ScriptableObject_CUSTOM_CreateInstanceFromType)
