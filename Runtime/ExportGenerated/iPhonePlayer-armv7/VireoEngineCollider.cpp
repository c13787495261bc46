// Internal calls of VireoEngine.Collider, in the order the managed class declares them.
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallRegistry.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Mono/MonoPhysicsScripting.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/RaycastHit.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"

namespace
{
    // Gives scripts the state common to colliders, their attached rigidbody and bounds, and a
    // raycast against one collider. Each call resolves self first and does no more if that fails.
    // The simple properties map to a single native call, while the raycast fills a native hit and
    // then converts it into the script's own structure.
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
        // The rigidbody comes back as its managed object, so script deals with the component and
        // not a native pointer.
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

    void Collider_CUSTOM_INTERNAL_get_bounds(ScriptingObject* self, AABB* value)
    {
        // The box is written through the caller's pointer, and only when the collider was
        // resolved.
        if (Collider* collider = ScriptingObjectToNativeOrThrow<Collider>(self))
            *value = collider->GetBounds();
    }

    ScriptingBool Collider_CUSTOM_INTERNAL_CALL_Internal_Raycast(ScriptingObject* self, const Ray* ray, void* hitInfo, float distance)
    {
        Collider* collider = ScriptingObjectToNativeOrThrow<Collider>(self);
        if (collider == nullptr)
            return 0;
        // Cleared before the cast, so a miss cannot leave a collider from an earlier hit in a
        // structure that script reuses. With an unresolved collider the function has already
        // returned and hitInfo is untouched.
        ClearRaycastHitCollider(hitInfo);
        RaycastHit hit;
        // The direction is the script's, unnormalised: the managed Ray normalises its own.
        if (!collider->Raycast(*ray, distance, hit))
            return 0;
        // The collider is filled in here, before the conversion, so that the script's structure
        // names the collider that was tested. Setting it after RaycastHitToScripting would change
        // only the local hit.
        hit.collider = collider;
        RaycastHitToScripting(hit, hitInfo);
        return 1;
    }
}

// Binds each function to its script name; the functions are local to this source file, so the
// entries belong here.
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Collider__get_enabled, Collider_Get_Custom_PropEnabled)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Collider__set_enabled, Collider_Set_Custom_PropEnabled)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Collider__get_attachedRigidbody, Collider_Get_Custom_PropAttachedRigidbody)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Collider__get_isTrigger, Collider_Get_Custom_PropIsTrigger)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Collider__set_isTrigger, Collider_Set_Custom_PropIsTrigger)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Collider__INTERNAL_get_bounds, Collider_CUSTOM_INTERNAL_get_bounds)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Collider__INTERNAL_CALL_Internal_Raycast, Collider_CUSTOM_INTERNAL_CALL_Internal_Raycast)
