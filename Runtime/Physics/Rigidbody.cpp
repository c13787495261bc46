/*
 * Keeps a rigid body's serialized settings and mirrors them onto a kit actor, which lives in the
 * dynamics scene while the game object is active and in the secondary scene otherwise.
 * AwakeAfterLoad creates the actor, pushes the settings and the transform's pose to it, and files
 * the body by hierarchy depth with the physics manager. After that, transform changes flow in
 * through OnTransformChanged, and scripts work through the accessors. Changing scenes means
 * releasing the actor and building a new one, so the attached colliders have to be rebuilt too.
 * Without an actor, most setters do nothing or only store the value.
 */
#include "Runtime/Physics/Rigidbody.h"

#include <algorithm>
#include <cmath>
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Physics/PhysicsUtility.h"
#include "Runtime/Animator/RootMotionData.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
    const float kMinimumMass = 1e-7f;
    const float kMinimumInertia = 1.1920929e-7f;
    const float kWakeCounter = 0.4f;
    // Bits 16, 32 and 64 of the constraint mask together; bits 2, 4 and 8 are the ones
    // SetFreezeRotation leaves alone.
    const int kFreezeRotation = 112;

    void OnAnimatorMoveHandler(Object* receiver, int, MessageData& data)
    {
        if (RootMotionData* motion = reinterpret_cast<RootMotionData*>(data.data))
            static_cast<Rigidbody*>(receiver)->OnAnimatorMoveBuiltin(*motion);
    }

    void OnTransformChangedHandler(Object* receiver, int, MessageData& data)
    {
        static_cast<Rigidbody*>(receiver)->OnTransformChanged(data.GetInt());
    }

    // Shapes on the actor, by their colliders.
    std::vector<Collider*> CollidersOf(PhysicsKit::Actor& actor)
    {
        // A copy, so callers may release or recreate shapes while they walk it. It has one entry
        // per shape, so a collider with several shapes appears several times; shapes without user
        // data are left out.
        std::vector<Collider*> out;
        for (int i = 0; i < actor.GetShapeCount(); ++i)
            if (Collider* c = reinterpret_cast<Collider*>(actor.GetShape(i)->GetUserData()))
                out.push_back(c);
        return out;
    }
}

IMPLEMENT_CLASS(Rigidbody)
IMPLEMENT_OBJECT_SERIALIZE(Rigidbody)

void Rigidbody::InitializeClass()
{
    RegisterMessageTable(ClassID_Rigidbody, kOnTransformChanged, &OnTransformChangedHandler, kMessageParameterInt);
    RegisterMessageTable(ClassID_Rigidbody, kOnAnimatorMoveBuiltin, &OnAnimatorMoveHandler, kMessageParameterAnimatorMove);
}

// Root motion moves a kinematic body there directly; a dynamic one gets the velocity that
// covers the delta in one frame, keeping the share of its own fall the gravity weight asks for.
void Rigidbody::OnAnimatorMoveBuiltin(RootMotionData& motion)
{
    // didApply, raised at the end, keeps the same motion from being applied twice.
    if (m_Actor == nullptr || motion.didApply)
        return;
    if (GetIsKinematic())
    {
        SetPosition(GetPosition() + motion.deltaPosition);
        SetRotation(motion.targetRotation);
    }
    else
    {
        TimeManager* time = static_cast<TimeManager*>(GetManagerFromTable(ManagerContext::kTimeManager));
        // Without a time manager the factor is 0, so the animation asks for no velocity at all.
        const float inverseDelta = time != nullptr ? time->GetFrameTime().inverseDeltaTime : 0.0f;
        const Quaternionf rotation = GetRotation();
        // Worked in the body's own frame, so that y can be blended apart from x and z. A delta of
        // 0.1 at an inverse delta time of 50 asks for 5 units per second.
        const Vector3f wanted = InverseRotateVectorByQuat(rotation, motion.deltaPosition * inverseDelta);
        const Vector3f current = InverseRotateVectorByQuat(rotation, GetVelocity());
        const float w = motion.gravityWeight;
        // Only y mixes in the body's current velocity. With a weight of 0.25, a current y of -4
        // and a wanted y of 0, the result is -1.
        const Vector3f local(wanted.x, w * current.y + (1.0f - w) * wanted.y, wanted.z);
        SetVelocity(RotateVectorByQuat(rotation, local));
        PhysicsManager* manager = GetPhysicsManagerPtr();
        // Works against the share of gravity the weight leaves out: a weight of 1 adds nothing,
        // while 0.25 under a gravity of -10 in y adds 7.5 upwards.
        if (GetUseGravity() && manager != nullptr)
            AddForce(-(1.0f - w) * manager->GetGravity(), 0);
        MoveRotation(motion.targetRotation);
    }
    motion.didApply = 1;
}

