// Internal calls of VireoEngine.CapsuleCollider, in the order the managed class declares them.
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallRegistry.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"

// Getters read the stored field; setters store only a changed value.
namespace
{
    // Carries a capsule collider's center, radius and height between script and the native object.
    // The center crosses by pointer, while the two floats are passed and returned directly. An
    // unresolved collider leaves the caller's vector unwritten, reads as 0 for the floats and
    // ignores writes.
    void CapsuleCollider_CUSTOM_INTERNAL_get_center(ScriptingObject* self, Vector3f* value)
    {
        if (CapsuleCollider* c = ScriptingObjectToNativeOrThrow<CapsuleCollider>(self))
            *value = c->GetCenter();
    }

    void CapsuleCollider_CUSTOM_INTERNAL_set_center(ScriptingObject* self, const Vector3f* value)
    {
        CapsuleCollider* c = ScriptingObjectToNativeOrThrow<CapsuleCollider>(self);
        // The null test must stay ahead of the comparison, which reads from the collider.
        if (c != nullptr && c->GetCenter() != *value)
            c->SetCenter(*value);
    }

    float CapsuleCollider_Get_Custom_PropRadius(ScriptingObject* self)
    {
        CapsuleCollider* c = ScriptingObjectToNativeOrThrow<CapsuleCollider>(self);
        return c != nullptr ? c->GetRadius() : 0.0f;
    }

    void CapsuleCollider_Set_Custom_PropRadius(ScriptingObject* self, float value)
    {
        CapsuleCollider* c = ScriptingObjectToNativeOrThrow<CapsuleCollider>(self);
        // The comparison is exact: with 0.5 stored, writing 0.5 does nothing and writing 0.5001
        // calls SetRadius. A NaN compares unequal to everything, itself included, so it is passed
        // on each time.
        if (c != nullptr && c->GetRadius() != value)
            c->SetRadius(value);
    }

    float CapsuleCollider_Get_Custom_PropHeight(ScriptingObject* self)
    {
        CapsuleCollider* c = ScriptingObjectToNativeOrThrow<CapsuleCollider>(self);
        return c != nullptr ? c->GetHeight() : 0.0f;
    }

    void CapsuleCollider_Set_Custom_PropHeight(ScriptingObject* self, float value)
    {
        CapsuleCollider* c = ScriptingObjectToNativeOrThrow<CapsuleCollider>(self);
        // Same exact comparison as for the radius, with the same result for NaN.
        if (c != nullptr && c->GetHeight() != value)
            c->SetHeight(value);
    }
}

// The functions are local to this source file, so the entries that bind them to script names must
// stay in it.
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_CapsuleCollider__INTERNAL_get_center, CapsuleCollider_CUSTOM_INTERNAL_get_center)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_CapsuleCollider__INTERNAL_set_center, CapsuleCollider_CUSTOM_INTERNAL_set_center)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_CapsuleCollider__get_radius, CapsuleCollider_Get_Custom_PropRadius)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_CapsuleCollider__set_radius, CapsuleCollider_Set_Custom_PropRadius)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_CapsuleCollider__get_height, CapsuleCollider_Get_Custom_PropHeight)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_CapsuleCollider__set_height, CapsuleCollider_Set_Custom_PropHeight)
