#include "Runtime/Physics/CharacterController.h"

#include <algorithm>
#include <cmath>
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsUtility.h"
#include "Runtime/Animator/RootMotionData.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

namespace
{
    PhysicsKit::ControllerManager* gManager = nullptr;
    ControllerHitToScriptingFunction* gHitToScripting = nullptr;
    // The kit's action for a hit shape: none, so the kit never pushes what a controller meets.
    const int kNoAction = 0;

    // Shared by every controller: the hits of the kit move running now.
    class ControllerHitReport : public PhysicsKit::ControllerHitReport
    {
    public:
        int OnShapeHit(const PhysicsKit::ControllerShapeHit& hit) override
        {
            CharacterController* controller = reinterpret_cast<CharacterController*>(hit.controller->GetUserData());
            GameObject* go = controller != nullptr ? controller->GetGameObjectPtr() : nullptr;
            if (go == nullptr || !go->CanHandleMessage(kOnControllerColliderHit))
                return kNoAction;
            ControllerColliderHitRecord record;
            record.collider = reinterpret_cast<Collider*>(hit.shape->GetUserData());
            record.point = Vector3f(float(hit.worldPos.x), float(hit.worldPos.y), float(hit.worldPos.z));
            record.normal = ToVector(hit.worldNormal);
            record.moveDirection = ToVector(hit.dir);
            record.moveLength = hit.length;
            hits.push_back(record);
            return kNoAction;
        }
        int OnControllerHit(const PhysicsKit::ControllersHit&) override { return kNoAction; }

        std::vector<ControllerColliderHitRecord> hits;
    };
    ControllerHitReport gHitReport;

    void OnAnimatorMoveHandler(Object* receiver, int, MessageData& data)
    {
        if (RootMotionData* motion = reinterpret_cast<RootMotionData*>(data.data))
            static_cast<CharacterController*>(receiver)->ApplyRootMotion(*motion);
    }

    PhysicsKit::ExtendedVec3 ToExtended(const Vector3f& v) { return PhysicsKit::ExtendedVec3{v.x, v.y, v.z}; }
    Vector3f FromExtended(const PhysicsKit::ExtendedVec3& v) { return Vector3f(float(v.x), float(v.y), float(v.z)); }
}

void SetControllerHitToScriptingFunction(ControllerHitToScriptingFunction* function) { gHitToScripting = function; }

void ControllerManager::Create()
{
    if (gManager == nullptr)
        gManager = PhysicsKit::CreateControllerManager();
}

void ControllerManager::Destroy()
{
    PhysicsKit::ReleaseControllerManager(gManager);
    gManager = nullptr;
}

PhysicsKit::ControllerManager* ControllerManager::Get() { return gManager; }

IMPLEMENT_CLASS(CharacterController)
IMPLEMENT_OBJECT_SERIALIZE(CharacterController)

void CharacterController::InitializeClass()
{
    RegisterMessageTable(ClassID_CharacterController, kOnAnimatorMoveBuiltin, &OnAnimatorMoveHandler, kMessageParameterAnimatorMove);
}

CharacterController::CharacterController(MemLabelId label)
    : Collider(label), m_Controller(nullptr), m_MinMoveDistance(0), m_SkinWidth(0.08f), m_SlopeLimit(45), m_StepOffset(0.3f),
      m_Height(2), m_Radius(0.3f), m_Center(0, 0, 0), m_DetectCollisions(true), m_VerticalSpeed(0), m_Velocity(0, 0, 0),
      m_CollisionFlags(0)
{
}

CharacterController::~CharacterController()
{
    CharacterController::Cleanup();
}

// Only the component part precedes the controller's own fields: no material, trigger or
// enabled flag is stored.
template<class TransferFunction>
void CharacterController::Transfer(TransferFunction& transfer)
{
    Component::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Height, "m_Height", 2048);
    transfer.Transfer(m_Radius, "m_Radius", 2048);
    transfer.Transfer(m_SlopeLimit, "m_SlopeLimit", 2048);
    transfer.Transfer(m_StepOffset, "m_StepOffset", 2048);
    transfer.Transfer(m_SkinWidth, "m_SkinWidth", 2048);
    transfer.Transfer(m_MinMoveDistance, "m_MinMoveDistance");
    transfer.Transfer(m_Center, "m_Center");
}

