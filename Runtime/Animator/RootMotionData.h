#pragma once

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeTypes.h"

// The record an animator sends with "OnAnimatorMoveBuiltin" when it moves its game object by
// root motion; the component that applies it sets the handled byte.
struct RootMotionData
{
    Vector3f deltaPosition;
    Quaternionf targetRotation;
    float gravityWeight;
    UInt8 didApply;
};
