#pragma once

#include <cstdint>
#include <vector>
#include "Runtime/Physics/Collider.h"

namespace PhysicsKit
{
class Controller;
class ControllerManager;
}

// One hit of a controller's move, delivered to its game object as "OnControllerColliderHit".
struct ControllerColliderHitRecord
{
    Collider* collider;
    Vector3f point;
    Vector3f normal;
    Vector3f moveDirection;
    float moveLength;
};

class CharacterController;
// Builds the managed hit a script receives (null when scripting has none); installed by the
// scripting layer.
typedef intptr_t ControllerHitToScriptingFunction(CharacterController& controller, const ControllerColliderHitRecord& hit);
void SetControllerHitToScriptingFunction(ControllerHitToScriptingFunction* function);

// The process's kit controller manager, made at physics start-up and released at shut-down
// with every controller it still holds.
namespace ControllerManager
{
void Create();
void Destroy();
PhysicsKit::ControllerManager* Get();
}

// Moves its game object as an upright capsule that slides along what it meets, climbs steps
// and refuses slopes too steep, without being a rigid body.
class CharacterController : public Collider
{
    REGISTER_DERIVED_CLASS(CharacterController, Collider)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit CharacterController(MemLabelId label);
    ~CharacterController() override;

    static void InitializeClass();
    static void CleanupClass() {}

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    void FitToGameObjectBounds() override;
    AABB GetBounds() override;
    void Create(const Rigidbody* ignoreRigidbody) override;
    void ScaleChanged() override;
    void Cleanup() override;
    void TransformChanged(int mask) override;

    // Answers the collision flags of the move: 1 sides, 2 above, 4 below.
    int Move(const Vector3f& motion);
    bool ApplyRootMotion(struct RootMotionData& motion);

    void SetRadius(float radius);
    float GetRadius() const { return m_Radius; }
    void SetHeight(float height);
    float GetHeight() const { return m_Height; }
    void SetCenter(const Vector3f& center) { m_Center = center; }
    const Vector3f& GetCenter() const { return m_Center; }
    void SetSlopeLimit(float degrees) { m_SlopeLimit = degrees; }
    float GetSlopeLimit() const { return m_SlopeLimit; }
    void SetStepOffset(float offset) { m_StepOffset = offset; }
    float GetStepOffset() const { return m_StepOffset; }
    void SetSkinWidth(float width) { m_SkinWidth = width; }
    float GetSkinWidth() const { return m_SkinWidth; }
    void SetMinMoveDistance(float distance) { m_MinMoveDistance = distance; }
    float GetMinMoveDistance() const { return m_MinMoveDistance; }

    void GetScaledDimensions(float& radius, float& height) const;
    // The kit's slope limit: the cosine of the steepest walkable slope, 0 from 90 degrees on.
    float GetKitSlopeLimit() const;
    PhysicsKit::Controller* GetKitController() const { return m_Controller; }
    const Vector3f& GetVelocity() const { return m_Velocity; }
    int GetCollisionFlags() const { return int(m_CollisionFlags); }
    float GetVerticalSpeed() const { return m_VerticalSpeed; }

private:
    void ApplyScaledDimensions();
    Vector3f GetWorldCenter() const;

    PhysicsKit::Controller* m_Controller;
    float m_MinMoveDistance;
    float m_SkinWidth;
    float m_SlopeLimit;
    float m_StepOffset;
    float m_Height;
    float m_Radius;
    Vector3f m_Center;
    bool m_DetectCollisions;
    float m_VerticalSpeed;
    Vector3f m_Velocity;
    UInt32 m_CollisionFlags;
};