void CharacterController::Reset()
{
    Super::Reset();
    m_MinMoveDistance = 0;
    m_SkinWidth = 0.08f;
    m_SlopeLimit = 45;
    m_StepOffset = 0.3f;
    m_Height = 2;
    m_Radius = 0.3f;
    m_Center = Vector3f(0, 0, 0);
}

void CharacterController::GetScaledDimensions(float& radius, float& height) const
{
    const Vector3f s = GetLossyScale();
    const float q = std::max(std::fabs(s.x), std::fabs(s.z)) * m_Radius;
    radius = std::max(1e-5f, q);
    height = std::max(1e-5f, std::max(1e-5f, std::fabs(m_Height * s.y)) - 2.0f * q);
}

float CharacterController::GetKitSlopeLimit() const
{
    return std::max(0.0f, std::cos(m_SlopeLimit / 360.0f * 2.0f * 3.14159265358979f));
}

Vector3f CharacterController::GetWorldCenter() const
{
    Transform* t = QueryComponent<Transform>();
    return t != nullptr ? t->TransformPoint(m_Center) : m_Center;
}

void CharacterController::Create(const Rigidbody*)
{
    PhysicsKit::CapsuleControllerDesc desc;
    desc.upDirection = 1;
    desc.slopeLimit = GetKitSlopeLimit();
    desc.skinWidth = m_SkinWidth;
    desc.stepOffset = m_StepOffset;
    desc.callback = &gHitReport;
    desc.interactionMode = 2;
    desc.userData = reinterpret_cast<uintptr_t>(this);
    GetScaledDimensions(desc.radius, desc.height);
    desc.climbingMode = 1;
    desc.position = ToExtended(GetWorldCenter());
    if (m_Controller != nullptr)
        Cleanup();
    PhysicsKit::Scene* scene = GetDynamicsScene();
    if (gManager == nullptr || scene == nullptr)
        return;
    // A refused description leaves the controller without kit controller and shape.
    m_Controller = gManager->CreateController(*scene, desc);
    if (m_Controller == nullptr)
        return;
    m_Shape = m_Controller->GetActor()->GetShape(0);
    m_Shape->SetUserData(reinterpret_cast<uintptr_t>(this));
    m_Shape->SetGroup(UInt16(GetGameObject().GetLayer()));
    m_Controller->SetCollision(m_DetectCollisions);
}

void CharacterController::Cleanup()
{
    if (m_Controller != nullptr && gManager != nullptr)
        gManager->ReleaseController(*m_Controller);
    m_Controller = nullptr;
    m_Shape = nullptr;
}

void CharacterController::ApplyScaledDimensions()
{
    if (m_Controller == nullptr)
        return;
    float radius, height;
    GetScaledDimensions(radius, height);
    m_Controller->SetRadius(radius);
    m_Controller->SetHeight(height);
}

void CharacterController::ScaleChanged()
{
    ApplyScaledDimensions();
}

void CharacterController::SetRadius(float radius)
{
    m_Radius = radius;
    ApplyScaledDimensions();
}

void CharacterController::SetHeight(float height)
{
    m_Height = height;
    ApplyScaledDimensions();
}

void CharacterController::FitToGameObjectBounds()
{
    AABB bounds;
    if (GetGameObjectBounds(bounds))
    {
        const Vector3f c = bounds.GetCenter(), e = bounds.GetExtent();
        SetRadius(std::max(c.x + e.x, c.z + e.z));
        SetHeight(2.0f * (c.y + e.y));
    }
    else
    {
        SetRadius(0.5f);
        SetHeight(2.0f);
    }
}

void CharacterController::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    GameObject* go = GetGameObjectPtr();
    if (go != nullptr && go->IsActive())
        Create(nullptr);
    Super::AwakeAfterLoad(mode);
}

void CharacterController::TransformChanged(int mask)
{
    if (m_Shape != nullptr && (mask & kParentingChanged) && GetRigidbody() != FindAttachedRigidbody(nullptr))
    {
        ReCreate();
        return;
    }
    if (m_Controller == nullptr)
        return;
    if (mask & kScaleChanged)
        ApplyScaledDimensions();
    if (mask & kPositionChanged)
    {
        m_Controller->SetPosition(ToExtended(GetWorldCenter()));
        m_VerticalSpeed = 0;
    }
}

