#pragma once

#include "Runtime/Physics/Collider.h"

class SphereCollider : public Collider
{
    REGISTER_DERIVED_CLASS(SphereCollider, Collider)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit SphereCollider(MemLabelId label);

    void Reset() override;
    void FitToGameObjectBounds() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    AABB GetBounds() override;
    void Create(const Rigidbody* ignoreRigidbody) override;
    void ScaleChanged() override;
    bool GetRelativePose(Transform& colliderTransform, Transform& rigidbodyTransform, PhysicsKit::Pose& out) override;
    void SetGlobalPoseFromTransform() override;

    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);
    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);
    // The kit's radius under the largest axis of the lossy scale; never below 1e-5.
    float GetScaledRadius() const;

private:
    float m_Radius;
    Vector3f m_Center;
};
