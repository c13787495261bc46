/*
 * Connects a scene object to a member of the crowd simulation. Enabling the component registers it
 * with the navigation manager and adds a crowd member at the transform's position; disabling,
 * deactivating or destroying it undoes both. Settings flow to the member through PushParams,
 * destinations through SetDestination or SetPath, and UpdateFromCrowd brings the simulated
 * position and heading back to the transform. A crowd handle of -1 means there is no member, which
 * can also be the case while the agent is registered.
 */
#include "Runtime/NavMesh/NavMeshAgent.h"

#include <cmath>
#include <limits>
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/NavMesh/NavMesh.h"
#include "Runtime/NavMesh/NavMeshLayers.h"
#include "Runtime/NavMesh/NavMeshManager.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

IMPLEMENT_CLASS(NavMeshAgent)
IMPLEMENT_OBJECT_SERIALIZE(NavMeshAgent)

namespace
{
    // Stands for no requested move. It differs from 0, the value a polygon lookup starts from.
    const NavPolyRef kNoPolygon = 0xFFFFFFFFu;
    const float kInfinity = std::numeric_limits<float>::infinity();
    const float kTwoPi = 6.28318530717958647692f;

    // Message tables call plain functions, so this forwards to the method on the receiver.
    void OnTransformChangedHandler(Object* receiver, int, MessageData& data)
    {
        static_cast<NavMeshAgent*>(receiver)->OnTransformChanged(data.GetInt());
    }

    CrowdSimulation* Crowd()
    {
        NavMeshManager* manager = GetNavMeshManager();
        return manager != nullptr ? manager->GetCrowd() : nullptr;
    }
}

NavMeshAgent::NavMeshAgent(MemLabelId label)
    : Behaviour(label), m_CrowdHandle(-1), m_ManagerIndex(-1), m_RequestedPolygon(kNoPolygon), m_InManager(false)
{
    m_Destination = Vector3f(kInfinity, kInfinity, kInfinity);
    // An infinite heading means unknown; UpdateFromCrowd then reads it from the transform.
    m_Heading = kInfinity;
    SetDefaultSettings();
}

void NavMeshAgent::SetDefaultSettings()
{
    m_Radius = 0.5f;
    m_Height = 2.0f;
    m_BaseOffset = 0;
    m_Speed = 3.5f;
    m_AngularSpeed = 120;
    m_Acceleration = 8;
    m_StoppingDistance = 0;
    m_ObstacleAvoidanceType = 4;
    m_WalkableMask = 0xFFFFFFFFu;
    m_AvoidancePriority = 50;
    m_AutoTraverseOffMeshLink = true;
    m_AutoBraking = true;
    m_AutoRepath = true;
    m_Control = kControlPosition | kControlRotation;
}

NavMeshAgent::~NavMeshAgent()
{
    // The flag is cleared first, here and in the other exits, so that leaving happens once however
    // many of them run.
    if (m_InManager)
    {
        m_InManager = false;
        RemoveFromManager();
    }
}

void NavMeshAgent::InitializeClass()
{
    RegisterMessageTable(ClassID_NavMeshAgent, kOnTransformChanged, &OnTransformChangedHandler, kMessageParameterInt);
}

template<class TransferFunction>
void NavMeshAgent::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Radius, "m_Radius");
    transfer.Transfer(m_Speed, "m_Speed");
    transfer.Transfer(m_Acceleration, "m_Acceleration");
    // Saved under a name without the m_ prefix; renaming it would lose the value in existing data.
    transfer.TransferWithTypeString(m_AvoidancePriority, "avoidancePriority", "int");
    transfer.Transfer(m_AngularSpeed, "m_AngularSpeed");
    transfer.Transfer(m_StoppingDistance, "m_StoppingDistance");
    transfer.Transfer(m_AutoTraverseOffMeshLink, "m_AutoTraverseOffMeshLink");
    transfer.Transfer(m_AutoBraking, "m_AutoBraking");
    transfer.Transfer(m_AutoRepath, "m_AutoRepath");
    transfer.Align();
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_BaseOffset, "m_BaseOffset");
    transfer.Transfer(m_WalkableMask, "m_WalkableMask");
    transfer.TransferWithTypeString(m_ObstacleAvoidanceType, "m_ObstacleAvoidanceType", "int");
}