Rigidbody::Rigidbody(MemLabelId label)
    : Component(label), m_DepthNode(this), m_Actor(nullptr), m_Mass(1), m_Drag(0), m_AngularDrag(0.05f),
      m_InDynamicsScene(false), m_AutomaticMassProperties(true), m_UseGravity(true), m_IsKinematic(false), m_Constraints(0),
      m_CollisionDetection(0), m_AppliedCollisionDetection(0), m_Interpolate(0), m_MovedByTransform(false),
      m_InterpolationInfo(nullptr), m_FiledDepth(0)
{
}

Rigidbody::~Rigidbody()
{
    // False, because the colliders should only lose their shapes here and not be rebuilt for a
    // body that is going away.
    ReleaseActor(false);
    PhysicsManager::RemoveFromDepthBucket(*this);
}

template<class TransferFunction>
void Rigidbody::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Mass, "m_Mass", 0x800);
    transfer.Transfer(m_Drag, "m_Drag", 0x800);
    transfer.Transfer(m_AngularDrag, "m_AngularDrag", 0x800);
    transfer.Transfer(m_UseGravity, "m_UseGravity", 0x800);
    transfer.Transfer(m_IsKinematic, "m_IsKinematic");
    transfer.Transfer(m_Interpolate, "m_Interpolate");
    // Pads after the single-byte fields before the next int. The order of these calls is the
    // serialized layout.
    transfer.Align();
    transfer.TransferWithTypeString(m_Constraints, "m_Constraints", "int", 0x400001);
    transfer.TransferWithTypeString(m_CollisionDetection, "m_CollisionDetection", "int");
}

void Rigidbody::CheckConsistency()
{
    Super::CheckConsistency();
    // Written as a negated comparison so that a NaN mass is replaced as well.
    if (!(m_Mass > kMinimumMass))
        m_Mass = kMinimumMass;
}

void Rigidbody::Reset()
{
    Super::Reset();
    m_Mass = 1;
    m_Drag = 0;
    m_AngularDrag = 0.05f;
    m_UseGravity = true;
    m_IsKinematic = false;
    m_Constraints = 0;
    m_CollisionDetection = 0;
    m_Interpolate = 0;
    // With a live actor the defaults must also go through the setters, because the getters read
    // the actor rather than these fields.
    if (m_Actor != nullptr)
    {
        SetIsKinematic(false);
        SetMass(1);
        SetDrag(0);
        SetAngularDrag(0.05f);
        SetUseGravity(true);
        SetConstraints(0);
        // This setter compares with the applied mode, not the field cleared above, so a body that
        // had another mode still rebuilds its shapes.
        SetCollisionDetectionMode(0);
        SetInterpolation(0);
    }
    else
        m_AppliedCollisionDetection = 0;
}

void Rigidbody::FillBodyDesc(PhysicsKit::BodyDesc& desc) const
{
    desc.mass = m_Mass;
    desc.linearDamping = m_Drag;
    desc.angularDamping = m_AngularDrag;
    // Unit inertia, the same value UpdateMassProperties gives a body without solid shapes.
    desc.massSpaceInertia = PhysicsKit::Vec3{1, 1, 1};
    PhysicsManager* manager = GetPhysicsManagerPtr();
    desc.solverIterationCount = manager != nullptr ? manager->GetSolverIterationCount() : 6;
    desc.flags = 0;
    if (!m_UseGravity)
        desc.flags |= PhysicsKit::kBodyDisableGravity;
    if (m_IsKinematic)
        desc.flags |= PhysicsKit::kBodyKinematic;
    // The mask lets only freeze bits through, so a stray bit in loaded constraints cannot raise
    // another body flag.
    desc.flags |= UInt32(m_Constraints) & PhysicsKit::kBodyFrozenMask;
}

