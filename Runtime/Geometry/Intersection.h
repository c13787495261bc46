#pragma once

#include <cstddef>
#include <cstdint>

struct Vector3f;
class AABB;
struct Plane;
struct Sphere;

// Boxes that only touch do not intersect.
bool IntersectAABBAABB(const AABB& a, const AABB& b);
// Touching boxes intersect.
bool IntersectAABBAABBInclusive(const AABB& a, const AABB& b);
bool IntersectAABBSphere(const AABB& aabb, const Sphere& sphere);

// True when the box is not entirely on the negative side of any of the planes.
bool IntersectAABBPlanes(const AABB& aabb, const Plane* planes, int count);
bool IntersectAABBFrustumFull(const AABB& aabb, const Plane planes[6]);
// Writes the index of every box that IntersectAABBPlanes accepts, in order, and answers how
// many: the same answers, four or eight boxes at a time. The array has room for boxCount
// indices; the entries past the answer are scratch.
int CullAABBsByPlanes(const AABB* boxes, int boxCount, const Plane* planes, int planeCount, int* visibleIndices);
// The same over boxes that lie stride bytes apart (the first member of larger records).
int CullAABBsByPlanes(const AABB* boxes, size_t stride, int boxCount, const Plane* planes, int planeCount,
                      int* visibleIndices);
// Tests only the planes whose bit (1 << i) is set; planes above the highest set bit are not read.
bool IntersectAABBPlanesMasked(const AABB& aabb, const Plane* planes, uint32_t mask);
bool IntersectSpherePlanes(const Vector3f& center, float radius, const Plane* planes, int count);
bool IntersectSphereFrustumFull(const Vector3f& center, float radius, const Plane planes[6]);

// Crossing of the segment p0-p1 with the plane, end points included; false when parallel.
bool IntersectSegmentPlane(const Vector3f& p0, const Vector3f& p1, const Plane& plane, Vector3f& hit);

// Keeps the part of the polygon on the non-negative side of the plane. The crossing points are
// also appended to cap (capCount is the caller's and only grows). The counts are bytes: output
// stops at 255 vertices in either list. False when no vertex was output.
bool ClipPolygonByPlane(int count, const Vector3f* in, const Plane& plane,
                        uint8_t& outCount, Vector3f* out, uint8_t& capCount, Vector3f* cap);

// The same with the room of the output buffers given (at most 255 each).
bool ClipPolygonByPlaneBounded(int count, const Vector3f* in, const Plane& plane,
                               uint8_t& outCount, Vector3f* out, int outCapacity,
                               uint8_t& capCount, Vector3f* cap, int capCapacity);