bool NavMeshAgent::IsActiveAndEnabled() const
{
    GameObject* go = GetGameObjectPtr();
    return GetEnabled() && go != nullptr && go->IsActive();
}

void NavMeshAgent::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // Loaded values are clamped before a member is built from them. A member that already exists
    // gets them at once.
    PushParams();
    if (IsActiveAndEnabled() && !m_InManager)
    {
        m_InManager = true;
        AddToManager();
    }
}

void NavMeshAgent::SetEnabled(bool enabled)
{
    // The state is compared before and after, because enabling the component on an inactive object
    // still leaves the agent inactive.
    const bool was = IsActiveAndEnabled();
    Super::SetEnabled(enabled);
    const bool now = IsActiveAndEnabled();
    if (now && !was && !m_InManager)
    {
        m_InManager = true;
        AddToManager();
    }
    else if (!now && m_InManager)
    {
        m_InManager = false;
        RemoveFromManager();
    }
}

void NavMeshAgent::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    if (m_InManager)
    {
        m_InManager = false;
        RemoveFromManager();
    }
}

void NavMeshAgent::OnOwnerDestroying()
{
    if (m_InManager)
    {
        m_InManager = false;
        RemoveFromManager();
    }
}

void NavMeshAgent::AddToManager()
{
    NavMeshManager* manager = GetNavMeshManager();
    if (manager == nullptr)
        return;
    manager->RegisterAgent(this, m_ManagerIndex);
    // Registration stands even if no member can be created, so m_InManager stays true with a
    // handle of -1.
    CreateCrowdAgent();
}

void NavMeshAgent::RemoveFromManager()
{
    if (NavMeshManager* manager = GetNavMeshManager())
        if (m_ManagerIndex != -1)
            manager->UnregisterAgent(m_ManagerIndex);
    m_ManagerIndex = -1;
    RemoveFromCrowd();
}

void NavMeshAgent::Reset()
{
    Super::Reset();
    SetDefaultSettings();
}

void NavMeshAgent::ResetFromBounds()
{
    AABB bounds;
    GameObject* go = GetGameObjectPtr();
    if (go != nullptr && GetGameObjectLocalBounds(*go, bounds))
    {
        const Vector3f& c = bounds.GetCenter();
        const Vector3f& e = bounds.GetExtent();
        // Sizes are measured from the pivot. For a box centred on it with extents (0.5, 1, 0.5)
        // this gives radius 0.5, height 2 and base offset 1. The lower limit keeps flat objects
        // from getting a zero size.
        m_Radius = std::fmax(std::fmax(c.x + e.x, c.z + e.z), 1e-5f);
        PushParams();
        m_Height = std::fmax(2 * (c.y + e.y), 1e-5f);
        PushParams();
        SetBaseOffset(c.y + e.y);
    }
    else
    {
        m_Radius = 0.5f;
        PushParams();
        m_Height = 2.0f;
        PushParams();
        SetBaseOffset(0);
    }
}

void NavMeshAgent::CheckConsistency()
{
    Super::CheckConsistency();
    m_AvoidancePriority = m_AvoidancePriority < 0 ? 0 : (m_AvoidancePriority > 99 ? 99 : m_AvoidancePriority);
    // The negated comparisons here and below also catch NaN, which fails every comparison and so
    // ends up at the lower limit.
    m_Speed = !(m_Speed > 0) ? 0 : std::fmin(m_Speed, 1e15f);
    if (!(m_StoppingDistance > 0))
        m_StoppingDistance = 0;
    if (!(m_Acceleration > 0))
        m_Acceleration = 0;
    if (!(m_AngularSpeed > 0))
        m_AngularSpeed = 0;
    if (!(m_Height >= 1e-5f))
        m_Height = 1e-5f;
    if (!(m_Radius >= 1e-5f))
        m_Radius = 1e-5f;
    // The avoidance type picks one of the crowd's presets; only 0 to 4 are set up.
    m_ObstacleAvoidanceType = m_ObstacleAvoidanceType < 0 ? 0 : (m_ObstacleAvoidanceType > 4 ? 4 : m_ObstacleAvoidanceType);
}

