#include "Runtime/Physics/Collider.h"

#include <cmath>
#include <limits>
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsUtility.h"
#include "Runtime/Physics/RaycastHit.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
    const char* kIllegalParameters =
        "This collider has some illegal parameters. Choose 'Reset' in the component popup menu to fix it.";
    const char* kCouldNotCreateActor =
        "Could not create actor. Maybe you are using too many colliders or rigidbodies in your scene?";
    const char* kInfinityOrNan = "Invalid parameter because it was infinity or nan.";

    void OnTransformChangedHandler(Object* receiver, int, MessageData& data)
    {
        static_cast<Collider*>(receiver)->TransformChanged(data.GetInt());
    }
    void OnLayersChangedHandler(Object* receiver, int, MessageData&)
    {
        static_cast<Collider*>(receiver)->LayersChanged();
    }
    void ForceRecreateHandler(Object* receiver, int, MessageData&)
    {
        static_cast<Collider*>(receiver)->ForceRecreate();
    }

    bool Finite(const Vector3f& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
    bool Finite(const Quaternionf& q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }

    Rigidbody* FirstRigidbody(GameObject& go)
    {
        return static_cast<Rigidbody*>(go.FindComponentDerivedFrom(ClassID_Rigidbody));
    }

    bool Acceptable(Rigidbody* body, const Rigidbody* ignore)
    {
        return body != nullptr && body != ignore && body->GetGameObjectPtr() != nullptr && body->GetGameObjectPtr()->IsActive();
    }
}

bool MakeRelativePose(const Vector3f& worldPosition, const Quaternionf& worldRotation, Transform& rigidbodyTransform,
                      PhysicsKit::Pose& out)
{
    Vector3f bodyPosition;
    Quaternionf bodyRotation;
    rigidbodyTransform.GetPositionAndRotation(bodyPosition, bodyRotation);
    const Vector3f position = InverseRotateVectorByQuat(bodyRotation, worldPosition - bodyPosition);
    const Quaternionf rotation = Inverse(bodyRotation) * worldRotation;
    if (!Finite(position) || !Finite(rotation))
    {
        ErrorString(kInfinityOrNan);
        return false;
    }
    out = ToKitPose(position, rotation);
    return true;
}

IMPLEMENT_CLASS(Collider)
IMPLEMENT_OBJECT_SERIALIZE(Collider)

void Collider::InitializeClass()
{
    RegisterMessageTable(ClassID_Collider, kOnTransformChanged, &OnTransformChangedHandler, kMessageParameterInt);
    RegisterMessageTable(ClassID_Collider, kOnLayersChanged, &OnLayersChangedHandler);
    RegisterMessageTable(ClassID_Collider, kForceRecreateCollider, &ForceRecreateHandler);
}

Collider::Collider(MemLabelId label) : Component(label), m_Shape(nullptr), m_IsTrigger(false), m_Enabled(true) {}

Collider::~Collider()
{
    Collider::Cleanup();
}

template<class TransferFunction>
void Collider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Material, "m_Material", 2048);
    transfer.Transfer(m_IsTrigger, "m_IsTrigger", 2048);
    transfer.Transfer(m_Enabled, "m_Enabled", 257);
    transfer.Align();
}

// The collider classes transfer this part first, from their own files.
template void Collider::Transfer(BinaryWriteTransfer&);
template void Collider::Transfer(BinaryReadTransfer&);
template void Collider::Transfer(PPtrRemapTransfer&);
template void Collider::Transfer(TypeTreeTransfer&);

Vector3f Collider::GetLossyScale() const
{
    Transform* t = QueryComponent<Transform>();
    return t != nullptr ? t->GetWorldScaleLossy() : Vector3f(1, 1, 1);
}

void Collider::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    GameObject* go = GetGameObjectPtr();
    if (go != nullptr && go->IsActive() && m_Enabled)
    {
        if (m_Shape != nullptr)
        {
            SetMaterial(m_Material);
            SetIsTrigger(m_IsTrigger);
        }
        CreateShapeIfNeeded();
    }
    else
        Cleanup();
}

void Collider::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    Cleanup();
}

void Collider::SetEnabled(bool enabled)
{
    if (enabled == m_Enabled)
        return;
    m_Enabled = enabled;
    Cleanup();
    CreateShapeIfNeeded();
}

void Collider::SetIsTrigger(bool trigger)
{
    m_IsTrigger = trigger;
    if (m_Shape == nullptr)
        return;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    const bool hitTriggers = manager != nullptr && manager->GetRaycastsHitTriggers();
    m_Shape->SetFlag(PhysicsKit::kTriggerEnable, trigger);
    m_Shape->SetFlag(PhysicsKit::kDisableRaycasting, trigger && !hitTriggers);
    UpdateRigidbodyMass();
}

