// Internal calls of VireoEngine.Transform, in the order the managed class declares them.
#include <string>
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallRegistry.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingStrings.h"

namespace
{
    // Resolves the managed object to its native Transform. The functions below test the result for
    // null before using it, so a failed lookup ends in an early return or a default value and not
    // in a dereference.
    Transform* Self(ScriptingObject* self)
    {
        return ScriptingObjectToNativeOrThrow<Transform>(self);
    }

    // The vector comes back through the out pointer. Without a native transform *value is not
    // written, so the caller keeps whatever it held before; the other getters with an out pointer
    // behave the same way.
    void Transform_CUSTOM_INTERNAL_get_position(ScriptingObject* self, Vector3f* value)
    {
        if (Transform* t = Self(self))
            *value = t->GetPosition();
    }

    // The pointer is read only once the transform has resolved. Without one the call changes
    // nothing.
    void Transform_CUSTOM_INTERNAL_set_position(ScriptingObject* self, const Vector3f* value)
    {
        if (Transform* t = Self(self))
            t->SetPosition(*value);
    }

    // Relative to the parent, where get_position gives the place in the world.
    void Transform_CUSTOM_INTERNAL_get_localPosition(ScriptingObject* self, Vector3f* value)
    {
        if (Transform* t = Self(self))
            *value = t->GetLocalPosition();
    }

    void Transform_CUSTOM_INTERNAL_set_localPosition(ScriptingObject* self, const Vector3f* value)
    {
        if (Transform* t = Self(self))
            t->SetLocalPosition(*value);
    }

    // The angles pass through with no conversion in this layer, so their unit is the one Transform
    // itself uses. The RotateAround calls further down take radians.
    void Transform_CUSTOM_INTERNAL_get_localEulerAngles(ScriptingObject* self, Vector3f* value)
    {
        if (Transform* t = Self(self))
            *value = t->GetLocalEulerAngles();
    }

    void Transform_CUSTOM_INTERNAL_set_localEulerAngles(ScriptingObject* self, const Vector3f* value)
    {
        if (Transform* t = Self(self))
            t->SetLocalEulerAngles(*value);
    }

    void Transform_CUSTOM_INTERNAL_get_rotation(ScriptingObject* self, Quaternionf* value)
    {
        if (Transform* t = Self(self))
            *value = t->GetRotation();
    }

    // The quaternion is handed on without being normalised here, so its length reaches SetRotation
    // as the script gave it.
    void Transform_CUSTOM_INTERNAL_set_rotation(ScriptingObject* self, const Quaternionf* value)
    {
        if (Transform* t = Self(self))
            t->SetRotation(*value);
    }

    void Transform_CUSTOM_INTERNAL_get_localRotation(ScriptingObject* self, Quaternionf* value)
    {
        if (Transform* t = Self(self))
            *value = t->GetLocalRotation();
    }

    void Transform_CUSTOM_INTERNAL_set_localRotation(ScriptingObject* self, const Quaternionf* value)
    {
        if (Transform* t = Self(self))
            t->SetLocalRotation(*value);
    }

    void Transform_CUSTOM_INTERNAL_get_localScale(ScriptingObject* self, Vector3f* value)
    {
        if (Transform* t = Self(self))
            *value = t->GetLocalScale();
    }

    void Transform_CUSTOM_INTERNAL_set_localScale(ScriptingObject* self, const Vector3f* value)
    {
        if (Transform* t = Self(self))
            t->SetLocalScale(*value);
    }

    // The null test covers only a missing transform. What GetParent returns, null for a root
    // included, is left to ObjectToScriptingObject to convert.
    ScriptingObject* Transform_Get_Custom_PropParent(ScriptingObject* self)
    {
        Transform* t = Self(self);
        return t != nullptr ? ObjectToScriptingObject(t->GetParent()) : nullptr;
    }

    // A null or destroyed parent makes the transform a root.
    void Transform_Set_Custom_PropParent(ScriptingObject* self, ScriptingObject* parent)
    {
        // The parent is resolved with the variant that does not throw, because null is a legal
        // value here; self still goes through the throwing one. kWorldPositionStays asks for the
        // place in the world to be kept, so the local values are what changes.
        if (Transform* t = Self(self))
            t->SetParent(ScriptingObjectToNative<Transform>(parent), kWorldPositionStays);
    }

