// Internal calls of VireoEngine.Matrix4x4, in the order the managed class declares them.
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallRegistry.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"

namespace
{
    Matrix4x4f Matrix4x4_CUSTOM_INTERNAL_CALL_TRS(const Vector3f& pos, const Quaternionf& q, const Vector3f& s)
    {
        Matrix4x4f m;
        m.SetTRS(pos, q, s);
        return m;
    }
}

VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Matrix4x4__INTERNAL_CALL_TRS, Matrix4x4_CUSTOM_INTERNAL_CALL_TRS)