void Collider::SetMaterial(PPtr<PhysicMaterial> material)
{
    m_Material = material;
    if (m_Shape != nullptr)
        m_Shape->SetMaterial(UInt16(GetMaterialIndex()));
}

int Collider::GetMaterialIndex() const
{
    // No physic material resolves in this system: every shape uses the scene's default.
    return 0;
}

Rigidbody* Collider::GetRigidbody() const
{
    if (m_Shape == nullptr)
        return nullptr;
    return reinterpret_cast<Rigidbody*>(m_Shape->GetActor().GetUserData());
}

Rigidbody* Collider::FindAttachedRigidbody(const Rigidbody* ignoreRigidbody) const
{
    GameObject* go = GetGameObjectPtr();
    if (go == nullptr)
        return nullptr;
    Rigidbody* own = FirstRigidbody(*go);
    if (Acceptable(own, ignoreRigidbody))
        return own;
    Transform* t = QueryComponent<Transform>();
    for (Transform* p = t != nullptr ? t->GetParent() : nullptr; p != nullptr; p = p->GetParent())
    {
        GameObject* pgo = p->GetGameObjectPtr();
        if (pgo == nullptr)
            continue;
        Rigidbody* body = FirstRigidbody(*pgo);
        if (Acceptable(body, ignoreRigidbody))
            return body;
    }
    return nullptr;
}

void Collider::CreateShape(PhysicsKit::ShapeDesc& desc, const Rigidbody* ignoreRigidbody)
{
    PhysicsKit::Scene* scene = GetDynamicsScene();
    if (scene == nullptr)
        return;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (m_IsTrigger)
    {
        desc.flags |= PhysicsKit::kTriggerEnable;
        if (manager == nullptr || !manager->GetRaycastsHitTriggers())
            desc.flags |= PhysicsKit::kDisableRaycasting;
    }
    Rigidbody* body = FindAttachedRigidbody(ignoreRigidbody);
    GameObject& go = GetGameObject();
    desc.userData = reinterpret_cast<uintptr_t>(this);
    desc.material = UInt16(GetMaterialIndex());
    desc.group = UInt16(go.GetLayer());
    if (!desc.IsValid())
    {
        ErrorStringWithInstanceID(kIllegalParameters, GetInstanceID());
        return;
    }
    if (body != nullptr)
    {
        if (body->GetCollisionDetectionMode() == 2)
            desc.flags |= PhysicsKit::kDynamicDynamicCCD;
        body->CreateActor(true);
        PhysicsKit::Actor* actor = body->GetActor();
        if (actor == nullptr)
        {
            ErrorString(kCouldNotCreateActor);
            return;
        }
        Transform* own = QueryComponent<Transform>();
        Transform* bodyTransform = body->QueryComponent<Transform>();
        PhysicsKit::Pose pose;
        if (own != nullptr && bodyTransform != nullptr && GetRelativePose(*own, *bodyTransform, pose))
        {
            desc.localPose = pose;
            m_Shape = actor->CreateShape(desc);
        }
        if (!m_IsTrigger)
            body->UpdateMassProperties();
        return;
    }
    PhysicsKit::ActorDesc actorDesc;
    actorDesc.shapes.push_back(desc);
    PhysicsKit::Actor* actor = scene->CreateActor(actorDesc);
    if (actor == nullptr)
    {
        ErrorString(kCouldNotCreateActor);
        return;
    }
    m_Shape = actor->GetShape(0);
    SetGlobalPoseFromTransform();
    SupportedMessagesChanged(go.GetSupportedMessages());
}

bool Collider::GetRelativePose(Transform& colliderTransform, Transform& rigidbodyTransform, PhysicsKit::Pose& out)
{
    if (&colliderTransform == &rigidbodyTransform)
    {
        out = PhysicsKit::IdentityPose();
        return true;
    }
    Vector3f position;
    Quaternionf rotation;
    colliderTransform.GetPositionAndRotation(position, rotation);
    return MakeRelativePose(position, rotation, rigidbodyTransform, out);
}

bool Collider::GetRelativePoseWithCenter(Transform& colliderTransform, Transform& rigidbodyTransform, const Vector3f& center,
                                         PhysicsKit::Pose& out)
{
    return MakeRelativePose(colliderTransform.TransformPoint(center), colliderTransform.GetRotation(), rigidbodyTransform, out);
}

void Collider::SetGlobalPoseFromTransform()
{
    Transform* t = QueryComponent<Transform>();
    if (m_Shape == nullptr || t == nullptr)
        return;
    Vector3f position;
    Quaternionf rotation;
    t->GetPositionAndRotation(position, rotation);
    m_Shape->GetActor().SetGlobalPose(ToKitPose(position, rotation));
}

