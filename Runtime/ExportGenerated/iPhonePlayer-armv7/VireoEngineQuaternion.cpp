// Internal calls of VireoEngine.Quaternion, in the order the managed class declares them.
#include <cmath>
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallRegistry.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
    // Implements the script quaternion operations, mostly by forwarding to the native math
    // library. Axis-angle, look rotation and linear interpolation hold their own steps and edge
    // cases here. Clamp01 limits the blend factor for Slerp and Lerp, while UnclampedSlerp passes
    // it on untouched. The functions share no state.
    float Clamp01(float t)
    {
        // NaN fails both comparisons and ends up as 1, so the result is always within 0 to 1.
        return t < 0.0f ? 0.0f : (t < 1.0f ? t : 1.0f);
    }

    // The axis need not be unit length; a degenerate one gives the identity.
    Quaternionf Quaternion_CUSTOM_INTERNAL_CALL_AngleAxis(float angle, const Vector3f& axis)
    {
        const float m = Magnitude(axis);
        // Written as a negated greater-than so that a NaN length also takes the identity path
        // instead of reaching the division below.
        if (!(m > 0.000001f))
            return Quaternionf::identity();
        // Turns degrees into half the angle in radians: 90 gives 0.25 * 2 * pi * 0.5, about
        // 0.7854.
        const float half = (angle / 360.0f) * 2.0f * 3.1415927f * 0.5f;
        // Dividing by the length here normalises the axis in the same factor. For 90 degrees about
        // (0, 2, 0), s is about 0.3536, so y becomes 0.7071 and w is 0.7071.
        const float s = std::sin(half) / m;
        return Quaternionf(axis.x * s, axis.y * s, axis.z * s, std::cos(half));
    }

    Quaternionf Quaternion_CUSTOM_INTERNAL_CALL_FromToRotation(const Vector3f& from, const Vector3f& to)
    {
        return FromToQuaternion(from, to);
    }

    // With upwards parallel to forward the rotation only turns +Z onto forward.
    Quaternionf Quaternion_CUSTOM_INTERNAL_CALL_LookRotation(const Vector3f& forward, const Vector3f& upwards)
    {
        Quaternionf q = Quaternionf::identity();
        if (LookRotationToQuaternion(forward, upwards, q))
            return q;
        // Reached when the library cannot build a rotation from the pair. A forward vector of
        // usable length still gives a direction, so only a near-zero one falls through to the
        // message.
        const float m = Magnitude(forward);
        if (m > Vector3f::epsilon)
        {
            Matrix3x3f rotation;
            rotation.SetFromToRotation(Vector3f(0.0f, 0.0f, 1.0f), forward / m);
            MatrixToQuaternion(rotation, q);
            return q;
        }
        // A zero direction is logged and answered with the identity; the script gets no exception.
        ReportMessage("Look rotation viewing vector is zero", 0, "", 62, kReportLog, 0);
        return Quaternionf::identity();
    }

    Quaternionf Quaternion_CUSTOM_INTERNAL_CALL_Slerp(const Quaternionf& from, const Quaternionf& to, float t)
    {
        return QuaternionSlerp(from, to, Clamp01(t));
    }

    // Normalised linear interpolation along the shorter arc; a zero result is not guarded.
    Quaternionf Quaternion_CUSTOM_INTERNAL_CALL_Lerp(const Quaternionf& from, const Quaternionf& to, float t)
    {
        t = Clamp01(t);
        Quaternionf target = to;
        // A quaternion and its negation are the same rotation. Flipping the target on a negative
        // dot product avoids the long way round: from (0, 0, 0, 1) to (0, 0, 0, -1) the target
        // becomes equal to the start.
        if (Dot(from, to) < 0.0f)
            target = -to;
        const Quaternionf r = from + t * (target - from);
        return Normalize(r);
    }

    // A factor outside 0 to 1 reaches the library as given, unlike in Slerp above.
    Quaternionf Quaternion_CUSTOM_INTERNAL_CALL_UnclampedSlerp(const Quaternionf& from, const Quaternionf& to, float t)
    {
        return QuaternionSlerp(from, to, t);
    }

    // The conjugate: the inverse only of a unit quaternion.
    Quaternionf Quaternion_CUSTOM_INTERNAL_CALL_Inverse(const Quaternionf& rotation)
    {
        return Conjugate(rotation);
    }

    Vector3f Quaternion_CUSTOM_INTERNAL_CALL_Internal_ToEulerRad(const Quaternionf& rotation)
    {
        Vector3f euler;
        // Normalising first lets scripts pass a quaternion that has drifted from unit length.
        QuaternionToEuler(NormalizeSafe(rotation), euler);
        return euler;
    }

    Quaternionf Quaternion_CUSTOM_INTERNAL_CALL_Internal_FromEulerRad(const Vector3f& euler)
    {
        return EulerToQuaternion(euler);
    }
}

VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Quaternion__INTERNAL_CALL_AngleAxis, Quaternion_CUSTOM_INTERNAL_CALL_AngleAxis)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Quaternion__INTERNAL_CALL_FromToRotation, Quaternion_CUSTOM_INTERNAL_CALL_FromToRotation)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Quaternion__INTERNAL_CALL_LookRotation, Quaternion_CUSTOM_INTERNAL_CALL_LookRotation)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Quaternion__INTERNAL_CALL_Slerp, Quaternion_CUSTOM_INTERNAL_CALL_Slerp)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Quaternion__INTERNAL_CALL_Lerp, Quaternion_CUSTOM_INTERNAL_CALL_Lerp)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Quaternion__INTERNAL_CALL_UnclampedSlerp, Quaternion_CUSTOM_INTERNAL_CALL_UnclampedSlerp)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Quaternion__INTERNAL_CALL_Inverse, Quaternion_CUSTOM_INTERNAL_CALL_Inverse)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Quaternion__INTERNAL_CALL_Internal_ToEulerRad, Quaternion_CUSTOM_INTERNAL_CALL_Internal_ToEulerRad)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Quaternion__INTERNAL_CALL_Internal_FromEulerRad, Quaternion_CUSTOM_INTERNAL_CALL_Internal_FromEulerRad)