// Makes sure the body has an actor in the scene asked for. An actor already there is kept; one in
// the other scene is replaced by a new one that carries over its body state and pose.
void Rigidbody::CreateActor(bool dynamicsScene)
{
    if (m_Actor != nullptr && m_InDynamicsScene == dynamicsScene)
        return;
    PhysicsKit::Scene* scene = dynamicsScene ? GetDynamicsScene() : GetSecondaryScene();
    // Returning before the release leaves any existing actor in place when the target scene does
    // not exist.
    if (scene == nullptr)
        return;
    PhysicsKit::BodyDesc body;
    PhysicsKit::ActorDesc desc;
    if (m_Actor != nullptr)
    {
        // State and pose must be read before ReleaseActor, which clears m_Actor. Taking them from
        // the actor keeps live values that no member stores, such as velocity.
        m_Actor->SaveBodyToDesc(body);
        desc.globalPose = m_Actor->GetGlobalPose();
        ReleaseActor(true);
    }
    else
    {
        FillBodyDesc(body);
        if (Transform* t = QueryComponent<Transform>())
            desc.globalPose = ToKitPose(t->GetPosition(), t->GetRotation());
    }
    desc.body = &body;
    // Lets code that holds the kit's actor find its way back to this body.
    desc.userData = reinterpret_cast<uintptr_t>(this);
    m_Actor = scene->CreateActor(desc);
    m_InDynamicsScene = dynamicsScene;
    if (m_Actor == nullptr)
        return;
    // A new actor knows nothing of the object's message handlers, so its group is set again from
    // the current mask.
    if (dynamicsScene)
        if (GameObject* go = GetGameObjectPtr())
            SupportedMessagesChanged(go->GetSupportedMessages());
    // ReleaseActor destroyed the interpolation record along with the old actor; this makes a new
    // one if the body still qualifies.
    UpdateInterpolationNode();
}

// Takes the body out of its scene. Shapes are detached first, then the actor goes, and only then
// are the colliders rebuilt on request; does nothing without an actor.
void Rigidbody::ReleaseActor(bool recreateColliders)
{
    if (m_Actor == nullptr)
        return;
    // Collected up front, since the shapes that lead to the colliders are gone after the next
    // loop.
    std::vector<Collider*> colliders = CollidersOf(*m_Actor);
    for (Collider* c : colliders)
        c->ReleaseShapeFromActor();
    PhysicsKit::Scene* scene = m_InDynamicsScene ? GetDynamicsScene() : GetSecondaryScene();
    if (scene != nullptr)
        scene->ReleaseActor(*m_Actor);
    // Cleared before the colliders are recreated, so none of them can find the released actor
    // through this body.
    m_Actor = nullptr;
    if (recreateColliders)
        for (Collider* c : colliders)
            c->RecreateExcluding(this);
    if (m_InterpolationInfo != nullptr)
    {
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->DestroyInterpolationInfo(m_InterpolationInfo);
        else
            delete m_InterpolationInfo;
        m_InterpolationInfo = nullptr;
    }
    // Shapes made from now on belong to a new actor, so the stored mode counts as applied and
    // setting it again rebuilds nothing.
    m_AppliedCollisionDetection = m_CollisionDetection;
}

void Rigidbody::UpdateMassProperties()
{
    if (m_Actor == nullptr)
        return;
    // Once a script has set the center of mass or the inertia, only the mass is updated and those
    // values stay.
    if (!m_AutomaticMassProperties)
    {
        m_Actor->SetMass(m_Mass);
        return;
    }
    // One shape that is not a trigger is enough to derive the mass properties from the shapes.
    for (int i = 0; i < m_Actor->GetShapeCount(); ++i)
        if (!m_Actor->GetShape(i)->GetFlag(PhysicsKit::kTriggerEnable))
        {
            m_Actor->UpdateMassFromShapes(0, m_Mass);
            return;
        }
    // With no shapes, or only triggers, there is no volume to derive from: the mass is set
    // directly, with an identity mass pose and unit inertia.
    m_Actor->SetMass(m_Mass);
    m_Actor->SetCMassOffsetLocalPose(PhysicsKit::IdentityPose());
    m_Actor->SetMassSpaceInertiaTensor(PhysicsKit::Vec3{1, 1, 1});
}

