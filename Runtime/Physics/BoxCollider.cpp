/*
 * Keeps a box's size and center and carries them over to its physics shape. Size reaches the shape
 * as scaled half extents, center through the pose methods. The fields can be set before a shape
 * exists; Create then builds it from the stored size.
 */
#include "Runtime/Physics/BoxCollider.h"

#include <algorithm>

#include <cmath>
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Physics/PhysicsUtility.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

IMPLEMENT_CLASS(BoxCollider)
IMPLEMENT_OBJECT_SERIALIZE(BoxCollider)

BoxCollider::BoxCollider(MemLabelId label) : Collider(label), m_Size(1, 1, 1), m_Center(0, 0, 0) {}

template<class TransferFunction>
void BoxCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Size, "m_Size", 2048);
    transfer.Transfer(m_Center, "m_Center");
}

void BoxCollider::Reset()
{
    Super::Reset();
    m_Size = Vector3f(1, 1, 1);
    m_Center = Vector3f(0, 0, 0);
}

void BoxCollider::FitToGameObjectBounds()
{
    AABB bounds;
    if (GetGameObjectBounds(bounds))
    {
        // The extent is half the box, so 0.5 becomes a size of 1.
        SetSize(bounds.GetExtent() * 2.0f);
        SetCenter(bounds.GetCenter());
    }
    else
    {
        SetSize(Vector3f(1, 1, 1));
        SetCenter(Vector3f(0, 0, 0));
    }
}

Vector3f BoxCollider::GetHalfExtents() const
{
    const Vector3f s = GetLossyScale();
    // A mirrored axis has a negative scale, but half extents must not be negative: size 2 at scale
    // -3 gives 3.
    return Vector3f(std::fabs(m_Size.x * s.x * 0.5f), std::fabs(m_Size.y * s.y * 0.5f), std::fabs(m_Size.z * s.z * 0.5f));
}

void BoxCollider::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    // Loading may have written the fields directly, so an existing shape is brought up to date
    // through the setters.
    if (m_Shape != nullptr)
    {
        SetSize(m_Size);
        SetCenter(m_Center);
    }
    Super::AwakeAfterLoad(mode);
}

void BoxCollider::Create(const Rigidbody* ignoreRigidbody)
{
    // The old shape goes first, so calling Create again replaces it.
    Cleanup();
    PhysicsKit::ShapeDesc desc;
    desc.type = PhysicsKit::kShapeBox;
    desc.dimensions = ToKit(GetHalfExtents());
    CreateShape(desc, ignoreRigidbody);
}

void BoxCollider::ScaleChanged()
{
    if (m_Shape != nullptr)
        m_Shape->SetDimensions(ToKit(GetHalfExtents()));
}

bool BoxCollider::GetRelativePose(Transform& colliderTransform, Transform& rigidbodyTransform, PhysicsKit::Pose& out)
{
    return GetRelativePoseWithCenter(colliderTransform, rigidbodyTransform, m_Center, out);
}

void BoxCollider::SetGlobalPoseFromTransform()
{
    SetGlobalPoseWithCenter(m_Center);
}

void BoxCollider::SetSize(const Vector3f& size)
{
    m_Size = size;
    if (m_Shape == nullptr)
        return;
    m_Shape->SetDimensions(ToKit(GetHalfExtents()));
    // Follows the new dimensions, so that the body's mass data is worked out from the resized
    // shape.
    UpdateRigidbodyMass();
}

void BoxCollider::SetCenter(const Vector3f& center)
{
    m_Center = center;
    // The center is part of the pose, not of the dimensions, so the pose has to be refreshed
    // through the transform path.
    if (m_Shape != nullptr)
        TransformChanged(int(0x80000003u));
}
