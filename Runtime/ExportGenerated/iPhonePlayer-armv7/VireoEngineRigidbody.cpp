// Internal calls of VireoEngine.Rigidbody, in the order the managed class declares them.
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallRegistry.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"

namespace
{
    // Shared by the Rigidbody calls below. The unnamed namespace keeps it apart from the function
    // of the same name that resolves renderers. Getters and setters all test its result, so an
    // unresolved body gives zero or false, or leaves things as they are.
    Rigidbody* Self(ScriptingObject* self)
    {
        return ScriptingObjectToNativeOrThrow<Rigidbody>(self);
    }

    // Vectors are returned through a pointer to storage owned by the caller, not as a return
    // value. The assignment happens only for a resolved body; otherwise the caller's vector keeps
    // its old contents.
    void Rigidbody_CUSTOM_INTERNAL_get_velocity(ScriptingObject* self, Vector3f* value)
    {
        if (Rigidbody* body = Self(self))
            *value = body->GetVelocity();
    }

    // The vector is dereferenced after the body has been resolved, and it is passed on as given:
    // no clamping and no test for invalid numbers takes place at this level.
    void Rigidbody_CUSTOM_INTERNAL_set_velocity(ScriptingObject* self, const Vector3f* value)
    {
        if (Rigidbody* body = Self(self))
            body->SetVelocity(*value);
    }

    // Same output convention as the linear velocity. The vector is not converted here, so script
    // sees the units and axes that Rigidbody uses.
    void Rigidbody_CUSTOM_INTERNAL_get_angularVelocity(ScriptingObject* self, Vector3f* value)
    {
        if (Rigidbody* body = Self(self))
            *value = body->GetAngularVelocity();
    }

    // The maximum angular velocity is not consulted here; if the new value is to be limited,
    // SetAngularVelocity has to do it.
    void Rigidbody_CUSTOM_INTERNAL_set_angularVelocity(ScriptingObject* self, const Vector3f* value)
    {
        if (Rigidbody* body = Self(self))
            body->SetAngularVelocity(*value);
    }

    // Scalars come back directly. The fallback of 0 is also a legal drag, so the number alone does
    // not tell script that the body was missing.
    float Rigidbody_Get_Custom_PropDrag(ScriptingObject* self)
    {
        Rigidbody* body = Self(self);
        return body != nullptr ? body->GetDrag() : float(0);
    }

    // Negative or huge values are forwarded unchanged, so a range rule belongs in SetDrag, where
    // native callers get it too.
    void Rigidbody_Set_Custom_PropDrag(ScriptingObject* self, float value)
    {
        if (Rigidbody* body = Self(self))
            body->SetDrag(value);
    }

    // Angular drag is a separate setting from drag, and neither getter falls back on the other.
    float Rigidbody_Get_Custom_PropAngularDrag(ScriptingObject* self)
    {
        Rigidbody* body = Self(self);
        return body != nullptr ? body->GetAngularDrag() : float(0);
    }

    void Rigidbody_Set_Custom_PropAngularDrag(ScriptingObject* self, float value)
    {
        if (Rigidbody* body = Self(self))
            body->SetAngularDrag(value);
    }

    // A mass of 0 here can simply mean that no body was found, so code dividing by the result
    // should allow for it.
    float Rigidbody_Get_Custom_PropMass(ScriptingObject* self)
    {
        Rigidbody* body = Self(self);
        return body != nullptr ? body->GetMass() : float(0);
    }

    // Sets the mass alone. The inertia tensor is not recomputed by this function; whether it
    // follows the mass is up to SetMass.
    void Rigidbody_Set_Custom_PropMass(ScriptingObject* self, float value)
    {
        if (Rigidbody* body = Self(self))
            body->SetMass(value);
    }

    // Two conditions are folded together: the inner one turns the native bool into 1 or 0, the
    // outer one answers 0 when there is no body.
    ScriptingBool Rigidbody_Get_Custom_PropUseGravity(ScriptingObject* self)
    {
        Rigidbody* body = Self(self);
        return body != nullptr ? (body->GetUseGravity() ? 1 : 0) : ScriptingBool(0);
    }