CrowdMemberParams NavMeshAgent::BuildCrowdParams() const
{
    Vector3f s(1, 1, 1);
    if (const Transform* t = QueryComponent<Transform>())
        s = t->GetWorldScaleLossy();
    CrowdMemberParams p;
    // The wider horizontal scale decides the radius: 0.5 under a scale of (2, 1, 3) becomes 1.5.
    // Absolute values keep mirrored objects positive.
    p.radius = std::fmax(std::fmax(std::fabs(s.x), std::fabs(s.z)) * m_Radius, 1e-5f);
    p.height = std::fmax(std::fabs(s.y) * m_Height, 1e-5f);
    p.maxAcceleration = m_Acceleration;
    p.maxSpeed = m_Speed;
    // Priority is turned round for the crowd: 0 becomes importance 99, 50 becomes 49 and 99
    // becomes 0.
    p.importance = 99 - m_AvoidancePriority;
    p.avoidancePreset = (uint8_t)m_ObstacleAvoidanceType;
    p.walkableMask = m_WalkableMask;
    // These bits are set for every agent; the conditional flags are added to them. Avoidance type
    // 0 leaves obstacle avoidance off.
    p.updateFlags = 0x1C;
    if (m_ObstacleAvoidanceType != 0)
        p.updateFlags |= kCrowdObstacleAvoidance;
    if (m_AutoTraverseOffMeshLink)
        p.updateFlags |= kCrowdAutoTraverseOffMeshLink;
    if (m_AutoBraking)
        p.updateFlags |= kCrowdAutoBraking;
    return p;
}

void NavMeshAgent::PushParams()
{
    // Clamping happens even without a member, so stored settings stay in range until one is
    // created.
    CheckConsistency();
    if (m_CrowdHandle == -1)
        return;
    if (CrowdSimulation* crowd = Crowd())
        crowd->SetMemberParams(m_CrowdHandle, BuildCrowdParams());
}

Vector3f NavMeshAgent::MemberPositionOfTransform() const
{
    const Transform* t = QueryComponent<Transform>();
    if (t == nullptr)
        return Vector3f(0, 0, 0);
    // The member stands at the object's base. With a base offset of 1, an unrotated, unscaled
    // object at height 5 has its member at height 4; PlaceTransform applies the same offset the
    // other way.
    return t->TransformPoint(Vector3f(0, -m_BaseOffset, 0));
}

void NavMeshAgent::PlaceTransform(const Vector3f& memberPosition)
{
    if (Transform* t = QueryComponent<Transform>())
        t->SetPositionWithLocalOffset(memberPosition, Vector3f(0, -m_BaseOffset, 0));
}

const CrowdMember* NavMeshAgent::Member() const
{
    CrowdSimulation* crowd = Crowd();
    // Null covers a missing manager, a missing crowd and an agent without a member, so callers
    // need just this one check.
    return crowd != nullptr && m_CrowdHandle != -1 ? crowd->GetMember(m_CrowdHandle) : nullptr;
}