void Collider::SetGlobalPoseWithCenter(const Vector3f& center)
{
    Transform* t = QueryComponent<Transform>();
    if (m_Shape == nullptr || t == nullptr)
        return;
    const Vector3f position = t->TransformPoint(center);
    const Quaternionf rotation = t->GetRotation();
    if (!Finite(position) || !Finite(rotation))
    {
        ErrorString(kInfinityOrNan);
        return;
    }
    m_Shape->GetActor().SetGlobalPose(ToKitPose(position, rotation));
}

void Collider::TransformChanged(int mask)
{
    if (m_Shape != nullptr && (mask & kParentingChanged) && GetRigidbody() != FindAttachedRigidbody(nullptr))
    {
        ReCreate();
        return;
    }
    TransformChangedShape(mask);
}

void Collider::TransformChangedShape(int mask)
{
    if (m_Shape == nullptr)
        return;
    Rigidbody* body = GetRigidbody();
    if (body != nullptr)
    {
        Transform* own = QueryComponent<Transform>();
        Transform* bodyTransform = body->QueryComponent<Transform>();
        PhysicsKit::Pose pose;
        if (own != nullptr && bodyTransform != nullptr && GetRelativePose(*own, *bodyTransform, pose))
            m_Shape->SetLocalPose(pose);
        if (body->GetGameObjectPtr() != GetGameObjectPtr() || (mask & kScaleChanged) || (UInt32(mask) & 0x80000000u))
            UpdateRigidbodyMass();
    }
    else
        SetGlobalPoseFromTransform();
    if (mask & kScaleChanged)
        ScaleChanged();
}

void Collider::SupportedMessagesChanged(UInt32 mask)
{
    if (m_Shape == nullptr || GetRigidbody() != nullptr)
        return;
    m_Shape->GetActor().SetGroup((mask & kHasCollisionStay) ? 2 : (mask & kHasCollisionEnterExit) ? 1 : 0);
}

AABB Collider::GetBounds()
{
    if (m_Shape == nullptr)
    {
        Transform* t = QueryComponent<Transform>();
        return AABB(t != nullptr ? t->GetPosition() : Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    }
    const float big = std::numeric_limits<float>::max();
    PhysicsKit::Vec3 mn{big, big, big}, mx{-big, -big, -big};
    m_Shape->GetWorldBounds(mn, mx);
    const Vector3f lo = ToVector(mn), hi = ToVector(mx);
    return AABB((lo + hi) * 0.5f, (hi - lo) * 0.5f);
}

bool Collider::Raycast(const Ray& ray, float distance, RaycastHit& hit)
{
    if (m_Shape == nullptr)
        return false;
    if (std::isinf(distance) && distance > 0)
        distance = std::numeric_limits<float>::max();
    PhysicsKit::RaycastHit kitHit;
    if (!m_Shape->Raycast(ToKit(ray.GetOrigin()), ToKit(ray.GetDirection()), distance, kitHit))
        return false;
    hit = ConvertKitRaycastHit(kitHit);
    return true;
}

void Collider::UpdateRigidbodyMass()
{
    if (Rigidbody* body = GetRigidbody())
        body->UpdateMassProperties();
}

PhysicsKit::Shape* Collider::CreateShapeIfNeeded()
{
    GameObject* go = GetGameObjectPtr();
    if (m_Shape == nullptr && go != nullptr && go->IsActive() && m_Enabled)
        Create(nullptr);
    return m_Shape;
}

void Collider::RecreateExcluding(const Rigidbody* ignoreRigidbody)
{
    GameObject* go = GetGameObjectPtr();
    if (go != nullptr && go->IsActive() && m_Enabled)
        Create(ignoreRigidbody);
}

void Collider::ForceRecreate()
{
    GameObject* go = GetGameObjectPtr();
    if (go != nullptr && go->IsActive() && m_Enabled)
        Create(nullptr);
}

void Collider::LayersChanged()
{
    if (m_Shape != nullptr)
        m_Shape->SetGroup(UInt16(GetGameObject().GetLayer()));
}

void Collider::Cleanup()
{
    if (m_Shape == nullptr)
        return;
    PhysicsKit::Shape* shape = m_Shape;
    m_Shape = nullptr;
    PhysicsKit::Actor& actor = shape->GetActor();
    if (actor.GetUserData() != 0)
        actor.ReleaseShape(*shape);
    else if (PhysicsKit::Scene* scene = GetDynamicsScene())
        scene->ReleaseActor(actor);
}

void Collider::ReleaseShapeFromActor()
{
    m_Shape = nullptr;
}

void Collider::ReCreate()
{
    if (m_Shape == nullptr)
        return;
    Cleanup();
    Create(nullptr);
}

void Collider::ResetAfterCreate()
{
    Super::ResetAfterCreate();
    FitToGameObjectBounds();
}

bool Collider::GetGameObjectBounds(AABB& out) const
{
    GameObject* go = GetGameObjectPtr();
    return go != nullptr && GetGameObjectLocalBounds(*go, out);
}