    // Comparing with zero accepts any nonzero integer as true and gives SetUseGravity a real bool.
    void Rigidbody_Set_Custom_PropUseGravity(ScriptingObject* self, ScriptingBool value)
    {
        if (Rigidbody* body = Self(self))
            body->SetUseGravity(value != 0);
    }

    // False covers both a body driven by the simulation and a wrapper without a body.
    ScriptingBool Rigidbody_Get_Custom_PropIsKinematic(ScriptingObject* self)
    {
        Rigidbody* body = Self(self);
        return body != nullptr ? (body->GetIsKinematic() ? 1 : 0) : ScriptingBool(0);
    }

    // Only the flag is passed on; velocities and other state are not saved or reset around the
    // switch at this level.
    void Rigidbody_Set_Custom_PropIsKinematic(ScriptingObject* self, ScriptingBool value)
    {
        if (Rigidbody* body = Self(self))
            body->SetIsKinematic(value != 0);
    }

    // Asks the body for its freeze state and does not work it out from the constraints value, so
    // Rigidbody decides how the two relate.
    ScriptingBool Rigidbody_Get_Custom_PropFreezeRotation(ScriptingObject* self)
    {
        Rigidbody* body = Self(self);
        return body != nullptr ? (body->GetFreezeRotation() ? 1 : 0) : ScriptingBool(0);
    }

    // Goes through SetFreezeRotation instead of editing the constraints here, which leaves it to
    // the body to keep the two settings consistent.
    void Rigidbody_Set_Custom_PropFreezeRotation(ScriptingObject* self, ScriptingBool value)
    {
        if (Rigidbody* body = Self(self))
            body->SetFreezeRotation(value != 0);
    }

    // The constraints travel as one plain integer with no translation, so the managed values and
    // the native ones must use the same numbering.
    int Rigidbody_Get_Custom_PropConstraints(ScriptingObject* self)
    {
        Rigidbody* body = Self(self);
        return body != nullptr ? body->GetConstraints() : int(0);
    }

    // Replaces the whole value. To change one constraint and keep the others, script has to read
    // the value, alter it and write it back.
    void Rigidbody_Set_Custom_PropConstraints(ScriptingObject* self, int value)
    {
        if (Rigidbody* body = Self(self))
            body->SetConstraints(value);
    }

    // The mode is a plain integer as well, and 0 doubles as the answer for an unresolved body.
    int Rigidbody_Get_Custom_PropCollisionDetectionMode(ScriptingObject* self)
    {
        Rigidbody* body = Self(self);
        return body != nullptr ? body->GetCollisionDetectionMode() : int(0);
    }

    // A number that matches no mode is not refused here, so SetCollisionDetectionMode receives
    // exactly what script sent.
    void Rigidbody_Set_Custom_PropCollisionDetectionMode(ScriptingObject* self, int value)
    {
        if (Rigidbody* body = Self(self))
            body->SetCollisionDetectionMode(value);
    }

    // Force comes before position, and both are vectors of the same type, so swapping them would
    // compile without complaint and apply the wrong force at the wrong point. The mode is handed
    // on without being interpreted.
    void Rigidbody_CUSTOM_INTERNAL_CALL_AddForceAtPosition(ScriptingObject* self, const Vector3f* force, const Vector3f* position, int mode)
    {
        // Both vectors are read within this one call, so the caller may keep them on its stack.
        if (Rigidbody* body = Self(self))
            body->AddForceAtPosition(*force, *position, mode);
    }

    // The result is written in whatever space GetCenterOfMass uses; no transform is applied on the
    // way out.
    void Rigidbody_CUSTOM_INTERNAL_get_centerOfMass(ScriptingObject* self, Vector3f* value)
    {
        if (Rigidbody* body = Self(self))
            *value = body->GetCenterOfMass();
    }

    // The vector goes in without conversion too, so a value read by the getter can be written back
    // in the same space.
    void Rigidbody_CUSTOM_INTERNAL_set_centerOfMass(ScriptingObject* self, const Vector3f* value)
    {
        if (Rigidbody* body = Self(self))
            body->SetCenterOfMass(*value);
    }