void NavMeshAgent::CreateCrowdAgent()
{
    NavMeshManager* manager = GetNavMeshManager();
    // Without a query there is no mesh to stand on. The agent stays registered, but has no member.
    if (manager == nullptr || manager->GetCrowdQuery() == nullptr)
    {
        WarningString("Failed to create agent because there is no valid NavMesh");
        return;
    }
    CrowdSimulation* crowd = manager->GetCrowd();
    const Vector3f position = MemberPositionOfTransform();
    m_CrowdHandle = crowd->AddMember(&position.x, BuildCrowdParams());
    if (m_CrowdHandle == -1)
    {
        WarningStringObject("Failed to create agent because it is not close enough to the NavMesh", this);
        return;
    }
    const CrowdMember* member = crowd->GetMember(m_CrowdHandle);
    // The agent starts with its own polygon and position as its destination, so it has nowhere to
    // go until a move is requested.
    m_RequestedPolygon = member->corridor.GetFirstPoly();
    const float* p = member->corridor.GetPosition();
    m_Destination = Vector3f(p[0], p[1], p[2]);
    m_Heading = kInfinity;
    float costs[NavMeshLayers::kLayerCount];
    const NavMeshLayers* layers = GetNavMeshLayers();
    // A new member takes the current layer costs, or 1 for each layer when no layer settings
    // exist.
    for (int i = 0; i < NavMeshLayers::kLayerCount; ++i)
        costs[i] = layers != nullptr ? layers->GetLayerCost(i) : 1.0f;
    crowd->SetAreaCosts(m_CrowdHandle, costs, NavMeshLayers::kLayerCount);
}

void NavMeshAgent::RemoveFromCrowd()
{
    if (m_CrowdHandle != -1)
        if (CrowdSimulation* crowd = Crowd())
            crowd->RemoveMember(m_CrowdHandle);
    // The handle is forgotten even when the crowd is already gone, so later calls see an agent
    // without a member.
    m_CrowdHandle = -1;
    m_RequestedPolygon = kNoPolygon;
}

bool NavMeshAgent::SetDestination(const Vector3f& target)
{
    CrowdSimulation* crowd = Crowd();
    if (m_CrowdHandle == -1 || crowd == nullptr || crowd->GetQuery() == nullptr)
    {
        ErrorString("\"SetDestination\" can only be called on an active agent that has been placed on a NavMesh.");
        return false;
    }
    const CrowdMember* member = crowd->GetMember(m_CrowdHandle);
    NavPolyRef ref = 0;
    float point[3];
    const NavStatus status = crowd->GetQuery()->FindNearestPoly(&target.x, crowd->GetExtents(), crowd->GetMemberFilter(member), &ref, point);
    if (NavStatusFailed(status))
        return false;
    // A new polygon needs a full move request, while a target moving within the same polygon only
    // shifts the end point. A caller that sets m_RequestedPolygon to kNoPolygon, as
    // UpdateFromCrowd does, forces the full request.
    if (m_RequestedPolygon == kNoPolygon || m_RequestedPolygon != ref)
    {
        if (!crowd->RequestMove(m_CrowdHandle, ref, point))
            return false;
        m_RequestedPolygon = ref;
    }
    else if (!crowd->ShiftMoveTarget(m_CrowdHandle, m_RequestedPolygon, point))
        return false;
    // Stores the point snapped to the mesh, not the one asked for, and only once the crowd has
    // accepted it.
    m_Destination = Vector3f(point[0], point[1], point[2]);
    return true;
}

Vector3f NavMeshAgent::GetDestination() const
{
    const CrowdMember* member = Member();
    // The corridor's target is used only once no move is pending; until then the last accepted
    // destination is returned.
    if (member != nullptr && HasPath() && (member->movePending & 1) == 0)
    {
        const float* t = member->corridor.GetTarget();
        return Vector3f(t[0], t[1], t[2]);
    }
    return m_Destination;
}

bool NavMeshAgent::HasPath() const
{
    const CrowdMember* member = Member();
    if (member == nullptr || m_RequestedPolygon == kNoPolygon)
        return false;
    // A corridor of one polygon still counts as a path while corners remain, as when the target
    // lies on the agent's own polygon.
    return member->cornerCount > 0 || member->corridor.GetPathCount() > 1;
}

bool NavMeshAgent::IsOnOffMeshLink() const
{
    const CrowdMember* member = Member();
    return member != nullptr && member->state == kCrowdStateOffMeshLink;
}

