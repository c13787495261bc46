#pragma once

#include <vector>
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Physics/ContactRecords.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/PhysicsManagerInterface.h"
#include "Runtime/Physics/RaycastHit.h"
#include "Runtime/Utilities/IntrusiveList.h"
#include "Runtime/Serialize/TransferFunctions/TransferBase.h"

namespace PhysicsKit
{
class Sdk;
class Scene;
}
class Rigidbody;
class Transform;
class Ray;

// One interpolated rigid body's pose before the last fixed step.
struct RigidbodyInterpolationInfo
{
    Vector3f position;
    Quaternionf rotation;
    Rigidbody* body;
    bool disabled;   // skip until the next fixed step
    IntrusiveListNode<RigidbodyInterpolationInfo> node;

    RigidbodyInterpolationInfo() : position(0, 0, 0), rotation(0, 0, 0, 1), body(nullptr), disabled(true), node(this) {}
};

enum
{
    kRigidbodyDepthBuckets = 64
};

// The rigid-body world's global manager (slot 10): its serialized settings live partly in the
// kit, it steps the dynamics scene once per fixed step, writes the simulated poses back parents
// first, interpolates them between steps, and dispatches the step's contact and trigger reports.
class PhysicsManager : public GlobalGameManager, public IPhysicsManager
{
    REGISTER_DERIVED_CLASS(PhysicsManager, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit PhysicsManager(MemLabelId label);
    ~PhysicsManager() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Reset() override;

    static void InitializeClass();
    static void CleanupClass();

    // IPhysicsManager
    void ResetInterpolations() override;
    void SimulateSecondaryScenes() override;
    void FixedUpdate() override;
    void Interpolate() override;
    void RecreateScene() override;
    bool RaycastAny(const Ray& ray, float distance, int layerMask) override;
    void SimulateZeroTime() override;

    // Answers the count of what still holds the scene when it refuses (0 on success).
    int RecreateSceneChecked();
    bool Raycast(const Ray& ray, float distance, RaycastHit& hit, int layerMask);
    // Valid until the next call.
    const std::vector<RaycastHit>& RaycastAll(const Ray& ray, float distance, int layerMask);

    const Vector3f& GetGravity() const { return m_Gravity; }
    void SetGravity(const Vector3f& gravity);
    float GetBounceThreshold() const;
    void SetBounceThreshold(float value);
    float GetSleepVelocity() const;
    void SetSleepVelocity(float value);
    float GetSleepAngularVelocity() const;
    void SetSleepAngularVelocity(float value);
    float GetMaxAngularVelocity() const;
    void SetMaxAngularVelocity(float value);
    float GetMinPenetrationForPenalty() const;
    void SetMinPenetrationForPenalty(float value);
    int GetSolverIterationCount() const { return m_SolverIterationCount; }
    void SetSolverIterationCount(int count);
    bool GetRaycastsHitTriggers() const { return m_RaycastsHitTriggers; }
    void SetRaycastsHitTriggers(bool value) { m_RaycastsHitTriggers = value; }
    // Bit j of row i: layers i and j collide.
    bool GetIgnoreCollision(int layer1, int layer2) const;
    void IgnoreCollision(int layer1, int layer2, bool ignore);
    const std::vector<UInt32>& GetLayerCollisionMatrix() const { return m_LayerCollisionMatrix; }

    bool GetCollidersReceiveTransformMessages() const { return m_DisableTransformMessage == false; }

    void ApplyDefaultMaterial();
    void ProcessRecordedReports();

    // Rigid bodies' bookkeeping (Rigidbody files itself).
    IntrusiveList<Rigidbody>& GetDepthBucket(int depth);
    // Moves the body to the end of the bucket of its depth (clamped), or takes it out.
    void FileInDepthBucket(Rigidbody& body, int depth);
    static void RemoveFromDepthBucket(Rigidbody& body);
    RigidbodyInterpolationInfo* CreateInterpolationInfo();
    void DestroyInterpolationInfo(RigidbodyInterpolationInfo* info);

    std::vector<TriggerPairRecord>& GetTriggerRecords() { return m_TriggerRecords; }
    std::vector<ContactPairRecord>& GetContactRecords() { return m_ContactRecords; }

private:
    void ApplySettings();
    void SetColliderTransformMessages(bool enabled, bool rigidbodiesToo);
    void InstallReports();
    void RemoveReports();
    void RefreshWriteBackOrder();
    // Answers the transform it wrote, null when it wrote none. `known`, when not null, is the
    // body's own transform, found at an earlier write-back.
    Transform* WriteBackPose(Rigidbody& body, Transform* known, bool velocityMessages);

    Vector3f m_Gravity;
    PPtr<PhysicMaterial> m_DefaultMaterial;
    int m_SolverIterationCount;
    bool m_RaycastsHitTriggers;
    std::vector<UInt32> m_LayerCollisionMatrix;

    // The kit keeps fields 3 to 7; these copies are what a manager without the kit writes, so
    // a file rewritten where physics is off keeps its settings.
    float m_BounceThreshold;
    float m_SleepVelocity;
    float m_SleepAngularVelocity;
    float m_MaxAngularVelocity;
    float m_MinPenetrationForPenalty;

    bool m_DisableTransformMessage;
    std::vector<int> m_ColliderClassIDs;
    // The colliders' transform messages during the write-back, and theirs and the rigid
    // bodies' during interpolation.
    MessageSilence m_WriteBackSilence;
    MessageSilence m_InterpolationSilence;
    IntrusiveList<RigidbodyInterpolationInfo> m_InterpolatedBodies;
    IntrusiveList<Rigidbody> m_DepthBuckets[kRigidbodyDepthBuckets];
    // The buckets' bodies in order with their depths, as of the bucket version noted.
    std::vector<Rigidbody*> m_WriteBackOrder;
    std::vector<UInt8> m_WriteBackBuckets;
    UInt32 m_WriteBackVersion;
    // The transform each of those bodies was last written to (null: not known), all found while
    // the message receiver stamp was the one noted (0: none). While the stamp stands still no
    // component list has changed, and the transforms hold.
    std::vector<Transform*> m_WriteBackTransforms;
    UInt32 m_WriteBackTransformsStamp;
    std::vector<TriggerPairRecord> m_TriggerRecords;
    std::vector<ContactPairRecord> m_ContactRecords;
    std::vector<RaycastHit> m_RaycastAllHits;
    float m_SmoothedClothTime;
    bool m_ReportsInstalled;
};

PhysicsManager& GetPhysicsManager();
PhysicsManager* GetPhysicsManagerPtr();
// Null when the kit refused to start.
PhysicsKit::Sdk* GetPhysicsSDK();
PhysicsKit::Scene* GetDynamicsScene();
PhysicsKit::Scene* GetSecondaryScene();