    // The tensor is split in two: this rotation gives the orientation of its axes and the
    // inertiaTensor vector gives the moments along them. A reader that needs the full tensor has
    // to fetch both.
    void Rigidbody_CUSTOM_INTERNAL_get_inertiaTensorRotation(ScriptingObject* self, Quaternionf* value)
    {
        if (Rigidbody* body = Self(self))
            *value = body->GetInertiaTensorRotation();
    }

    // The quaternion is not normalised here, so a caller that builds one by hand should supply
    // unit length.
    void Rigidbody_CUSTOM_INTERNAL_set_inertiaTensorRotation(ScriptingObject* self, const Quaternionf* value)
    {
        if (Rigidbody* body = Self(self))
            body->SetInertiaTensorRotation(*value);
    }

    // Three numbers are enough because they are the diagonal of the tensor in the frame given by
    // the tensor rotation.
    void Rigidbody_CUSTOM_INTERNAL_get_inertiaTensor(ScriptingObject* self, Vector3f* value)
    {
        if (Rigidbody* body = Self(self))
            *value = body->GetInertiaTensor();
    }

    // Sets the moments without passing on a rotation. Changing both takes two calls, and between
    // them the body holds the new moments with the old rotation.
    void Rigidbody_CUSTOM_INTERNAL_set_inertiaTensor(ScriptingObject* self, const Vector3f* value)
    {
        if (Rigidbody* body = Self(self))
            body->SetInertiaTensor(*value);
    }

    // An unresolved body answers false, which reads the same as collisions being switched off.
    ScriptingBool Rigidbody_Get_Custom_PropDetectCollisions(ScriptingObject* self)
    {
        Rigidbody* body = Self(self);
        return body != nullptr ? (body->GetDetectCollisions() ? 1 : 0) : ScriptingBool(0);
    }

    // Forwards the flag alone; colliders are not visited or changed in this function.
    void Rigidbody_Set_Custom_PropDetectCollisions(ScriptingObject* self, ScriptingBool value)
    {
        if (Rigidbody* body = Self(self))
            body->SetDetectCollisions(value != 0);
    }

    // The flag belongs to this one body; no global physics setting is read to answer it.
    ScriptingBool Rigidbody_Get_Custom_PropUseConeFriction(ScriptingObject* self)
    {
        Rigidbody* body = Self(self);
        return body != nullptr ? (body->GetUseConeFriction() ? 1 : 0) : ScriptingBool(0);
    }

    void Rigidbody_Set_Custom_PropUseConeFriction(ScriptingObject* self, ScriptingBool value)
    {
        if (Rigidbody* body = Self(self))
            body->SetUseConeFriction(value != 0);
    }

    // The position comes from the body and not from a transform looked up here, so it is whatever
    // the physics side reports at the moment of the call.
    void Rigidbody_CUSTOM_INTERNAL_get_position(ScriptingObject* self, Vector3f* value)
    {
        if (Rigidbody* body = Self(self))
            *value = body->GetPosition();
    }

    // Uses quaternion storage of four floats supplied by the caller, where the position getter
    // above takes a vector; the managed declaration must pass the matching type.
    void Rigidbody_CUSTOM_INTERNAL_get_rotation(ScriptingObject* self, Quaternionf* value)
    {
        if (Rigidbody* body = Self(self))
            *value = body->GetRotation();
    }

    // Takes the same arguments as MoveRotation below but calls a different native method, so the
    // two registrations must not be exchanged; the signatures would not reveal the mistake.
    void Rigidbody_CUSTOM_INTERNAL_set_rotation(ScriptingObject* self, const Quaternionf* value)
    {
        if (Rigidbody* body = Self(self))
            body->SetRotation(*value);
    }

    // Named as a call, not as a property, because it asks for a move and has no getter of its own.
    // The target is the position to reach, not an offset to add.
    void Rigidbody_CUSTOM_INTERNAL_CALL_MovePosition(ScriptingObject* self, const Vector3f* position)
    {
        if (Rigidbody* body = Self(self))
            body->MovePosition(*position);
    }

    // The rotation is a target orientation, not a turn relative to the present one, and it reaches
    // the body without being normalised.
    void Rigidbody_CUSTOM_INTERNAL_CALL_MoveRotation(ScriptingObject* self, const Quaternionf* rotation)
    {
        if (Rigidbody* body = Self(self))
            body->MoveRotation(*rotation);
    }

