#pragma once

#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class Matrix4x4f;
class MinMaxAABB;
struct Plane;

// Frustum corners are 8 points in the order of the clip-space corners (-1,-1,-1), (+1,-1,-1),
// (+1,+1,-1), (-1,+1,-1), then the same four at z = +1: the near face counter-clockwise from
// bottom-left, then the far face.

// Corners of the frustum of a clip-to-world matrix; a corner whose w is about 0 becomes the origin.
void GetFrustumPoints(const Matrix4x4f& clipToWorld, Vector3f out[8]);
// The part of the frustum between the depth fractions tNear and tFar.
void GetFrustumSlice(const Vector3f corners[8], float tNear, float tFar, Vector3f out[8]);

// Clips the polygons (counts[i] vertices each, packed) by the plane, projects the result by
// matrix and grows bounds by it; x and y of the bounds are then clamped to [-1, 1].
// At most 128 clipped vertices are used in all.
void CalculateProjectedClipBounds(const Vector3f* vertices, const uint8_t* counts, int polygonCount,
                                  const Plane& plane, const Matrix4x4f& matrix, MinMaxAABB& bounds);

void CalculateBoundingSphereOfFrustum(const Vector3f corners[8], Vector3f& center, float& radius);
// Circumsphere of four points; coplanar points give a non-finite sphere.
void CalculateSphereFrom4Points(const Vector3f points[4], Vector3f& center, float& radius);

// Appends the part of the frustum inside bounds and, for each of its vertices, the point where
// the vertex pushed against direction leaves the bounds (directional shadow focusing).
void CalculateFocusedHull(const Vector3f corners[8], const Vector3f& direction, const MinMaxAABB& bounds,
                          dynamic_array<Vector3f>& points);
