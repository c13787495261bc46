// Internal calls of VireoEngine.BoxCollider, in the order the managed class declares them.
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallRegistry.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"

// Getters read the stored field; setters store only a changed value.
namespace
{
    // Carries a box collider's center and size between script and the native object. Vectors cross
    // by pointer: a getter writes through it and a setter reads from it. If the collider cannot be
    // resolved, a getter leaves the caller's vector as it was.
    void BoxCollider_CUSTOM_INTERNAL_get_center(ScriptingObject* self, Vector3f* value)
    {
        if (BoxCollider* c = ScriptingObjectToNativeOrThrow<BoxCollider>(self))
            *value = c->GetCenter();
    }

    void BoxCollider_CUSTOM_INTERNAL_set_center(ScriptingObject* self, const Vector3f* value)
    {
        BoxCollider* c = ScriptingObjectToNativeOrThrow<BoxCollider>(self);
        // The null test has to come first, as the comparison already reads from the collider.
        // Writing the center it already has ends here, without a call to SetCenter.
        if (c != nullptr && c->GetCenter() != *value)
            c->SetCenter(*value);
    }

    void BoxCollider_CUSTOM_INTERNAL_get_size(ScriptingObject* self, Vector3f* value)
    {
        if (BoxCollider* c = ScriptingObjectToNativeOrThrow<BoxCollider>(self))
            *value = c->GetSize();
    }

    void BoxCollider_CUSTOM_INTERNAL_set_size(ScriptingObject* self, const Vector3f* value)
    {
        BoxCollider* c = ScriptingObjectToNativeOrThrow<BoxCollider>(self);
        // Same guard as for the center: an equal size never reaches SetSize.
        if (c != nullptr && c->GetSize() != *value)
            c->SetSize(*value);
    }
}

// Binds each function to its script name. The functions are local to this source file, so the
// entries must be too.
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_BoxCollider__INTERNAL_get_center, BoxCollider_CUSTOM_INTERNAL_get_center)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_BoxCollider__INTERNAL_set_center, BoxCollider_CUSTOM_INTERNAL_set_center)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_BoxCollider__INTERNAL_get_size, BoxCollider_CUSTOM_INTERNAL_get_size)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_BoxCollider__INTERNAL_set_size, BoxCollider_CUSTOM_INTERNAL_set_size)