    // Takes world space into the transform's own space, the opposite way to
    // get_localToWorldMatrix.
    void Transform_CUSTOM_INTERNAL_get_worldToLocalMatrix(ScriptingObject* self, Matrix4x4f* value)
    {
        if (Transform* t = Self(self))
            *value = t->GetWorldToLocalMatrix();
    }

    void Transform_CUSTOM_INTERNAL_get_localToWorldMatrix(ScriptingObject* self, Matrix4x4f* value)
    {
        if (Transform* t = Self(self))
            *value = t->GetLocalToWorldMatrix();
    }

    // The angle is in radians and the axis is passed on as given, with no normalising in this
    // layer. Two managed names, RotateAroundInternal and RotateAround, are registered to this one
    // function, so a change here reaches both.
    void Transform_CUSTOM_INTERNAL_CALL_RotateAroundInternal(ScriptingObject* self, const Vector3f& axis, float radians)
    {
        if (Transform* t = Self(self))
            t->RotateAround(axis, radians);
    }

    void Transform_CUSTOM_INTERNAL_CALL_RotateAroundLocal(ScriptingObject* self, const Vector3f& axis, float radians)
    {
        if (Transform* t = Self(self))
            t->RotateAroundLocal(axis, radians);
    }

    // Looking at the transform's own position leaves the rotation as it is.
    void Transform_CUSTOM_INTERNAL_CALL_LookAt(ScriptingObject* self, const Vector3f& worldPosition, const Vector3f& worldUp)
    {
        Transform* t = Self(self);
        if (t == nullptr)
            return;
        // Runs from the transform to the target, so its length is their distance: from (1, 0, 0)
        // to (1, 0, 5) it is (0, 0, 5).
        const Vector3f forward = worldPosition - t->GetPosition();
        Quaternionf q = Quaternionf::identity();
        // When no rotation can be built from the two vectors, the fallback drops worldUp and turns
        // the z axis straight onto forward. Such a rotation exists even where forward and worldUp
        // are parallel and define no sideways axis.
        if (!LookRotationToQuaternion(forward, worldUp, q))
        {
            const float length = Magnitude(forward);
            // Written as a negated greater-than so that a NaN length returns as well, since NaN
            // compares false. It also keeps the division below from dividing by zero.
            if (!(length > Vector3f::epsilon))
                return;
            Matrix3x3f m;
            // Both vectors handed over have unit length. A forward of (0, 5, 0) has length 5 and
            // becomes (0, 1, 0), so the z axis ends up pointing along y.
            m.SetFromToRotation(Vector3f(0.0f, 0.0f, 1.0f), forward / length);
            MatrixToQuaternion(m, q);
        }
        t->SetRotation(q);
    }

    // The result is returned by value, so a missing transform needs a defined answer: the zero
    // vector, as in the three conversions that follow.
    Vector3f Transform_CUSTOM_INTERNAL_CALL_TransformDirection(ScriptingObject* self, const Vector3f& direction)
    {
        Transform* t = Self(self);
        return t != nullptr ? t->TransformDirection(direction) : Vector3f::zero;
    }

    // World to local space, undoing TransformDirection.
    Vector3f Transform_CUSTOM_INTERNAL_CALL_InverseTransformDirection(ScriptingObject* self, const Vector3f& direction)
    {
        Transform* t = Self(self);
        return t != nullptr ? t->InverseTransformDirection(direction) : Vector3f::zero;
    }

    // Unlike a direction, a point takes the transform's position into account.
    Vector3f Transform_CUSTOM_INTERNAL_CALL_TransformPoint(ScriptingObject* self, const Vector3f& point)
    {
        Transform* t = Self(self);
        return t != nullptr ? t->TransformPoint(point) : Vector3f::zero;
    }

