// Internal calls of VireoEngine.Collider, in the order the managed class declares them.
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallRegistry.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"

namespace
{
    ScriptingBool Collider_Get_Custom_PropEnabled(ScriptingObject* self)
    {
        Collider* collider = ScriptingObjectToNativeOrThrow<Collider>(self);
        return collider != nullptr && collider->GetEnabled() ? 1 : 0;
    }

    void Collider_Set_Custom_PropEnabled(ScriptingObject* self, ScriptingBool value)
    {
        if (Collider* collider = ScriptingObjectToNativeOrThrow<Collider>(self))
            collider->SetEnabled(value != 0);
    }

    ScriptingObject* Collider_Get_Custom_PropAttachedRigidbody(ScriptingObject* self)
    {
        Collider* collider = ScriptingObjectToNativeOrThrow<Collider>(self);
        return collider != nullptr ? ObjectToScriptingObject(collider->GetRigidbody()) : nullptr;
    }

    ScriptingBool Collider_Get_Custom_PropIsTrigger(ScriptingObject* self)
    {
        Collider* collider = ScriptingObjectToNativeOrThrow<Collider>(self);
        return collider != nullptr && collider->GetIsTrigger() ? 1 : 0;
    }

    void Collider_Set_Custom_PropIsTrigger(ScriptingObject* self, ScriptingBool value)
    {
        if (Collider* collider = ScriptingObjectToNativeOrThrow<Collider>(self))
            collider->SetIsTrigger(value != 0);
    }
}

VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Collider__get_enabled, Collider_Get_Custom_PropEnabled)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Collider__set_enabled, Collider_Set_Custom_PropEnabled)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Collider__get_attachedRigidbody, Collider_Get_Custom_PropAttachedRigidbody)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Collider__get_isTrigger, Collider_Get_Custom_PropIsTrigger)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Collider__set_isTrigger, Collider_Set_Custom_PropIsTrigger)
