/*
 * Builds axis-aligned bounds for line segments: one box around a whole batch, or one segment's box
 * tested against a list of boxes until the first overlap.
 */
#include "Runtime/Geometry/IRaycast.h"

#include <cmath>
#include <limits>

MinMaxAABB ComputeSegmentsBounds(const BatchedRaycast* segments, size_t count)
{
    const float inf = std::numeric_limits<float>::infinity();
    float lo[3] = {inf, inf, inf}, hi[3] = {-inf, -inf, -inf};
    for (size_t i = 0; i < count; ++i)
    {
        const BatchedRaycast& s = segments[i];
        for (int axis = 0; axis < 3; ++axis)
            for (float v : {s.from[axis], s.to[axis]})
            {
                // Two separate tests, not an else: the first point has to replace both the +inf in
                // lo and the -inf in hi.
                if (v < lo[axis])
                    lo[axis] = v;
                if (v > hi[axis])
                    hi[axis] = v;
            }
    }
    return MinMaxAABB(Vector3f(lo[0], lo[1], lo[2]), Vector3f(hi[0], hi[1], hi[2]));
}

bool IntersectSegmentBoundsAnyAABB(const BatchedRaycast& segment, const AABB* boxes, uint32_t count)
{
    float center[3], extent[3];
    for (int axis = 0; axis < 3; ++axis)
    {
        // From 6 to 2, half is -2, the centre 4 and the extent 2, so the order of the end points
        // does not matter.
        const float half = (segment.to[axis] - segment.from[axis]) * 0.5f;
        center[axis] = segment.from[axis] + half;
        extent[axis] = std::fabs(half);
    }
    for (uint32_t i = 0; i < count; ++i)
    {
        const Vector3f& c = boxes[i].GetCenter();
        const Vector3f& e = boxes[i].GetExtent();
        bool overlap = true;
        for (int axis = 0; axis < 3 && overlap; ++axis)
            overlap = std::fabs(c[axis] - center[axis]) <= extent[axis] + e[axis];
        if (overlap)
            return true;
    }
    return false;
}
