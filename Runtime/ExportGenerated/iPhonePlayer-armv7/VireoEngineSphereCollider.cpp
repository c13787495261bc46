// Internal calls of VireoEngine.SphereCollider, in the order the managed class declares them.
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallRegistry.h"
#include "Runtime/Physics/SphereCollider.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"

// Getters read the stored field; setters store only a changed value.
namespace
{
    // Converts the managed collider to its native object, then copies the centre out through the
    // caller's pointer. If the conversion yields null, *value keeps whatever the caller put there,
    // so the caller should have initialised it.
    void SphereCollider_CUSTOM_INTERNAL_get_center(ScriptingObject* self, Vector3f* value)
    {
        if (SphereCollider* c = ScriptingObjectToNativeOrThrow<SphereCollider>(self))
            *value = c->GetCenter();
    }

    void SphereCollider_CUSTOM_INTERNAL_set_center(ScriptingObject* self, const Vector3f* value)
    {
        SphereCollider* c = ScriptingObjectToNativeOrThrow<SphereCollider>(self);
        // The null test must come first, since the comparison already reads from the collider.
        // Writing the centre it already has never reaches SetCenter.
        if (c != nullptr && c->GetCenter() != *value)
            c->SetCenter(*value);
    }

    float SphereCollider_Get_Custom_PropRadius(ScriptingObject* self)
    {
        SphereCollider* c = ScriptingObjectToNativeOrThrow<SphereCollider>(self);
        // A null collider reads as radius 0, whereas the centre getter leaves its output alone.
        return c != nullptr ? c->GetRadius() : 0.0f;
    }

    void SphereCollider_Set_Custom_PropRadius(ScriptingObject* self, float value)
    {
        SphereCollider* c = ScriptingObjectToNativeOrThrow<SphereCollider>(self);
        // The comparison is exact, with no tolerance: at radius 0.5, setting 0.5 does nothing and
        // setting 0.6 calls SetRadius. NaN compares unequal to everything, so it is always passed
        // on.
        if (c != nullptr && c->GetRadius() != value)
            c->SetRadius(value);
    }
}

VIREO_REGISTER_INTERNAL_CALL(VireoEngine_SphereCollider__INTERNAL_get_center, SphereCollider_CUSTOM_INTERNAL_get_center)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_SphereCollider__INTERNAL_set_center, SphereCollider_CUSTOM_INTERNAL_set_center)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_SphereCollider__get_radius, SphereCollider_Get_Custom_PropRadius)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_SphereCollider__set_radius, SphereCollider_Set_Custom_PropRadius)
