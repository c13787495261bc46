#include "Runtime/Physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Physics/PhysicsUtility.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

IMPLEMENT_CLASS(CapsuleCollider)
IMPLEMENT_OBJECT_SERIALIZE(CapsuleCollider)

Quaternionf CapsuleDirectionRotation(int direction)
{
    switch (direction)
    {
    case 0: return Quaternionf(0, 0, 0.70710677f, 0.70710677f);
    case 2: return Quaternionf(0.70710677f, 0, 0, 0.70710677f);
    default: return Quaternionf(1, 0, 0, -4.371139e-8f);
    }
}

CapsuleCollider::CapsuleCollider(MemLabelId label) : Collider(label), m_Radius(0.5f), m_Height(1), m_Direction(1), m_Center(0, 0, 0) {}

template<class TransferFunction>
void CapsuleCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Radius, "m_Radius", 2048);
    transfer.Transfer(m_Height, "m_Height", 2048);
    transfer.TransferWithTypeString(m_Direction, "m_Direction", "int");
    transfer.Transfer(m_Center, "m_Center");
}

void CapsuleCollider::Reset()
{
    Super::Reset();
    m_Radius = 0.5f;
    m_Height = 1;
    m_Direction = 1;
    m_Center = Vector3f(0, 0, 0);
}

void CapsuleCollider::FitToGameObjectBounds()
{
    AABB bounds;
    if (GetGameObjectBounds(bounds))
    {
        const Vector3f& e = bounds.GetExtent();
        SetRadius(std::max(e.x, e.z));
        SetHeight(2.0f * e.y);
        SetCenter(bounds.GetCenter());
    }
    else
    {
        SetRadius(0.5f);
        SetHeight(1.0f);
        SetCenter(Vector3f(0, 0, 0));
    }
}

void CapsuleCollider::GetScaledDimensions(float& radius, float& height) const
{
    const Vector3f s = GetLossyScale();
    const float q = std::max(std::fabs(s.x), std::fabs(s.z)) * m_Radius;
    radius = std::max(1e-5f, q);
    height = std::max(1e-5f, std::max(1e-5f, std::fabs(m_Height * s.y)) - 2.0f * q);
}

void CapsuleCollider::GetShapePose(Vector3f& position, Quaternionf& rotation) const
{
    Transform* t = QueryComponent<Transform>();
    if (t == nullptr)
    {
        position = m_Center;
        rotation = CapsuleDirectionRotation(m_Direction);
        return;
    }
    position = t->TransformPoint(m_Center);
    rotation = t->GetRotation() * CapsuleDirectionRotation(m_Direction);
}

void CapsuleCollider::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    if (m_Shape != nullptr)
    {
        SetRadius(m_Radius);
        SetHeight(m_Height);
        SetCenter(m_Center);
        TransformChanged(int(0x80000000u));
    }
    Super::AwakeAfterLoad(mode);
}

AABB CapsuleCollider::GetBounds()
{
    if (m_Shape == nullptr)
        return Collider::GetBounds();
    float r, h;
    GetScaledDimensions(r, h);
    Vector3f position;
    Quaternionf rotation;
    GetShapePose(position, rotation);
    const Vector3f a = position + RotateVectorByQuat(rotation, Vector3f(0, h * 0.5f, 0));
    const Vector3f b = position + RotateVectorByQuat(rotation, Vector3f(0, -h * 0.5f, 0));
    const Vector3f lo(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z));
    const Vector3f hi(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z));
    return AABB((lo + hi) * 0.5f, (hi - lo) * 0.5f + Vector3f(r, r, r));
}

void CapsuleCollider::Create(const Rigidbody* ignoreRigidbody)
{
    Cleanup();
    PhysicsKit::ShapeDesc desc;
    desc.type = PhysicsKit::kShapeCapsule;
    GetScaledDimensions(desc.radius, desc.height);
    CreateShape(desc, ignoreRigidbody);
}

void CapsuleCollider::ScaleChanged()
{
    if (m_Shape == nullptr)
        return;
    float r, h;
    GetScaledDimensions(r, h);
    m_Shape->SetRadius(r);
    m_Shape->SetHeight(h);
}

bool CapsuleCollider::GetRelativePose(Transform&, Transform& rigidbodyTransform, PhysicsKit::Pose& out)
{
    Vector3f position;
    Quaternionf rotation;
    GetShapePose(position, rotation);
    return MakeRelativePose(position, rotation, rigidbodyTransform, out);
}

void CapsuleCollider::SetGlobalPoseFromTransform()
{
    if (m_Shape == nullptr)
        return;
    Vector3f position;
    Quaternionf rotation;
    GetShapePose(position, rotation);
    m_Shape->GetActor().SetGlobalPose(ToKitPose(position, rotation));
}

void CapsuleCollider::SetRadius(float radius)
{
    m_Radius = radius;
    if (m_Shape == nullptr)
        return;
    ScaleChanged();
    UpdateRigidbodyMass();
}

void CapsuleCollider::SetHeight(float height)
{
    m_Height = height;
    if (m_Shape == nullptr)
        return;
    ScaleChanged();
    UpdateRigidbodyMass();
}

void CapsuleCollider::SetCenter(const Vector3f& center)
{
    m_Center = center;
    if (m_Shape != nullptr)
        TransformChanged(int(0x80000003u));
}