    // The zero returned without a transform is also a valid local point, the transform's own
    // origin, so it cannot serve as an error signal.
    Vector3f Transform_CUSTOM_INTERNAL_CALL_InverseTransformPoint(ScriptingObject* self, const Vector3f& point)
    {
        Transform* t = Self(self);
        return t != nullptr ? t->InverseTransformPoint(point) : Vector3f::zero;
    }

    // GetRoot returns a reference, so unlike GetParent it has no null case and its address can be
    // converted directly.
    ScriptingObject* Transform_Get_Custom_PropRoot(ScriptingObject* self)
    {
        Transform* t = Self(self);
        return t != nullptr ? ObjectToScriptingObject(&t->GetRoot()) : nullptr;
    }

    // Registered under two names, get_childCount and GetChildCount. The same count bounds the
    // index in GetChild: with 3 children, 0 to 2 are valid.
    int Transform_Get_Custom_PropChildCount(ScriptingObject* self)
    {
        Transform* t = Self(self);
        return t != nullptr ? t->GetChildrenCount() : 0;
    }

    // Ends at the first child that refuses to leave.
    void Transform_CUSTOM_DetachChildren(ScriptingObject* self)
    {
        Transform* t = Self(self);
        if (t == nullptr)
            return;
        // The count is read afresh each round, because a child that leaves moves the next one to
        // index 0. Three children take three rounds, each working on index 0; stepping an index
        // upwards would skip children.
        while (t->GetChildrenCount() > 0)
        {
            Transform* first = &t->GetChild(0);
            first->SetParent(nullptr, kWorldPositionStays);
            // Without this test a child whose SetParent had no effect would stay at index 0 and
            // the loop would never end. The count comes first because GetChild(0) needs a child to
            // be left.
            if (t->GetChildrenCount() > 0 && &t->GetChild(0) == first)
                return;
        }
    }

    ScriptingObject* Transform_CUSTOM_Find(ScriptingObject* self, ScriptingString* name)
    {
        Transform* t = Self(self);
        if (t == nullptr)
            return nullptr;
        // The temporary string lives until the end of this full expression, so the pointer from
        // c_str stays valid for the whole search. Keeping only that pointer in a variable
        // beforehand would leave it dangling.
        return ObjectToScriptingObject(t->FindChildByPath(ScriptingStringToStdString(name).c_str()));
    }

    // Lossy because three numbers cannot express the world scale exactly once a rotated transform
    // sits under a parent with non-uniform scale.
    void Transform_CUSTOM_INTERNAL_get_lossyScale(ScriptingObject* self, Vector3f* value)
    {
        if (Transform* t = Self(self))
            *value = t->GetWorldScaleLossy();
    }

    ScriptingBool Transform_CUSTOM_IsChildOf(ScriptingObject* self, ScriptingObject* parent)
    {
        Transform* t = Self(self);
        if (t == nullptr)
            return 0;
        // Resolved after self, so a bad self is dealt with first. The throwing variant is used
        // here, unlike in the parent setter, where null has a meaning.
        Transform* other = ScriptingObjectToNativeOrThrow<Transform>(parent);
        // The null test has to stand before IsChildOf, which takes a reference. The whole
        // condition, not just its last part, selects 1 or 0.
        return other != nullptr && t->IsChildOf(*other) ? 1 : 0;
    }

    // Reading does not clear the flag in this layer; a script resets it through set_hasChanged.
    ScriptingBool Transform_Get_Custom_PropHasChanged(ScriptingObject* self)
    {
        Transform* t = Self(self);
        return t != nullptr && t->GetHasChanged() ? 1 : 0;
    }

    void Transform_Set_Custom_PropHasChanged(ScriptingObject* self, ScriptingBool value)
    {
        // Any non-zero ScriptingBool counts as true, so 2 sets the flag just as 1 does.
        if (Transform* t = Self(self))
            t->SetHasChanged(value != 0);
    }

