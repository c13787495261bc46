/*
 * Declares a collider that adds a size and a center to the base class and overrides its creation,
 * scale and pose hooks. Change either value through its setter, which also updates a live shape.
 */
#pragma once

#include "Runtime/Physics/Collider.h"

class BoxCollider : public Collider
{
    REGISTER_DERIVED_CLASS(BoxCollider, Collider)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit BoxCollider(MemLabelId label);

    void Reset() override;
    void FitToGameObjectBounds() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Create(const Rigidbody* ignoreRigidbody) override;
    void ScaleChanged() override;
    bool GetRelativePose(Transform& colliderTransform, Transform& rigidbodyTransform, PhysicsKit::Pose& out) override;
    void SetGlobalPoseFromTransform() override;

    const Vector3f& GetSize() const { return m_Size; }
    void SetSize(const Vector3f& size);
    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);
    // The kit's half extents under the transform's lossy scale.
    Vector3f GetHalfExtents() const;

private:
    // Full edge lengths before scaling; GetHalfExtents applies the transform's scale on each call,
    // so a scale change leaves this untouched.
    Vector3f m_Size;
    Vector3f m_Center;
};
