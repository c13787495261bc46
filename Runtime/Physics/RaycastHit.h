#pragma once

#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeTypes.h"

class Collider;

// The hit record shared with scripts: the field order is the managed struct's.
struct RaycastHit
{
    Vector3f point;
    Vector3f normal;
    UInt32 faceID;
    float distance;
    Vector2f uv;
    Collider* collider;
};
