#pragma once

#include "Runtime/Physics/Collider.h"

class CapsuleCollider : public Collider
{
    REGISTER_DERIVED_CLASS(CapsuleCollider, Collider)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit CapsuleCollider(MemLabelId label);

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
    float GetHeight() const { return m_Height; }
    void SetHeight(float height);
    int GetDirection() const { return m_Direction; }
    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);
    // Radius from the larger of the X and Z scales, cylinder height from the Y scale, for every
    // direction; both never below 1e-5.
    void GetScaledDimensions(float& radius, float& height) const;
    // The world centre and the world rotation turned so that the kit's Y capsule lies along
    // the chosen axis.
    void GetShapePose(Vector3f& position, Quaternionf& rotation) const;

private:
    float m_Radius;
    float m_Height;
    int m_Direction;
    Vector3f m_Center;
};

// The rotation that lays a Y capsule along axis 0 (X), 1 (Y) or 2 (Z).
Quaternionf CapsuleDirectionRotation(int direction);
