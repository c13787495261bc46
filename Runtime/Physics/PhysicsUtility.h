#pragma once

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

struct RaycastHit;

inline PhysicsKit::Vec3 ToKit(const Vector3f& v) { return PhysicsKit::Vec3{v.x, v.y, v.z}; }
inline PhysicsKit::Quat ToKit(const Quaternionf& q) { return PhysicsKit::Quat{q.x, q.y, q.z, q.w}; }
inline Vector3f ToVector(const PhysicsKit::Vec3& v) { return Vector3f(v.x, v.y, v.z); }
inline Quaternionf ToQuaternion(const PhysicsKit::Quat& q) { return Quaternionf(q.x, q.y, q.z, q.w); }
inline PhysicsKit::Pose ToKitPose(const Vector3f& p, const Quaternionf& q) { return PhysicsKit::Pose{ToKit(p), ToKit(q)}; }

// The kit's hit as the engine's record; the collider is the hit shape's user data.
RaycastHit ConvertKitRaycastHit(const PhysicsKit::RaycastHit& hit);