    // The interpolation mode crosses as an integer, so its managed numbering has to agree with the
    // native one.
    int Rigidbody_Get_Custom_PropInterpolation(ScriptingObject* self)
    {
        Rigidbody* body = Self(self);
        return body != nullptr ? body->GetInterpolation() : int(0);
    }

    // Forwards the mode for this body without checking that it is a known one.
    void Rigidbody_Set_Custom_PropInterpolation(ScriptingObject* self, int value)
    {
        if (Rigidbody* body = Self(self))
            body->SetInterpolation(value);
    }

    // A count of 0 means that no body was resolved, or that the body itself reports 0.
    int Rigidbody_Get_Custom_PropSolverIterationCount(ScriptingObject* self)
    {
        Rigidbody* body = Self(self);
        return body != nullptr ? body->GetSolverIterationCount() : int(0);
    }

    // The count is signed and not checked here, so zero and negative numbers reach
    // SetSolverIterationCount as they are.
    void Rigidbody_Set_Custom_PropSolverIterationCount(ScriptingObject* self, int value)
    {
        if (Rigidbody* body = Self(self))
            body->SetSolverIterationCount(value);
    }

    // The linear sleep threshold; its angular partner has its own pair of functions, and changing
    // one does not touch the other.
    float Rigidbody_Get_Custom_PropSleepVelocity(ScriptingObject* self)
    {
        Rigidbody* body = Self(self);
        return body != nullptr ? body->GetSleepVelocity() : float(0);
    }

    // Sets the threshold only. This function neither wakes the body nor puts it to sleep.
    void Rigidbody_Set_Custom_PropSleepVelocity(ScriptingObject* self, float value)
    {
        if (Rigidbody* body = Self(self))
            body->SetSleepVelocity(value);
    }

    float Rigidbody_Get_Custom_PropSleepAngularVelocity(ScriptingObject* self)
    {
        Rigidbody* body = Self(self);
        return body != nullptr ? body->GetSleepAngularVelocity() : float(0);
    }

    // The angular threshold is stored on its own, so a caller who wants both thresholds lowered
    // has to set each.
    void Rigidbody_Set_Custom_PropSleepAngularVelocity(ScriptingObject* self, float value)
    {
        if (Rigidbody* body = Self(self))
            body->SetSleepAngularVelocity(value);
    }

    // Reads the limit, not the current spin, which comes from the angular velocity getter.
    float Rigidbody_Get_Custom_PropMaxAngularVelocity(ScriptingObject* self)
    {
        Rigidbody* body = Self(self);
        return body != nullptr ? body->GetMaxAngularVelocity() : float(0);
    }

    // The current angular velocity is not read or cut down here when the limit drops; any such
    // adjustment is left to the body.
    void Rigidbody_Set_Custom_PropMaxAngularVelocity(ScriptingObject* self, float value)
    {
        if (Rigidbody* body = Self(self))
            body->SetMaxAngularVelocity(value);
    }
}

