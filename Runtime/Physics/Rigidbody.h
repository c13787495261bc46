#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/IntrusiveList.h"

namespace PhysicsKit
{
class Actor;
struct BodyDesc;
}
struct RigidbodyInterpolationInfo;

enum RigidbodyInterpolation
{
    kNoInterpolation = 0,
    kInterpolate = 1,
    kExtrapolate = 2
};

// A dynamic body of the kit: one actor whose shapes are the colliders on this object and below
// it. The physics manager writes its simulated pose back, parents first.
class Rigidbody : public Component
{
    REGISTER_DERIVED_CLASS(Rigidbody, Component)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit Rigidbody(MemLabelId label);
    ~Rigidbody() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void SupportedMessagesChanged(UInt32 mask) override;
    void Deactivate(DeactivateOperation operation) override;

    static void InitializeClass();
    static void CleanupClass() {}

    Vector3f GetVelocity() const;
    void SetVelocity(const Vector3f& velocity);
    Vector3f GetAngularVelocity() const;
    void SetAngularVelocity(const Vector3f& velocity);
    float GetDrag() const;
    void SetDrag(float drag);
    float GetAngularDrag() const;
    void SetAngularDrag(float drag);
    float GetMass() const;
    void SetMass(float mass);
    bool GetUseGravity() const;
    void SetUseGravity(bool use);
    bool GetIsKinematic() const;
    void SetIsKinematic(bool kinematic);
    int GetConstraints() const;
    void SetConstraints(int constraints);
    bool GetFreezeRotation() const;
    void SetFreezeRotation(bool freeze);
    int GetCollisionDetectionMode() const { return m_CollisionDetection; }
    void SetCollisionDetectionMode(int mode);
    Vector3f GetCenterOfMass() const;
    void SetCenterOfMass(const Vector3f& center);
    Vector3f GetInertiaTensor() const;
    void SetInertiaTensor(const Vector3f& tensor);
    Quaternionf GetInertiaTensorRotation() const;
    void SetInertiaTensorRotation(const Quaternionf& rotation);
    bool GetDetectCollisions() const;
    void SetDetectCollisions(bool detect);
    bool GetUseConeFriction() const;
    void SetUseConeFriction(bool use);
    float GetMaxAngularVelocity() const;
    void SetMaxAngularVelocity(float value);
    int GetSolverIterationCount() const;
    void SetSolverIterationCount(int count);
    float GetSleepVelocity() const;
    void SetSleepVelocity(float value);
    float GetSleepAngularVelocity() const;
    void SetSleepAngularVelocity(float value);
    int GetInterpolation() const { return m_Interpolate; }
    void SetInterpolation(int interpolation);
    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    void SetPosition(const Vector3f& position);
    void SetRotation(const Quaternionf& rotation);
    void MovePosition(const Vector3f& position);
    void MoveRotation(const Quaternionf& rotation);
    void AddForce(const Vector3f& force, int mode);
    void AddForceAtPosition(const Vector3f& force, const Vector3f& position, int mode);
    bool IsSleeping() const;
    void WakeUp();
    void Sleep();

    void CreateActor(bool dynamicsScene);
    void ReleaseActor(bool recreateColliders);
    void UpdateMassProperties();
    void ReFileDepthBucket();
    // Parents above the body's transform.
    int HierarchyDepth() const;
    void OnTransformChanged(int mask);
    void OnAnimatorMoveBuiltin(struct RootMotionData& motion);

    PhysicsKit::Actor* GetActor() const { return m_Actor; }
    bool IsInDynamicsScene() const { return m_InDynamicsScene; }
    bool IsMovedByTransform() const { return m_MovedByTransform; }
    RigidbodyInterpolationInfo* GetInterpolationInfo() const { return m_InterpolationInfo; }

    IntrusiveListNode<Rigidbody> m_DepthNode;

private:
    void UpdateInterpolationNode();
    void FillBodyDesc(PhysicsKit::BodyDesc& desc) const;

    PhysicsKit::Actor* m_Actor;
    float m_Mass;
    float m_Drag;
    float m_AngularDrag;
    bool m_InDynamicsScene;
    bool m_AutomaticMassProperties;
    bool m_UseGravity;
    bool m_IsKinematic;
    int m_Constraints;
    int m_CollisionDetection;
    int m_AppliedCollisionDetection;
    UInt8 m_Interpolate;
    bool m_MovedByTransform;
    RigidbodyInterpolationInfo* m_InterpolationInfo;
    // The depth bucket the body was last filed in.
    int m_FiledDepth;
};
