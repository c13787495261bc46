#pragma once

#include <atomic>
#include <cstdint>
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/dynamic_array.h"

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

// The one service, written at physics start-up and shut-down and read by particle jobs on
// the job threads: hence atomic. The holder does not own the service.
inline std::atomic<IRaycast*>& RaycastInterfaceSlot()
{
    static std::atomic<IRaycast*> raycast(nullptr);
    return raycast;
}
inline IRaycast* GetRaycastInterface() { return RaycastInterfaceSlot().load(std::memory_order_acquire); }
inline void SetRaycastInterface(IRaycast* raycast) { RaycastInterfaceSlot().store(raycast, std::memory_order_release); }

// The box of every start and end point of a batch; the inverted box (+infinity minimum,
// -infinity maximum) when it is empty. Only strictly smaller or larger values move a corner,
// so a NaN never does and of two equal values the first stays. No margin.
MinMaxAABB ComputeSegmentsBounds(const BatchedRaycast* segments, size_t count);
inline MinMaxAABB ComputeSegmentsBounds(const dynamic_array<BatchedRaycast>& segments)
{
    return ComputeSegmentsBounds(segments.data(), segments.size());
}
// Whether the segment's box touches any of the first count boxes (touching counts; a NaN
// coordinate touches nothing).
bool IntersectSegmentBoundsAnyAABB(const BatchedRaycast& segment, const AABB* boxes, uint32_t count);
