#pragma once

#include "Runtime/Math/Vector3.h"
#include <cstdint>

// Many short segments tested against the world at once, for systems below physics (particle
// collision) that may call from job threads. Physics installs the one implementation; while
// there is none, nothing is hit.
struct BatchedRaycast
{
    uint32_t userData;   // not read by the query
    Vector3f from;
    Vector3f to;
};

struct BatchedRaycastResult
{
    uint32_t index;          // of the segment in the input
    Vector3f point;
    Vector3f normal;
    int colliderInstanceID;
    int bodyInstanceID;    // the collider's rigid body, or the collider when it has none
};

class IRaycast
{
public:
    // results has room for count records; answers how many it wrote.
    virtual int BatchIntersect(const BatchedRaycast* segments, int count, BatchedRaycastResult* results, uint32_t layerMask,
                               bool staticOnly) = 0;

protected:
    ~IRaycast() {}
};

inline IRaycast*& RaycastInterfaceSlot()
{
    static IRaycast* raycast = nullptr;
    return raycast;
}
inline IRaycast* GetRaycastInterface() { return RaycastInterfaceSlot(); }
inline void SetRaycastInterface(IRaycast* raycast) { RaycastInterfaceSlot() = raycast; }