    ScriptingObject* Transform_CUSTOM_GetChild(ScriptingObject* self, int index)
    {
        Transform* t = Self(self);
        if (t == nullptr)
            return nullptr;
        // Valid indices run from 0 to the count minus 1, so a transform without children refuses
        // every index. The test has to come before GetChild is called with the index.
        if (index < 0 || index >= t->GetChildrenCount())
        {
            RaiseVireoException("Transform child out of bounds");
            // Keeps a refused index from reaching GetChild if the raise comes back here.
            return nullptr;
        }
        return ObjectToScriptingObject(&t->GetChild(index));
    }
}

// Each line ties a managed name to the function that serves it. The functions have internal
// linkage, so other files reach them only through these entries. Renaming a function means
// changing every line that names it, and two of them are named twice.
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Transform__INTERNAL_get_position, Transform_CUSTOM_INTERNAL_get_position)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Transform__INTERNAL_set_position, Transform_CUSTOM_INTERNAL_set_position)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Transform__INTERNAL_get_localPosition, Transform_CUSTOM_INTERNAL_get_localPosition)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Transform__INTERNAL_set_localPosition, Transform_CUSTOM_INTERNAL_set_localPosition)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Transform__INTERNAL_get_localEulerAngles, Transform_CUSTOM_INTERNAL_get_localEulerAngles)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Transform__INTERNAL_set_localEulerAngles, Transform_CUSTOM_INTERNAL_set_localEulerAngles)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Transform__INTERNAL_get_rotation, Transform_CUSTOM_INTERNAL_get_rotation)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Transform__INTERNAL_set_rotation, Transform_CUSTOM_INTERNAL_set_rotation)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Transform__INTERNAL_get_localRotation, Transform_CUSTOM_INTERNAL_get_localRotation)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Transform__INTERNAL_set_localRotation, Transform_CUSTOM_INTERNAL_set_localRotation)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Transform__INTERNAL_get_localScale, Transform_CUSTOM_INTERNAL_get_localScale)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Transform__INTERNAL_set_localScale, Transform_CUSTOM_INTERNAL_set_localScale)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Transform__get_parent, Transform_Get_Custom_PropParent)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Transform__set_parent, Transform_Set_Custom_PropParent)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Transform__INTERNAL_get_worldToLocalMatrix, Transform_CUSTOM_INTERNAL_get_worldToLocalMatrix)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Transform__INTERNAL_get_localToWorldMatrix, Transform_CUSTOM_INTERNAL_get_localToWorldMatrix)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Transform__INTERNAL_CALL_RotateAroundInternal, Transform_CUSTOM_INTERNAL_CALL_RotateAroundInternal)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Transform__INTERNAL_CALL_RotateAround, Transform_CUSTOM_INTERNAL_CALL_RotateAroundInternal)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Transform__INTERNAL_CALL_RotateAroundLocal, Transform_CUSTOM_INTERNAL_CALL_RotateAroundLocal)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Transform__INTERNAL_CALL_LookAt, Transform_CUSTOM_INTERNAL_CALL_LookAt)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Transform__INTERNAL_CALL_TransformDirection, Transform_CUSTOM_INTERNAL_CALL_TransformDirection)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Transform__INTERNAL_CALL_InverseTransformDirection, Transform_CUSTOM_INTERNAL_CALL_InverseTransformDirection)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Transform__INTERNAL_CALL_TransformPoint, Transform_CUSTOM_INTERNAL_CALL_TransformPoint)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Transform__INTERNAL_CALL_InverseTransformPoint, Transform_CUSTOM_INTERNAL_CALL_InverseTransformPoint)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Transform__get_root, Transform_Get_Custom_PropRoot)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Transform__get_childCount, Transform_Get_Custom_PropChildCount)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Transform__DetachChildren, Transform_CUSTOM_DetachChildren)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Transform__Find, Transform_CUSTOM_Find)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Transform__INTERNAL_get_lossyScale, Transform_CUSTOM_INTERNAL_get_lossyScale)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Transform__IsChildOf, Transform_CUSTOM_IsChildOf)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Transform__get_hasChanged, Transform_Get_Custom_PropHasChanged)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Transform__set_hasChanged, Transform_Set_Custom_PropHasChanged)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Transform__GetChild, Transform_CUSTOM_GetChild)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Transform__GetChildCount, Transform_Get_Custom_PropChildCount)