bool NavMeshAgent::SetPath(const NavMeshPath& path)
{
    CrowdSimulation* crowd = Crowd();
    if (m_CrowdHandle == -1 || crowd == nullptr)
    {
        ErrorString("\"SetPath\" can only be called on an active agent that has been placed on a NavMesh.");
        return false;
    }
    // The old path goes first, so passing an invalid or empty path still leaves the agent without
    // one.
    ResetPath();
    if (path.status == NavMeshPath::kInvalid || path.polygonCount <= 0)
        return false;
    const int count = path.polygonCount < NavMeshPath::kMaxPolygons ? path.polygonCount : NavMeshPath::kMaxPolygons;
    crowd->SetMemberPath(m_CrowdHandle, &path.sourcePosition.x, &path.targetPosition.x, path.polygons, count,
        path.status == NavMeshPath::kPartial);
    const CrowdMember* member = crowd->GetMember(m_CrowdHandle);
    const NavPolyRef last = member->corridor.GetLastPoly();
    // Success means the corridor really ends at the path's last polygon. Otherwise
    // m_RequestedPolygon stays at kNoPolygon from the reset and HasPath returns false.
    if (last == path.polygons[count - 1])
    {
        m_RequestedPolygon = last;
        return true;
    }
    return false;
}

void NavMeshAgent::ResetPath()
{
    CrowdSimulation* crowd = Crowd();
    if (m_CrowdHandle == -1 || crowd == nullptr)
    {
        ErrorString("\"ResetPath\" can only be called on an active agent that has been placed on a NavMesh.");
        return;
    }
    crowd->ResetMemberPath(m_CrowdHandle);
    // The stopping state belongs to the old path. Without a requested polygon, HasPath is false
    // and the next SetDestination makes a full request. m_Destination keeps its value.
    m_Control &= (UInt8)~kWithinStoppingDistance;
    m_RequestedPolygon = kNoPolygon;
}

float NavMeshAgent::GetRemainingDistance() const
{
    CrowdSimulation* crowd = Crowd();
    if (m_CrowdHandle == -1 || crowd == nullptr)
    {
        ErrorString("\"GetRemainingDistance\" can only be called on an active agent that has been placed on a NavMesh.");
        // Infinity keeps an agent without a member from looking as if it had arrived.
        return kInfinity;
    }
    return crowd->GetRemainingDistance(m_CrowdHandle);
}

void NavMeshAgent::SetHeight(float h)
{
    m_Height = h > 1e-5f ? h : 1e-5f;
    PushParams();
}

void NavMeshAgent::SetSpeed(float v)
{
    m_Speed = v < 0 ? 0 : std::fmin(v, 1e15f);
    PushParams();
}

void NavMeshAgent::SetAngularSpeed(float v)
{
    m_AngularSpeed = v;
    PushParams();
}

void NavMeshAgent::SetWalkableMask(UInt32 mask)
{
    if (mask == m_WalkableMask)
        return;
    m_WalkableMask = mask;
    PushParams();
}

void NavMeshAgent::SetBaseOffset(float v)
{
    m_BaseOffset = v;
    // The offset is not part of the crowd parameters; a change shows by moving the transform
    // relative to the unchanged member, and only if the agent controls the position.
    const CrowdMember* member = Member();
    if (member != nullptr && (m_Control & kControlPosition) != 0)
        PlaceTransform(Vector3f(member->position[0], member->position[1], member->position[2]));
}

void NavMeshAgent::OnTransformChanged(int mask)
{
    CrowdSimulation* crowd = Crowd();
    if (m_CrowdHandle == -1 || crowd == nullptr)
        return;
    if (mask & 0x1)
    {
        // Someone else moved the object, so the member is put where the transform now is.
        const Vector3f p = MemberPositionOfTransform();
        crowd->SetMemberPosition(m_CrowdHandle, &p.x);
    }
    if (mask & 0x2)
        m_Heading = kInfinity;
    if (mask & 0x8)
        PushParams();
}