AABB CharacterController::GetBounds()
{
    if (m_Shape == nullptr)
        return Super::GetBounds();
    float radius, height;
    GetScaledDimensions(radius, height);
    const Vector3f c = GetWorldCenter();
    return AABB(c, Vector3f(radius, 0.5f * height + radius, radius));
}

int CharacterController::Move(const Vector3f& motion)
{
    if (m_Controller == nullptr)
        return 0;
    const Vector3f p0 = FromExtended(m_Controller->GetPosition());
    m_Controller->ReportSceneChanged();
    PhysicsManager* manager = GetPhysicsManagerPtr();
    const UInt32 layer = GetGameObject().GetLayer();
    const UInt32 groups = manager != nullptr ? manager->GetLayerCollisionMatrix()[layer & 31] : 0xFFFFFFFFu;
    const UInt32 flags = m_Controller->Move(ToKit(motion), groups, m_MinMoveDistance, 1.0f);

    const bool wasForbidden = IsImmediateDestroyForbidden();
    SetImmediateDestroyForbidden(true);
    // Moves made from inside the callbacks record into a fresh list.
    std::vector<ControllerColliderHitRecord> hits;
    hits.swap(gHitReport.hits);
    const int instanceID = GetInstanceID();
    for (const ControllerColliderHitRecord& hit : hits)
    {
        MessageData data;
        data.type = kMessageParameterControllerHit;
        data.data = reinterpret_cast<intptr_t>(&hit);
        data.scriptParameter = gHitToScripting != nullptr ? gHitToScripting(*this, hit) : 0;
        GetGameObject().SendEngineMessage(kOnControllerColliderHit, data);
        // A script disabled the controller or deactivated its object: the move ends here.
        if (Object::FindLoadedObject(instanceID) != this || m_Controller == nullptr)
        {
            SetImmediateDestroyForbidden(wasForbidden);
            return int(flags);
        }
    }
    SetImmediateDestroyForbidden(wasForbidden);

    m_CollisionFlags = flags;
    if ((flags & PhysicsKit::kControllerCollisionDown) && m_VerticalSpeed < 0)
        m_VerticalSpeed = 0;
    const Vector3f p1 = FromExtended(m_Controller->GetFilteredPosition());
    TimeManager* time = static_cast<TimeManager*>(GetManagerFromTable(ManagerContext::kTimeManager));
    const float inverseDelta = time != nullptr ? time->GetActiveTime().inverseDeltaTime : 0.0f;
    m_Velocity = (p1 - p0) * inverseDelta;

    if (Transform* t = QueryComponent<Transform>())
    {
        // The controller does not hear its own move.
        MessageTable* table = GetMessageTablePtr();
        const bool heard = table != nullptr && table->HasMessageCallback(ClassID_CharacterController, kOnTransformChanged);
        if (table != nullptr)
            table->SetMessageCallbackEnabled(ClassID_CharacterController, kOnTransformChanged.messageID, false);
        t->SetPositionWithLocalOffset(p1, m_Center);
        if (table != nullptr)
            table->SetMessageCallbackEnabled(ClassID_CharacterController, kOnTransformChanged.messageID, heard);
    }
    return int(flags);
}

bool CharacterController::ApplyRootMotion(RootMotionData& motion)
{
    if (!m_Enabled)
        return false;
    TimeManager* time = static_cast<TimeManager*>(GetManagerFromTable(ManagerContext::kTimeManager));
    const float dt = time != nullptr ? time->GetActiveTime().deltaTime : 0.0f;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    const float gravity = manager != nullptr ? manager->GetGravity().y : 0.0f;
    m_VerticalSpeed += gravity * dt;
    Vector3f d = motion.deltaPosition;
    const float w = std::max(0.0f, std::min(1.0f, motion.gravityWeight));
    d.y = w * (m_VerticalSpeed * dt) + (1.0f - w) * d.y;
    Move(d);
    if (Transform* t = QueryComponent<Transform>())
        t->SetRotationSafe(motion.targetRotation);
    motion.didApply = 1;
    return true;
}
