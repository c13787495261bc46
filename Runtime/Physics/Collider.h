#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Physics/PhysicMaterial.h"

namespace PhysicsKit
{
class Shape;
struct ShapeDesc;
struct Pose;
}
class Rigidbody;
class Ray;
class Transform;
struct RaycastHit;


// The base of every component that gives its game object a shape in the dynamics scene: on
// the actor of the nearest active rigid body at or above it, or on a static actor of its own.
class Collider : public Component
{
    REGISTER_DERIVED_ABSTRACT_CLASS(Collider, Component)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit Collider(MemLabelId label);
    ~Collider() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void SupportedMessagesChanged(UInt32 mask) override;
    void Deactivate(DeactivateOperation operation) override;
    // A component added at run time is sized from its game object's bounds, after Reset and
    // before AwakeAfterLoad.
    void ResetAfterCreate() override;
    virtual void FitToGameObjectBounds() {}
    virtual void SetEnabled(bool enabled);
    bool GetEnabled() const { return m_Enabled; }
    virtual AABB GetBounds();

    // Release any shape and build a new one, not on the given rigid body.
    virtual void Create(const Rigidbody* ignoreRigidbody) = 0;
    virtual void ScaleChanged() = 0;
    virtual void Cleanup();
    virtual void ReCreate();
    virtual bool GetRelativePose(Transform& colliderTransform, Transform& rigidbodyTransform, PhysicsKit::Pose& out);

    virtual void TransformChanged(int mask);
    virtual void SetGlobalPoseFromTransform();

    static void InitializeClass();
    static void CleanupClass() {}

    void SetIsTrigger(bool trigger);
    bool GetIsTrigger() const { return m_IsTrigger; }
    void SetMaterial(PPtr<PhysicMaterial> material);
    PPtr<PhysicMaterial> GetMaterial() const { return m_Material; }
    int GetMaterialIndex() const;
    Rigidbody* GetRigidbody() const;
    bool Raycast(const Ray& ray, float distance, RaycastHit& hit);
    void UpdateRigidbodyMass();
    PhysicsKit::Shape* CreateShapeIfNeeded();
    void RecreateExcluding(const Rigidbody* ignoreRigidbody);
    void ForceRecreate();
    void LayersChanged();
    Rigidbody* FindAttachedRigidbody(const Rigidbody* ignoreRigidbody) const;

    PhysicsKit::Shape* GetShape() const { return m_Shape; }
    // Called by a rigid body releasing its actor: forget the shape without touching the kit.
    void ReleaseShapeFromActor();

protected:
    // The game object's local bounds (its renderer's, else its mesh filter's mesh); false
    // without a game object or without either.
    bool GetGameObjectBounds(AABB& out) const;
    void CreateShape(PhysicsKit::ShapeDesc& desc, const Rigidbody* ignoreRigidbody);
    bool GetRelativePoseWithCenter(Transform& colliderTransform, Transform& rigidbodyTransform, const Vector3f& center,
                                   PhysicsKit::Pose& out);
    void SetGlobalPoseWithCenter(const Vector3f& center);
    // Shared by every subclass's TransformChanged after the base's parent check.
    void TransformChangedShape(int mask);
    Vector3f GetLossyScale() const;

    PPtr<PhysicMaterial> m_Material;
    PhysicsKit::Shape* m_Shape;
    bool m_IsTrigger;
    bool m_Enabled;
};

// Pose helpers shared by the collider classes.
bool MakeRelativePose(const Vector3f& worldPosition, const Quaternionf& worldRotation, Transform& rigidbodyTransform,
                      PhysicsKit::Pose& out);
