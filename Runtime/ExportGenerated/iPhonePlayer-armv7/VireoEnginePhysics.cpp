// Internal calls of VireoEngine.Physics, in the order the managed class declares them.
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallRegistry.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Mono/MonoPhysicsScripting.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/RaycastHit.h"

namespace
{
    // Scripts may pass any direction: below 1e-5 in length nothing is hit.
    bool MakeRay(const Vector3f& origin, const Vector3f& direction, Ray& ray)
    {
        const float length = Magnitude(direction);
        if (!(length > 1e-5f))
            return false;
        ray = Ray(origin, direction / length);
        return true;
    }

    // The caller's hit may be a heap field: only a hit is written (through the barrier); a
    // miss or a refused direction only clears its collider.
    ScriptingBool Physics_CUSTOM_INTERNAL_CALL_Internal_Raycast(Vector3f* origin, Vector3f* direction, void* hitInfo,
                                                                float distance, int layerMask)
    {
        ClearRaycastHitCollider(hitInfo);
        Ray ray;
        PhysicsManager* manager = GetPhysicsManagerPtr();
        if (manager == nullptr || !MakeRay(*origin, *direction, ray))
            return 0;
        RaycastHit hit;
        hit.point = hit.normal = Vector3f(0, 0, 0);
        hit.faceID = 0;
        hit.distance = 0;
        hit.uv = Vector2f(0, 0);
        hit.collider = nullptr;
        if (!manager->Raycast(ray, distance, hit, layerMask))
            return 0;
        RaycastHitToScripting(hit, hitInfo);
        return 1;
    }

    ScriptingArray* Physics_CUSTOM_INTERNAL_CALL_RaycastAll(Vector3f* origin, Vector3f* direction, float distance, int layerMask)
    {
        Ray ray;
        PhysicsManager* manager = GetPhysicsManagerPtr();
        if (manager == nullptr || !MakeRay(*origin, *direction, ray))
            return RaycastHitsToScripting(std::vector<RaycastHit>());
        return RaycastHitsToScripting(manager->RaycastAll(ray, distance, layerMask));
    }
}

VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Physics__INTERNAL_CALL_Internal_Raycast, Physics_CUSTOM_INTERNAL_CALL_Internal_Raycast)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Physics__INTERNAL_CALL_RaycastAll, Physics_CUSTOM_INTERNAL_CALL_RaycastAll)