void NavMeshAgent::UpdateFromCrowd(float dt)
{
    CrowdSimulation* crowd = Crowd();
    if (m_CrowdHandle == -1 || crowd == nullptr)
        return;
    const float remaining = GetRemainingDistance();
    // The strict comparison means that a stopping distance of 0 doesn't stop an agent with 0 left
    // to go. Stopping is decided anew on each update, so the member resumes once the target moves
    // away.
    const bool stop = remaining < m_StoppingDistance && HasPath();
    m_Control = stop ? (m_Control | kWithinStoppingDistance) : (m_Control & (UInt8)~kWithinStoppingDistance);
    if (stop)
        crowd->StopMember(m_CrowdHandle);
    else
        crowd->ResumeMember(m_CrowdHandle);

    const CrowdMember* member = crowd->GetMember(m_CrowdHandle);
    if (m_AutoRepath)
    {
        const uint32_t stamp = crowd->GetQuery()->GetTileSet()->GetStamp();
        const NavCorridor& c = member->corridor;
        const bool stale = c.GetStamp() == 0 || c.GetStamp() != stamp;
        // Plans again when the corridor is broken, or when the agent has come within its radius of
        // the end of a partial path and the tile set has changed since. A partial path on an
        // unchanged mesh is left alone, since searching again would meet the same mesh. Agents on
        // an off-mesh link don't take the second route.
        if (!c.IsValid()
            || (member->state != kCrowdStateOffMeshLink && c.IsPartial() && stale && remaining <= member->params.radius))
        {
            // Clearing the polygon makes SetDestination search afresh; with the old one it would
            // merely shift the target.
            m_RequestedPolygon = kNoPolygon;
            SetDestination(m_Destination);
            member = crowd->GetMember(m_CrowdHandle);
        }
    }

    Transform* transform = QueryComponent<Transform>();
    if (transform == nullptr)
        return;
    MessageTable* table = GetMessageTablePtr();
    // Writing the transform would otherwise come back through OnTransformChanged, which would
    // reposition the member and discard the heading. The callback is switched on again at the end,
    // and there is no return in between.
    if (table != nullptr)
        table->SetMessageCallbackEnabled(ClassID_NavMeshAgent, kOnTransformChanged.messageID, false);
    if (m_Control & kControlPosition)
        PlaceTransform(Vector3f(member->position[0], member->position[1], member->position[2]));
    if (m_Control & kControlRotation)
    {
        if (!std::isfinite(m_Heading))
        {
            Vector3f euler;
            QuaternionToEuler(transform->GetRotation(), euler);
            m_Heading = euler.y;
        }
        const float vx = member->velocity[0], vz = member->velocity[2];
        // Below a speed of about 0.03 the direction is unreliable, so the heading is kept.
        if (vx * vx + vz * vz > 0.001f)
        {
            // Heading 0 faces +Z and a quarter turn faces +X, hence atan2(x, z).
            const float target = std::atan2(vx, vz);
            float delta = target - m_Heading;
            // Wraps the difference so the agent turns the short way. From 350 to 10 degrees the
            // raw -340 becomes 20; from 10 to 350 the raw 340 becomes -20.
            delta -= std::floor(delta / kTwoPi) * kTwoPi;
            if (delta > kTwoPi / 2)
                delta -= kTwoPi;
            const float maxTurn = m_AngularSpeed / 360.0f * kTwoPi;
            const float speed = std::sqrt(vx * vx + vz * vz);
            // The turn slows as the angle closes: at speed 3 with 0.1 radians left the rate is 0.4
            // per second, well under the 2.09 that 120 degrees allow.
            const float step = dt * std::fmin(maxTurn, std::fabs(delta) * (speed + 1));
            // Limiting the step to the remaining angle prevents overshooting when dt is large.
            m_Heading += std::fmin(step, std::fabs(delta)) * (delta >= 0 ? 1.0f : -1.0f);
        }
        // The rotation is rebuilt from the heading alone, so any tilt of the object is lost while
        // the agent controls rotation.
        transform->SetRotationSafe(Quaternionf(0, std::sin(m_Heading / 2), 0, std::cos(m_Heading / 2)));
    }
    if (table != nullptr)
        table->SetMessageCallbackEnabled(ClassID_NavMeshAgent, kOnTransformChanged.messageID, true);
}