void Rigidbody::UpdateInterpolationNode()
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    // Interpolation needs the setting, an actor and the dynamics scene. Calling this again with
    // nothing changed does nothing, so any setter may call it.
    const bool wanted = m_Interpolate != kNoInterpolation && m_Actor != nullptr && m_InDynamicsScene;
    if (wanted && m_InterpolationInfo == nullptr && manager != nullptr)
    {
        m_InterpolationInfo = manager->CreateInterpolationInfo();
        m_InterpolationInfo->body = this;
    }
    else if (!wanted && m_InterpolationInfo != nullptr)
    {
        delete m_InterpolationInfo;
        m_InterpolationInfo = nullptr;
    }
}

void Rigidbody::ReFileDepthBucket()
{
    // Taken out before the checks, so a body that lost its actor or left the dynamics scene does
    // not stay filed.
    PhysicsManager::RemoveFromDepthBucket(*this);
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager == nullptr || m_Actor == nullptr || !m_InDynamicsScene)
        return;
    int depth = HierarchyDepth();
    // With 64 buckets, depth 62 is filed as it is, while 63 and deeper report the error and share
    // bucket 63.
    if (depth >= kRigidbodyDepthBuckets - 1)
    {
        ErrorStringWithInstanceID("Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look strange", GetInstanceID());
        depth = kRigidbodyDepthBuckets - 1;
    }
    // Remembered after clamping, because OnTransformChanged compares it with a clamped depth.
    m_FiledDepth = depth;
    manager->FileInDepthBucket(*this, depth);
}

// Counts the transform's ancestors: a root answers 0, its child 1. A body without a transform also
// answers 0.
int Rigidbody::HierarchyDepth() const
{
    Transform* t = QueryComponent<Transform>();
    int depth = 0;
    for (Transform* p = t != nullptr ? t->GetParent() : nullptr; p != nullptr; p = p->GetParent())
        ++depth;
    return depth;
}

void Rigidbody::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    GameObject* go = GetGameObjectPtr();
    const bool active = go != nullptr && go->IsActive();
    // An inactive body still gets an actor, in the secondary scene, so its accessors keep working.
    CreateActor(active);
    if (m_Actor == nullptr)
        return;
    // CreateActor may have kept an existing actor that still holds older values, so every loaded
    // field is pushed again unless bit 0 of the mode is set.
    if ((mode & 1) == 0)
    {
        SetIsKinematic(m_IsKinematic);
        SetMass(m_Mass);
        SetDrag(m_Drag);
        SetAngularDrag(m_AngularDrag);
        SetUseGravity(m_UseGravity);
        SetCollisionDetectionMode(m_CollisionDetection);
        SetConstraints(m_Constraints);
    }
    UpdateInterpolationNode();
    if (active)
    {
        if (Transform* t = QueryComponent<Transform>())
        {
            m_Actor->SetGlobalPose(ToKitPose(t->GetPosition(), t->GetRotation()));
            if (m_IsKinematic)
            {
                // A kinematic actor also gets this pose as its move target, so an earlier target
                // cannot carry it away in the next step.
                m_Actor->MoveGlobalPose(ToKitPose(t->GetPosition(), t->GetRotation()));
                m_MovedByTransform = true;
            }
        }
    }
    if (!m_IsKinematic)
        m_MovedByTransform = false;
    // On activation, colliders at and below this transform are told to rebuild, now that the
    // body's actor is in place.
    if ((mode & kActivateAwakeFromLoad) != 0)
        if (Transform* t = QueryComponent<Transform>())
        {
            MessageData data;
            t->BroadcastEngineMessage(kForceRecreateCollider, data);
        }
    // Comes last because filing needs the actor and its scene to be settled.
    ReFileDepthBucket();
}

