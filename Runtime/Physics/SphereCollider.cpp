#include "Runtime/Physics/SphereCollider.h"

#include <algorithm>
#include <cmath>
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Physics/PhysicsUtility.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

IMPLEMENT_CLASS(SphereCollider)
IMPLEMENT_OBJECT_SERIALIZE(SphereCollider)

SphereCollider::SphereCollider(MemLabelId label) : Collider(label), m_Radius(0.5f), m_Center(0, 0, 0) {}

template<class TransferFunction>
void SphereCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Radius, "m_Radius", 2048);
    transfer.Transfer(m_Center, "m_Center");
}

void SphereCollider::Reset()
{
    Super::Reset();
    m_Radius = 0.5f;
    m_Center = Vector3f(0, 0, 0);
}

void SphereCollider::FitToGameObjectBounds()
{
    AABB bounds;
    if (GetGameObjectBounds(bounds))
    {
        const Vector3f& e = bounds.GetExtent();
        SetRadius(std::max(e.x, std::max(e.y, e.z)));
        SetCenter(bounds.GetCenter());
    }
    else
    {
        SetRadius(0.5f);
        SetCenter(Vector3f(0, 0, 0));
    }
}

float SphereCollider::GetScaledRadius() const
{
    const Vector3f s = Abs(GetLossyScale());
    return std::max(1e-5f, std::fabs(m_Radius * std::max(s.x, std::max(s.y, s.z))));
}

void SphereCollider::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    if (m_Shape != nullptr)
    {
        SetRadius(m_Radius);
        SetCenter(m_Center);
    }
    Super::AwakeAfterLoad(mode);
}

AABB SphereCollider::GetBounds()
{
    if (m_Shape == nullptr)
        return Collider::GetBounds();
    Transform* t = QueryComponent<Transform>();
    const float r = GetScaledRadius();
    return AABB(t != nullptr ? t->TransformPoint(m_Center) : m_Center, Vector3f(r, r, r));
}

void SphereCollider::Create(const Rigidbody* ignoreRigidbody)
{
    Cleanup();
    PhysicsKit::ShapeDesc desc;
    desc.type = PhysicsKit::kShapeSphere;
    desc.radius = GetScaledRadius();
    CreateShape(desc, ignoreRigidbody);
}

void SphereCollider::ScaleChanged()
{
    if (m_Shape != nullptr)
        m_Shape->SetRadius(GetScaledRadius());
}

bool SphereCollider::GetRelativePose(Transform& colliderTransform, Transform& rigidbodyTransform, PhysicsKit::Pose& out)
{
    return GetRelativePoseWithCenter(colliderTransform, rigidbodyTransform, m_Center, out);
}

void SphereCollider::SetGlobalPoseFromTransform()
{
    SetGlobalPoseWithCenter(m_Center);
}

void SphereCollider::SetRadius(float radius)
{
    m_Radius = radius;
    if (m_Shape == nullptr)
        return;
    m_Shape->SetRadius(GetScaledRadius());
    UpdateRigidbodyMass();
}

void SphereCollider::SetCenter(const Vector3f& center)
{
    m_Center = center;
    if (m_Shape != nullptr)
        TransformChanged(int(0x80000003u));
}