// Names with INTERNAL_get or INTERNAL_set belong to properties whose struct values pass by
// pointer, INTERNAL_CALL marks methods that take struct arguments, and plain get and set carry
// scalars. Mono does not compare a registered function with the managed signature, so changing a
// parameter above means changing the managed declaration with it.
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Rigidbody__INTERNAL_get_velocity, Rigidbody_CUSTOM_INTERNAL_get_velocity)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Rigidbody__INTERNAL_set_velocity, Rigidbody_CUSTOM_INTERNAL_set_velocity)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Rigidbody__INTERNAL_get_angularVelocity, Rigidbody_CUSTOM_INTERNAL_get_angularVelocity)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Rigidbody__INTERNAL_set_angularVelocity, Rigidbody_CUSTOM_INTERNAL_set_angularVelocity)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Rigidbody__get_drag, Rigidbody_Get_Custom_PropDrag)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Rigidbody__set_drag, Rigidbody_Set_Custom_PropDrag)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Rigidbody__get_angularDrag, Rigidbody_Get_Custom_PropAngularDrag)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Rigidbody__set_angularDrag, Rigidbody_Set_Custom_PropAngularDrag)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Rigidbody__get_mass, Rigidbody_Get_Custom_PropMass)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Rigidbody__set_mass, Rigidbody_Set_Custom_PropMass)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Rigidbody__get_useGravity, Rigidbody_Get_Custom_PropUseGravity)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Rigidbody__set_useGravity, Rigidbody_Set_Custom_PropUseGravity)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Rigidbody__get_isKinematic, Rigidbody_Get_Custom_PropIsKinematic)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Rigidbody__set_isKinematic, Rigidbody_Set_Custom_PropIsKinematic)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Rigidbody__get_freezeRotation, Rigidbody_Get_Custom_PropFreezeRotation)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Rigidbody__set_freezeRotation, Rigidbody_Set_Custom_PropFreezeRotation)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Rigidbody__get_constraints, Rigidbody_Get_Custom_PropConstraints)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Rigidbody__set_constraints, Rigidbody_Set_Custom_PropConstraints)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Rigidbody__get_collisionDetectionMode, Rigidbody_Get_Custom_PropCollisionDetectionMode)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Rigidbody__set_collisionDetectionMode, Rigidbody_Set_Custom_PropCollisionDetectionMode)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Rigidbody__INTERNAL_CALL_AddForceAtPosition, Rigidbody_CUSTOM_INTERNAL_CALL_AddForceAtPosition)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Rigidbody__INTERNAL_get_centerOfMass, Rigidbody_CUSTOM_INTERNAL_get_centerOfMass)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Rigidbody__INTERNAL_set_centerOfMass, Rigidbody_CUSTOM_INTERNAL_set_centerOfMass)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Rigidbody__INTERNAL_get_inertiaTensorRotation, Rigidbody_CUSTOM_INTERNAL_get_inertiaTensorRotation)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Rigidbody__INTERNAL_set_inertiaTensorRotation, Rigidbody_CUSTOM_INTERNAL_set_inertiaTensorRotation)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Rigidbody__INTERNAL_get_inertiaTensor, Rigidbody_CUSTOM_INTERNAL_get_inertiaTensor)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Rigidbody__INTERNAL_set_inertiaTensor, Rigidbody_CUSTOM_INTERNAL_set_inertiaTensor)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Rigidbody__get_detectCollisions, Rigidbody_Get_Custom_PropDetectCollisions)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Rigidbody__set_detectCollisions, Rigidbody_Set_Custom_PropDetectCollisions)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Rigidbody__get_useConeFriction, Rigidbody_Get_Custom_PropUseConeFriction)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Rigidbody__set_useConeFriction, Rigidbody_Set_Custom_PropUseConeFriction)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Rigidbody__INTERNAL_get_position, Rigidbody_CUSTOM_INTERNAL_get_position)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Rigidbody__INTERNAL_get_rotation, Rigidbody_CUSTOM_INTERNAL_get_rotation)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Rigidbody__INTERNAL_set_rotation, Rigidbody_CUSTOM_INTERNAL_set_rotation)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Rigidbody__INTERNAL_CALL_MovePosition, Rigidbody_CUSTOM_INTERNAL_CALL_MovePosition)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Rigidbody__INTERNAL_CALL_MoveRotation, Rigidbody_CUSTOM_INTERNAL_CALL_MoveRotation)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Rigidbody__get_interpolation, Rigidbody_Get_Custom_PropInterpolation)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Rigidbody__set_interpolation, Rigidbody_Set_Custom_PropInterpolation)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Rigidbody__get_solverIterationCount, Rigidbody_Get_Custom_PropSolverIterationCount)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Rigidbody__set_solverIterationCount, Rigidbody_Set_Custom_PropSolverIterationCount)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Rigidbody__get_sleepVelocity, Rigidbody_Get_Custom_PropSleepVelocity)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Rigidbody__set_sleepVelocity, Rigidbody_Set_Custom_PropSleepVelocity)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Rigidbody__get_sleepAngularVelocity, Rigidbody_Get_Custom_PropSleepAngularVelocity)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Rigidbody__set_sleepAngularVelocity, Rigidbody_Set_Custom_PropSleepAngularVelocity)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Rigidbody__get_maxAngularVelocity, Rigidbody_Get_Custom_PropMaxAngularVelocity)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Rigidbody__set_maxAngularVelocity, Rigidbody_Set_Custom_PropMaxAngularVelocity)