void Rigidbody::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    // When the whole game object is being destroyed, moving to the secondary scene would be wasted
    // work; the destructor releases the actor.
    if (operation != kWillDestroyGameObjectDeactivate)
        CreateActor(false);
    PhysicsManager::RemoveFromDepthBucket(*this);
}

void Rigidbody::SupportedMessagesChanged(UInt32 mask)
{
    if (m_Actor == nullptr)
        return;
    // Stay takes precedence: handlers for both stay and enter give group 2, enter or exit alone
    // gives 1, and neither gives 0.
    m_Actor->SetGroup((mask & kHasCollisionStay) ? 2 : (mask & kHasCollisionEnterExit) ? 1 : 0);
}

void Rigidbody::OnTransformChanged(int mask)
{
    if (m_Actor == nullptr)
        return;
    // A body moved to another depth of the hierarchy is written back after its new parents;
    // one that stays at its depth keeps its place among the bodies there.
    if ((mask & kParentingChanged) != 0 && m_DepthNode.IsInList() &&
        std::min(HierarchyDepth(), int(kRigidbodyDepthBuckets) - 1) != m_FiledDepth)
        ReFileDepthBucket();
    PhysicsManager* manager = GetPhysicsManagerPtr();
    // While the manager has collider transform messages switched off, an awake dynamic body
    // ignores transform changes and the simulation keeps charge of its pose. Kinematic and
    // sleeping bodies carry on.
    if (manager != nullptr && !manager->GetCollidersReceiveTransformMessages() && !m_IsKinematic && !m_Actor->IsSleeping())
        return;
    Transform* t = QueryComponent<Transform>();
    if (t == nullptr)
        return;
    // A change of rotation or position alone touches just that half of the actor's pose, leaving
    // the other as simulated. Scale counts as a full pose change.
    enum { kPose, kRotation, kPosition, kNothing } what = kNothing;
    if ((mask & kPositionAndRotationChanged) == kPositionAndRotationChanged || (mask & kScaleChanged))
        what = kPose;
    else if (mask & kRotationChanged)
        what = kRotation;
    else if (mask & kPositionChanged)
        what = kPosition;
    if (what == kNothing)
        return;
    Vector3f position;
    Quaternionf rotation;
    t->GetPositionAndRotation(position, rotation);
    // Dynamic bodies are always placed at once. A kinematic one with bit 0x10 set skips that and
    // only receives the move target below.
    const bool direct = !m_IsKinematic || (mask & 0x10) == 0;
    if (direct)
    {
        if (what == kPose)
            m_Actor->SetGlobalPose(ToKitPose(position, rotation));
        else if (what == kRotation)
            m_Actor->SetGlobalOrientation(ToKit(rotation));
        else
            m_Actor->SetGlobalPosition(ToKit(position));
    }
    if (!m_IsKinematic)
    {
        // Skips interpolation until the next fixed step, so the body is not blended between its
        // old place and the new one.
        if (m_InterpolationInfo != nullptr)
            m_InterpolationInfo->disabled = true;
        return;
    }
    if (what == kPose)
        m_Actor->MoveGlobalPose(ToKitPose(position, rotation));
    else if (what == kRotation)
        m_Actor->MoveGlobalOrientation(ToKit(rotation));
    else
        m_Actor->MoveGlobalPosition(ToKit(position));
    // Marks that the latest kinematic target came from the transform; the position and rotation
    // setters clear it again.
    m_MovedByTransform = true;
}

// ---- accessors ----

