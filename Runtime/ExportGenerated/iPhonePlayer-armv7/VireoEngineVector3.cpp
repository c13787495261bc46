// Internal calls of VireoEngine.Vector3, in the order the managed class declares them.
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallRegistry.h"
#include "Runtime/Math/Vector3.h"

namespace
{
    Vector3f Vector3_CUSTOM_INTERNAL_CALL_Slerp(const Vector3f& from, const Vector3f& to, float t)
    {
        // Holds t to the range 0 to 1: 1.5 gives the same result as 1, and -0.2 the same as 0. A
        // NaN fails both comparisons and comes out as 1.
        const float clamped = t < 0.0f ? 0.0f : (t < 1.0f ? t : 1.0f);
        return Vector3Slerp(from, to, clamped);
    }

    Vector3f Vector3_CUSTOM_INTERNAL_CALL_RotateTowards(const Vector3f& current, const Vector3f& target,
                                                         float maxRadiansDelta, float maxMagnitudeDelta)
    {
        // Neither limit is clamped here, unlike t above, so negative values are passed on too.
        return Vector3RotateTowards(current, target, maxRadiansDelta, maxMagnitudeDelta);
    }
}

VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Vector3__INTERNAL_CALL_Slerp, Vector3_CUSTOM_INTERNAL_CALL_Slerp)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Vector3__INTERNAL_CALL_RotateTowards, Vector3_CUSTOM_INTERNAL_CALL_RotateTowards)
