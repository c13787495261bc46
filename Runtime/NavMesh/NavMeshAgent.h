/*
 * Binds a game object to the navigation manager in two steps: a place in the manager's list, kept
 * in m_ManagerIndex, and a member of its crowd, kept in m_CrowdHandle. The two are separate, so an
 * agent can be listed while it has no member. The manager calls CreateCrowdAgent on its listed
 * agents once a mesh is set, RemoveFromCrowd when that mesh is released, and UpdateFromCrowd after
 * a crowd step. Setters such as SetRadius store their field and then call PushParams.
 */
#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/NavMesh/Library/CrowdSimulation.h"

struct NavMeshPath;

// Makes its game object walk on the navigation mesh: while enabled it owns one member of the
// navigation manager's crowd and copies the member's position and heading onto its transform.
class NavMeshAgent : public Behaviour
{
    REGISTER_DERIVED_CLASS(NavMeshAgent, Behaviour)
    DECLARE_OBJECT_SERIALIZE()
public:
    // The values are separate bits, so one UInt8 holds any mix of them: position and rotation
    // together are 1 | 2 = 3.
    enum ControlBits : UInt8
    {
        kControlPosition = 1,
        kControlRotation = 2,
        kWithinStoppingDistance = 4
    };

    explicit NavMeshAgent(MemLabelId label);
    ~NavMeshAgent() override;

    // The "OnTransformChanged" handler.
    static void InitializeClass();

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void SetEnabled(bool enabled) override;
    void Deactivate(DeactivateOperation operation) override;
    void OnOwnerDestroying() override;
    // Sizes the agent from its object's local bounds.
    void ResetFromBounds();

    bool SetDestination(const Vector3f& target);
    Vector3f GetDestination() const;
    void ResetPath();
    bool SetPath(const NavMeshPath& path);
    bool HasPath() const;
    bool IsOnOffMeshLink() const;
    float GetRemainingDistance() const;
    // The manager's per-frame copy from the crowd, after the crowd step.
    void UpdateFromCrowd(float dt);
    void OnTransformChanged(int mask);

    CrowdMemberParams BuildCrowdParams() const;
    void PushParams();
    // Run for each listed agent at the end of NavMeshManager::SetNavMesh, when the crowd is ready
    // for the new mesh.
    void CreateCrowdAgent();
    // The manager calls this before it purges the crowd, so the agent gives up its member while
    // the crowd still holds it.
    void RemoveFromCrowd();

    float GetRadius() const { return m_Radius; }
    // The field is stored first because PushParams takes no argument and can see the new value
    // only through the agent.
    void SetRadius(float r) { m_Radius = r; PushParams(); }
    float GetHeight() const { return m_Height; }
    void SetHeight(float h);
    float GetBaseOffset() const { return m_BaseOffset; }
    void SetBaseOffset(float v);
    float GetSpeed() const { return m_Speed; }
    void SetSpeed(float v);
    float GetAngularSpeed() const { return m_AngularSpeed; }
    void SetAngularSpeed(float v);
    float GetAcceleration() const { return m_Acceleration; }
    float GetStoppingDistance() const { return m_StoppingDistance; }
    void SetStoppingDistance(float v) { m_StoppingDistance = v; CheckConsistency(); }
    UInt32 GetWalkableMask() const { return m_WalkableMask; }
    void SetWalkableMask(UInt32 mask);
    int GetObstacleAvoidanceType() const { return m_ObstacleAvoidanceType; }
    void SetObstacleAvoidanceType(int type) { m_ObstacleAvoidanceType = type; PushParams(); }
    int GetAvoidancePriority() const { return m_AvoidancePriority; }
    void SetAvoidancePriority(int p) { m_AvoidancePriority = p; PushParams(); }
    bool GetAutoTraverseOffMeshLink() const { return m_AutoTraverseOffMeshLink; }
    void SetAutoTraverseOffMeshLink(bool v) { m_AutoTraverseOffMeshLink = v; PushParams(); }
    bool GetAutoBraking() const { return m_AutoBraking; }
    void SetAutoBraking(bool v) { m_AutoBraking = v; PushParams(); }
    bool GetAutoRepath() const { return m_AutoRepath; }

    // -1 means the agent has no crowd member; the manager's update then leaves it out.
    int GetCrowdHandle() const { return m_CrowdHandle; }
    // Handed out by reference because the manager writes it: removing one agent moves the last one
    // into the gap and changes that agent's index too.
    int& ManagerIndex() { return m_ManagerIndex; }
    NavPolyRef GetRequestedPolygon() const { return m_RequestedPolygon; }
    float GetHeading() const { return m_Heading; }
    UInt8 GetControl() const { return m_Control; }
    void SetControl(UInt8 control) { m_Control = control; }
    bool IsListed() const { return m_ManagerIndex != -1; }

private:
    // The stored settings as a new agent has them.
    void SetDefaultSettings();
    bool IsActiveAndEnabled() const;
    void AddToManager();
    void RemoveFromManager();
    Vector3f MemberPositionOfTransform() const;
    void PlaceTransform(const Vector3f& memberPosition);
    const CrowdMember* Member() const;

    Vector3f m_Destination;
    float m_Radius;
    float m_Height;
    float m_BaseOffset;
    float m_Speed;
    float m_AngularSpeed;
    float m_Heading;
    float m_Acceleration;
    float m_StoppingDistance;
    SInt32 m_CrowdHandle;
    // Position in the manager's list, or -1 when not listed. It must match the list at all times,
    // since removal goes by this index and does not search for the agent.
    SInt32 m_ManagerIndex;
    NavPolyRef m_RequestedPolygon;
    SInt32 m_ObstacleAvoidanceType;
    UInt32 m_WalkableMask;
    SInt32 m_AvoidancePriority;
    bool m_AutoTraverseOffMeshLink;
    bool m_AutoBraking;
    bool m_AutoRepath;
    UInt8 m_Control;
    bool m_InManager;
};