Vector3f Rigidbody::GetVelocity() const { return m_Actor ? ToVector(m_Actor->GetLinearVelocity()) : Vector3f(0, 0, 0); }
// Velocity is not stored in the component, so a value set without an actor is lost.
void Rigidbody::SetVelocity(const Vector3f& v) { if (m_Actor) m_Actor->SetLinearVelocity(ToKit(v)); }
Vector3f Rigidbody::GetAngularVelocity() const { return m_Actor ? ToVector(m_Actor->GetAngularVelocity()) : Vector3f(0, 0, 0); }
void Rigidbody::SetAngularVelocity(const Vector3f& v) { if (m_Actor) m_Actor->SetAngularVelocity(ToKit(v)); }
// The actor's live value wins; the field answers only when there is no actor. Angular drag, mass,
// gravity and the kinematic flag follow the same rule.
float Rigidbody::GetDrag() const { return m_Actor ? m_Actor->GetLinearDamping() : m_Drag; }
void Rigidbody::SetDrag(float drag)
{
    m_Drag = drag;
    if (m_Actor)
        m_Actor->SetLinearDamping(drag);
}
float Rigidbody::GetAngularDrag() const { return m_Actor ? m_Actor->GetAngularDamping() : m_AngularDrag; }
void Rigidbody::SetAngularDrag(float drag)
{
    m_AngularDrag = drag;
    if (m_Actor)
        m_Actor->SetAngularDamping(drag);
}
float Rigidbody::GetMass() const { return m_Actor ? m_Actor->GetMass() : m_Mass; }
void Rigidbody::SetMass(float mass)
{
    m_Mass = mass;
    // In automatic mode the inertia has to follow the new mass, so the whole set of mass
    // properties is worked out again.
    if (m_AutomaticMassProperties)
        UpdateMassProperties();
    else if (m_Actor)
        m_Actor->SetMass(mass);
}
bool Rigidbody::GetUseGravity() const { return m_Actor ? !m_Actor->ReadBodyFlag(PhysicsKit::kBodyDisableGravity) : m_UseGravity; }
void Rigidbody::SetUseGravity(bool use)
{
    m_UseGravity = use;
    if (m_Actor == nullptr)
        return;
    if (use)
    {
        m_Actor->ClearBodyFlag(PhysicsKit::kBodyDisableGravity);
        // A sleeping body would otherwise stay where it is and not begin to fall.
        m_Actor->WakeUp(kWakeCounter);
    }
    else
        m_Actor->RaiseBodyFlag(PhysicsKit::kBodyDisableGravity);
}
bool Rigidbody::GetIsKinematic() const { return m_Actor ? m_Actor->ReadBodyFlag(PhysicsKit::kBodyKinematic) : m_IsKinematic; }
void Rigidbody::SetIsKinematic(bool kinematic)
{
    m_IsKinematic = kinematic;
    if (m_Actor != nullptr)
    {
        if (kinematic)
            m_Actor->RaiseBodyFlag(PhysicsKit::kBodyKinematic);
        else
            m_Actor->ClearBodyFlag(PhysicsKit::kBodyKinematic);
    }
    UpdateInterpolationNode();
    m_MovedByTransform = false;
}
int Rigidbody::GetConstraints() const
{
    if (m_Actor == nullptr)
        return m_Constraints;
    int out = 0;
    // Tests the six freeze bits one by one and rebuilds the mask: a body with bits 4 and 32 raised
    // answers 36.
    for (int bit = 2; bit <= 64; bit <<= 1)
        if (m_Actor->ReadBodyFlag(UInt32(bit)))
            out |= bit;
    return out;
}
void Rigidbody::SetConstraints(int constraints)
{
    m_Constraints = constraints & PhysicsKit::kBodyFrozenMask;
    if (m_Actor == nullptr)
        return;
    // All freeze bits are cleared first, because raising flags alone could never release an axis.
    m_Actor->ClearBodyFlag(PhysicsKit::kBodyFrozenMask);
    if (m_Constraints != 0)
        m_Actor->RaiseBodyFlag(UInt32(m_Constraints));
}
bool Rigidbody::GetFreezeRotation() const { return (GetConstraints() & kFreezeRotation) == kFreezeRotation; }
void Rigidbody::SetFreezeRotation(bool freeze)
{
    // The 14 keeps bits 2, 4 and 8. Constraints of 20 (4 + 16) become 116 when freezing and 4 when
    // releasing.
    SetConstraints((GetConstraints() & 14) | (freeze ? kFreezeRotation : 0));
}
void Rigidbody::SetCollisionDetectionMode(int mode)
{
    // Compared with the mode the shapes were built with, since the stored field may already hold a
    // newly loaded value.
    if (mode == m_AppliedCollisionDetection)
        return;
    m_CollisionDetection = mode;
    m_AppliedCollisionDetection = mode;
    if (m_Actor == nullptr)
        return;
    // The mode reaches the shapes by rebuilding each collider on the actor.
    for (Collider* c : CollidersOf(*m_Actor))
        c->ReCreate();
}
Vector3f Rigidbody::GetCenterOfMass() const { return m_Actor ? ToVector(m_Actor->GetCMassLocalPose().position) : Vector3f(0, 0, 0); }
void Rigidbody::SetCenterOfMass(const Vector3f& center)
{
    // Ends automatic mass properties even without an actor, so later mass changes leave the center
    // alone.
    m_AutomaticMassProperties = false;
    if (m_Actor == nullptr)
        return;
    // Read, change, write back: only the position is replaced, and the orientation, which holds
    // the inertia tensor's rotation, survives.
    PhysicsKit::Pose pose = m_Actor->GetCMassLocalPose();
    pose.position = ToKit(center);
    m_Actor->SetCMassOffsetLocalPose(pose);
}
Vector3f Rigidbody::GetInertiaTensor() const { return m_Actor ? ToVector(m_Actor->GetMassSpaceInertiaTensor()) : Vector3f(1, 1, 1); }
void Rigidbody::SetInertiaTensor(const Vector3f& tensor)
{
    m_AutomaticMassProperties = false;
    // All three components must exceed the minimum; the negated test also turns away NaN.
    if (!(tensor.x > kMinimumInertia && tensor.y > kMinimumInertia && tensor.z > kMinimumInertia))
    {
        ErrorStringWithInstanceID("Inertia tensor must be larger then zero in all coordinates.", GetInstanceID());
        return;
    }
    if (m_Actor)
        m_Actor->SetMassSpaceInertiaTensor(ToKit(tensor));
}
Quaternionf Rigidbody::GetInertiaTensorRotation() const
{
    return m_Actor ? ToQuaternion(m_Actor->GetCMassLocalPose().orientation) : Quaternionf(0, 0, 0, 1);
}
void Rigidbody::SetInertiaTensorRotation(const Quaternionf& rotation)
{
    m_AutomaticMassProperties = false;
    if (m_Actor == nullptr)
        return;
    // The counterpart of SetCenterOfMass: the same pose is rewritten with its position kept.
    PhysicsKit::Pose pose = m_Actor->GetCMassLocalPose();
    pose.orientation = ToKit(rotation);
    m_Actor->SetCMassOffsetLocalPose(pose);
}
// A body without an actor answers true. The setting lives only on the actor, so setting it without
// one has no effect.
bool Rigidbody::GetDetectCollisions() const { return m_Actor == nullptr || !m_Actor->ReadActorFlag(PhysicsKit::kActorDisableCollision); }
void Rigidbody::SetDetectCollisions(bool detect)
{
    if (m_Actor == nullptr)
        return;
    if (detect)
        m_Actor->ClearActorFlag(PhysicsKit::kActorDisableCollision);
    else
        m_Actor->RaiseActorFlag(PhysicsKit::kActorDisableCollision);
}
bool Rigidbody::GetUseConeFriction() const { return m_Actor == nullptr || !m_Actor->ReadActorFlag(PhysicsKit::kActorForceConeFriction); }
void Rigidbody::SetUseConeFriction(bool use)
{
    if (m_Actor == nullptr)
        return;
    if (use)
        m_Actor->ClearActorFlag(PhysicsKit::kActorForceConeFriction);
    else
        m_Actor->RaiseActorFlag(PhysicsKit::kActorForceConeFriction);
}
float Rigidbody::GetMaxAngularVelocity() const { return m_Actor ? m_Actor->GetMaxAngularVelocity() : 0.0f; }
void Rigidbody::SetMaxAngularVelocity(float value) { if (m_Actor) m_Actor->SetMaxAngularVelocity(value); }
int Rigidbody::GetSolverIterationCount() const { return m_Actor ? m_Actor->GetSolverIterationCount() : 0; }
void Rigidbody::SetSolverIterationCount(int count) { if (m_Actor) m_Actor->SetSolverIterationCount(count); }
float Rigidbody::GetSleepVelocity() const { return m_Actor ? m_Actor->GetSleepLinearVelocity() : 0.0f; }
void Rigidbody::SetSleepVelocity(float value) { if (m_Actor) m_Actor->SetSleepLinearVelocity(value); }
float Rigidbody::GetSleepAngularVelocity() const { return m_Actor ? m_Actor->GetSleepAngularVelocity() : 0.0f; }
void Rigidbody::SetSleepAngularVelocity(float value) { if (m_Actor) m_Actor->SetSleepAngularVelocity(value); }
void Rigidbody::SetInterpolation(int interpolation)
{
    m_Interpolate = UInt8(interpolation);
    UpdateInterpolationNode();
}
// Reads the actor, not the transform; without an actor the answer is the origin, wherever the
// object stands.
Vector3f Rigidbody::GetPosition() const { return m_Actor ? ToVector(m_Actor->GetGlobalPose().position) : Vector3f(0, 0, 0); }
Quaternionf Rigidbody::GetRotation() const { return m_Actor ? ToQuaternion(m_Actor->GetGlobalPose().orientation) : Quaternionf(0, 0, 0, 1); }
void Rigidbody::SetPosition(const Vector3f& position)
{
    if (m_Actor == nullptr)
        return;
    if (m_IsKinematic)
    {
        // Both calls are needed for a kinematic body: the first places it now, the second replaces
        // any pending target that would pull it away again.
        m_Actor->SetGlobalPosition(ToKit(position));
        m_Actor->MoveGlobalPosition(ToKit(position));
        m_MovedByTransform = false;
        return;
    }
    // A jump must not be smoothed, so interpolation pauses until the next fixed step.
    if (m_InterpolationInfo != nullptr)
        m_InterpolationInfo->disabled = true;
    m_Actor->SetGlobalPosition(ToKit(position));
}
void Rigidbody::SetRotation(const Quaternionf& rotation)
{
    if (m_Actor == nullptr)
        return;
    if (m_IsKinematic)
    {
        m_Actor->SetGlobalOrientation(ToKit(rotation));
        m_Actor->MoveGlobalOrientation(ToKit(rotation));
        m_MovedByTransform = false;
        return;
    }
    if (m_InterpolationInfo != nullptr)
        m_InterpolationInfo->disabled = true;
    m_Actor->SetGlobalOrientation(ToKit(rotation));
}
// A kinematic body is only given a target to move to, unlike in SetPosition. A dynamic one is
// placed at once, but its interpolation stays enabled.
void Rigidbody::MovePosition(const Vector3f& position)
{
    if (m_Actor == nullptr)
        return;
    if (m_IsKinematic)
    {
        m_Actor->MoveGlobalPosition(ToKit(position));
        m_MovedByTransform = false;
    }
    else
        m_Actor->SetGlobalPosition(ToKit(position));
}
void Rigidbody::MoveRotation(const Quaternionf& rotation)
{
    if (m_Actor == nullptr)
        return;
    if (m_IsKinematic)
    {
        m_Actor->MoveGlobalOrientation(ToKit(rotation));
        m_MovedByTransform = false;
    }
    else
        m_Actor->SetGlobalOrientation(ToKit(rotation));
}
void Rigidbody::AddForce(const Vector3f& force, int mode)
{
    // Forces on kinematic bodies are dropped without a message.
    if (m_Actor == nullptr || m_IsKinematic)
        return;
    m_Actor->AddForce(ToKit(force), PhysicsKit::ForceMode(mode), true);
}
void Rigidbody::AddForceAtPosition(const Vector3f& force, const Vector3f& position, int mode)
{
    if (m_Actor == nullptr || m_IsKinematic)
        return;
    m_Actor->AddForceAtPos(ToKit(force), ToKit(position), PhysicsKit::ForceMode(mode), true);
}
// A body without an actor reports that it is awake.
bool Rigidbody::IsSleeping() const { return m_Actor != nullptr && m_Actor->IsSleeping(); }
void Rigidbody::WakeUp() { if (m_Actor) m_Actor->WakeUp(kWakeCounter); }
void Rigidbody::Sleep() { if (m_Actor) m_Actor->PutToSleep(); }
