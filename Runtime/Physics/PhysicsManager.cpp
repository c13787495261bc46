/*
 * Runs the physics kit for the engine: it holds the SDK and two scenes, steps the dynamics scene
 * and copies the resulting poses onto transforms. InitializeClass has to create the globals before
 * a manager can install its reports or push settings. In a fixed step the report objects queue
 * trigger and contact records, bodies are written back parents first, and ProcessRecordedReports
 * runs last; Interpolate then places interpolated bodies between steps. Several settings live both
 * in the manager's fields and in the kit. The SDK, scenes and report objects are file globals,
 * while the record queues belong to a manager.
 */
#include "Runtime/Physics/PhysicsManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/FlareManager.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysXRaycast.h"
#include "Runtime/Physics/PhysicsUtility.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Serialize/TransferNameConversions.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
    // A row of the collision matrix is one 32-bit word with a bit per layer, so this count is tied
    // to the row's width as well as to the number of rows.
    const int kLayerCount = 32;
    const int kMaxSolverIterations = 100;
    const float kDefaultMinPenetration = 0.01f;
    // Report masks of the kit actor groups 0, 1 and 2: nothing, start and end of touch, and
    // those with touching.
    const UInt32 kActorGroupReportMasks[3] = {0, 6, 14};
    const int kCollisionGroupNotSelfColliding = 3;

    // The lens flares' visibility ray, cast into the physics manager's scene while it exists.
    class FlareRay : public IFlareRaycast
    {
    public:
        bool RaycastAny(const Ray& ray, float distance, int layerMask) override
        {
            // The manager is looked up at each cast, so this static object holds no pointer that
            // could go stale when a manager is destroyed.
            PhysicsManager* physics = GetPhysicsManagerPtr();
            return physics != nullptr && physics->RaycastAny(ray, distance, layerMask);
        }
    } gFlareRay;

    // The kit's errors, logged with the kit's file and line; code 206 is noise.
    class ErrorStream : public PhysicsKit::OutputStream
    {
    public:
        void ReportError(int code, const char* message, const char* file, int line) override
        {
            if (code == 206)
                return;
            ReportMessage(message, 0, file, line, kReportError, 0);
        }
        void ReportAssertViolation(const char* message, const char* file, int line) override
        {
            ReportMessage(message, 0, file, line, kReportAssert, 0);
        }
        void Print(const char* message) override { ReportMessage(message, 0, __FILE__, __LINE__, kReportLog, 0); }
    };

    ErrorStream gErrorStream;
    PhysicsKit::Sdk* gSdk = nullptr;
    PhysicsKit::Scene* gDynamicsScene = nullptr;
    PhysicsKit::Scene* gSecondaryScene = nullptr;

    Collider* ColliderOf(PhysicsKit::Shape* shape)
    {
        // User data is untyped in the kit. The cast is right only if a shape's user data is its
        // Collider; null user data comes out as a null collider.
        return shape != nullptr ? reinterpret_cast<Collider*>(shape->GetUserData()) : nullptr;
    }
    Rigidbody* RigidbodyOf(PhysicsKit::Actor* actor)
    {
        return actor != nullptr ? reinterpret_cast<Rigidbody*>(actor->GetUserData()) : nullptr;
    }

    class TriggerMessage : public PhysicsKit::TriggerReport
    {
    public:
        explicit TriggerMessage(std::vector<TriggerPairRecord>& queue) : m_Queue(queue) {}
        void OnTrigger(PhysicsKit::Shape& trigger, PhysicsKit::Shape& other, uint32_t status) override
        {
            // The pair is only recorded, as plain pointers. Handling waits for
            // ProcessRecordedReports, which runs after the results have been fetched and the
            // bodies written back.
            m_Queue.push_back(TriggerPairRecord{status, ColliderOf(&trigger), ColliderOf(&other)});
        }

    private:
        std::vector<TriggerPairRecord>& m_Queue;
    };

    class ContactMessage : public PhysicsKit::ContactReport
    {
    public:
        explicit ContactMessage(std::vector<ContactPairRecord>& queue) : m_Queue(queue) {}
        void OnContactNotify(const PhysicsKit::ContactPair& pair, uint32_t events) override
        {
            // Filled in place: one allocation per pair, for its points.
            m_Queue.emplace_back();
            ContactPairRecord& record = m_Queue.back();
            record.events = events;
            record.side = 0;
            record.rigidbody0 = RigidbodyOf(pair.actors[0]);
            record.rigidbody1 = RigidbodyOf(pair.actors[1]);
            // The pair's collider is the first shape of each actor, or null for an actor without
            // shapes. On a compound body that need not be the shape that touched; the point
            // records below carry the exact ones.
            record.collider0 = pair.actors[0]->GetShapeCount() > 0 ? ColliderOf(pair.actors[0]->GetShape(0)) : nullptr;
            record.collider1 = pair.actors[1]->GetShapeCount() > 0 ? ColliderOf(pair.actors[1]->GetShape(0)) : nullptr;
            record.normalForce = ToVector(pair.sumNormalForce);
            record.frictionForce = ToVector(pair.sumFrictionForce);
            const Vector3f v0 = pair.actors[0]->IsDynamic() ? ToVector(pair.actors[0]->GetLinearVelocity()) : Vector3f(0, 0, 0);
            const Vector3f v1 = pair.actors[1]->IsDynamic() ? ToVector(pair.actors[1]->GetLinearVelocity()) : Vector3f(0, 0, 0);
            // Velocity of actor 0 as seen from actor 1, with a non-dynamic actor counted as at
            // rest: 5 along x against a wall gives 5, and against a body moving at 3 the same way
            // gives 2.
            record.relativeVelocity = v0 - v1;
            record.points.reserve(pair.points.size());
            for (const PhysicsKit::ContactPoint& p : pair.points)
                record.points.push_back(
                    ContactPointRecord{ColliderOf(p.shapes[0]), ColliderOf(p.shapes[1]), ToVector(p.point), ToVector(p.normal)});
        }

    private:
        std::vector<ContactPairRecord>& m_Queue;
    };

    TriggerMessage* gTriggerMessage = nullptr;
    ContactMessage* gContactMessage = nullptr;

    // Whether any class's table can take the message: when none can, no game object can
    // handle it and the per-object test is skipped. The tables are fixed once built.
    bool AnyClassCanHandle(const MessageTable* table, const EngineMessage& message)
    {
        if (table == nullptr)
            return false;
        const int id = message.messageID;
        if (id < 0 || id >= table->GetMessageCount())
            return false;
        // A class's generic handler counts only for messages that are also sent to scripts.
        const bool toScripts = (table->GetMessage(id).options & kSendToScripts) != 0;
        for (int classID = 0; classID < table->GetClassCount(); ++classID)
        {
            const ClassMessageTables& tables = table->GetClassTables(classID);
            // Handler tables can be shorter than the message count, so the id is checked against
            // each one before indexing.
            if (id < int(tables.handlers.size()) && tables.handlers[id] != nullptr)
                return true;
            // canHandle is tested for presence, not called. A true result therefore means that
            // some class might take the message, and the per-object test still has to follow.
            if (toScripts && tables.genericHandler != nullptr && tables.canHandle != nullptr)
                return true;
        }
        return false;
    }

    // Bumped whenever a body joins or leaves a depth bucket, by any manager.
    UInt32 gDepthBucketsVersion = 1;

    // The write-back reads a chain of records per body (the body, its actor, the kit's body,
    // the game object, its component list, the transform), all scattered on the heap. Each
    // turn asks for one link of the chain of each of the bodies ahead, the nearer the body the
    // further down its chain, so that every link a turn reads was asked for some turns before.
    // Hints only: nothing is changed, and only listed bodies are read.
    // With the bodies' transforms known, those are asked for and the game objects not read.
    void PrefetchWriteBack(Rigidbody* const* bodies, Transform* const* transforms, size_t index, size_t count)
    {
        // The offsets 8, 6, 4 and 2 are the stages. Take body 8: its record is requested at index
        // 0, its actor at index 2, the actor's state at index 4, its transform at index 6, and it
        // is written at index 8. Each stage reads what the one two turns earlier requested.
        if (index + 8 < count)
        {
            const char* body = reinterpret_cast<const char*>(bodies[index + 8]);
            __builtin_prefetch(body);
            __builtin_prefetch(body + 64);
        }
        if (index + 6 < count)
        {
            const Rigidbody* body = bodies[index + 6];
            if (const PhysicsKit::Actor* actor = body->GetActor())
                PhysicsKit::PrefetchActorRecord(*actor);
            if (transforms == nullptr)
                if (const GameObject* go = body->GetGameObjectPtr())
                    __builtin_prefetch(&go->GetComponentContainer());
        }
        if (index + 4 < count)
        {
            const Rigidbody* body = bodies[index + 4];
            if (const PhysicsKit::Actor* actor = body->GetActor())
                PhysicsKit::PrefetchActorState(*actor);
            if (transforms == nullptr)
                if (const GameObject* go = body->GetGameObjectPtr())
                    if (go->GetComponentCount() > 0)
                        __builtin_prefetch(go->GetComponentContainer().data());
        }
        if (index + 2 < count && transforms != nullptr)
        {
            // Entries can be null, for instance for a body that was asleep at the last write-back
            // and so has no transform on record.
            if (const char* transform = reinterpret_cast<const char*>(transforms[index + 2]))
            {
                __builtin_prefetch(transform);
                __builtin_prefetch(transform + 64);
            }
        }
        else if (index + 2 < count)
        {
            if (const GameObject* go = bodies[index + 2]->GetGameObjectPtr())
                if (go->GetComponentCount() > 0)
                {
                    const GameObject::ComponentPair& first = go->GetComponentContainer().data()[0];
                    // The first component is taken to be the transform. A reference still held as
                    // an instance id is not an address, so it is left out.
                    if (!first.second.IsInstanceID())
                    {
                        const char* transform = reinterpret_cast<const char*>(first.second.GetWord());
                        __builtin_prefetch(transform);
                        __builtin_prefetch(transform + 64);
                    }
                }
        }
    }

    void SendVelocityChange(GameObject& go, PhysicsKit::Actor& actor)
    {
        // Asked first, so that the velocity is not fetched from the kit for objects without a
        // receiver.
        if (!go.CanHandleMessage(kOnDidVelocityChange))
            return;
        Vector3f velocity = ToVector(actor.GetLinearVelocity());
        MessageData data;
        data.type = kMessageParameterVelocityChange;
        // The message carries the address of a local variable, so a receiver must copy the
        // velocity and not keep the pointer.
        data.data = reinterpret_cast<intptr_t>(&velocity);
        go.SendEngineMessage(kOnDidVelocityChange, data);
    }

    void CreateScenes()
    {
        // RecreateSceneChecked comes through here as well. It releases only the dynamics scene, so
        // an existing secondary scene is kept.
        if (gSecondaryScene == nullptr)
            gSecondaryScene = gSdk->CreateScene();
        gDynamicsScene = gSdk->CreateScene();
        gDynamicsScene->SetGravity(PhysicsKit::Vec3{0, -9.81f, 0});
        gDynamicsScene->SetOutputStream(&gErrorStream);
        // A pair reports whatever either group asks for: groups 0 and 1 give 0 | 6 = 6, groups 1
        // and 2 give 6 | 14 = 14, and group 0 with itself gives 0. Both orders of a pair are set.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                gDynamicsScene->SetActorGroupPairFlags(i, j, kActorGroupReportMasks[i] | kActorGroupReportMasks[j]);
        gDynamicsScene->SetGroupCollisionFlag(kCollisionGroupNotSelfColliding, kCollisionGroupNotSelfColliding, false);
        PhysicsKit::MaterialDesc material;
        material.dynamicFriction = 0;
        material.staticFriction = 0;
        material.restitution = 0;
        // Material 0 starts without friction here and is replaced by ApplyDefaultMaterial. The
        // second material below reuses the same zero values and differs in its flags.
        gDynamicsScene->SetMaterial(0, material);
        material.flags = 16;
        gDynamicsScene->CreateMaterial(material);
    }
}

PhysicsKit::Sdk* GetPhysicsSDK() { return gSdk; }
PhysicsKit::Scene* GetDynamicsScene() { return gDynamicsScene; }
PhysicsKit::Scene* GetSecondaryScene() { return gSecondaryScene; }

PhysicsManager* GetPhysicsManagerPtr()
{
    return static_cast<PhysicsManager*>(GetManagerFromTable(ManagerContext::kPhysicsManager));
}

PhysicsManager& GetPhysicsManager()
{
    // There is no null test, so this form is for callers that know a manager exists; others use
    // GetPhysicsManagerPtr.
    return *GetPhysicsManagerPtr();
}

IMPLEMENT_CLASS(PhysicsManager)
IMPLEMENT_OBJECT_SERIALIZE(PhysicsManager)

void PhysicsManager::InitializeClass()
{
    // Data stored under the misspelt name is still read into the field. This stands before the
    // early return, so it is registered even if the SDK already exists or cannot be created.
    RegisterFieldRename("PhysicsManager", "m_BounceTreshold", "m_BounceThreshold");
    if (gSdk != nullptr)
        return;
    gSdk = PhysicsKit::CreateSdk(PhysicsKit::kKitVersion, &gErrorStream);
    // Failure leaves gSdk null, a state the rest of the manager tests for: settings then live in
    // its own fields and the step methods return at once.
    if (gSdk == nullptr)
    {
        ErrorString("Couldn't load physics");
        return;
    }
    // A cooking failure is logged but does not stop start-up, and the scenes are still created.
    if (!PhysicsKit::InitCooking(&gErrorStream))
        ErrorString("Couldn't load physics ");
    gSdk->SetParameter(98, 0.0f);
    CreateScenes();
    ControllerManager::Create();
    PhysXRaycast::Create();
}

void PhysicsManager::CleanupClass()
{
    if (gSdk == nullptr)
        return;
    PhysXRaycast::Destroy();
    // Controllers' actors live in the dynamics scene: they go first.
    ControllerManager::Destroy();
    if (gDynamicsScene != nullptr)
    {
        // The scene must let go of the report objects before they are deleted further down.
        gDynamicsScene->SetTriggerReport(nullptr);
        gDynamicsScene->SetContactReport(nullptr);
        gSdk->ReleaseScene(*gDynamicsScene);
    }
    if (gSecondaryScene != nullptr)
        gSdk->ReleaseScene(*gSecondaryScene);
    // Both may already be null if the manager's destructor removed its reports, and deleting null
    // does nothing.
    delete gTriggerMessage;
    delete gContactMessage;
    gTriggerMessage = nullptr;
    gContactMessage = nullptr;
    gDynamicsScene = nullptr;
    gSecondaryScene = nullptr;
    PhysicsKit::CloseCooking();
    // The SDK goes last, because the scenes released above belong to it and were released through
    // it.
    PhysicsKit::ReleaseSdk(gSdk);
    gSdk = nullptr;
}

PhysicsManager::PhysicsManager(MemLabelId label)
    : GlobalGameManager(label), m_Gravity(0, -9.81f, 0), m_SolverIterationCount(6), m_RaycastsHitTriggers(true),
      m_LayerCollisionMatrix(kLayerCount, 0xFFFFFFFFu), m_BounceThreshold(2.0f), m_SleepVelocity(0.15f),
      m_SleepAngularVelocity(0.14f), m_MaxAngularVelocity(7.0f), m_MinPenetrationForPenalty(kDefaultMinPenetration),
      m_DisableTransformMessage(false), m_WriteBackVersion(0), m_WriteBackTransformsStamp(0), m_SmoothedClothTime(0),
      m_ReportsInstalled(false)
{
    // The list is taken once, at construction, so collider classes have to be registered before a
    // manager is created; a later one would not be silenced.
    Object::CollectDerivedClassIDs(ClassID_Collider, m_ColliderClassIDs, false);
    m_WriteBackSilence.classIDs = m_ColliderClassIDs;
    m_InterpolationSilence.classIDs = m_ColliderClassIDs;
    // Interpolation silences Rigidbody too. An interpolated pose is for display, and a body that
    // heard of it could take it for a real move.
    m_InterpolationSilence.classIDs.push_back(ClassID_Rigidbody);
    if (gSdk != nullptr)
    {
        gSdk->SetParameter(PhysicsKit::kParamSkinWidth, kDefaultMinPenetration);
        gSdk->SetParameter(8, 1.0f);
        gSdk->SetParameter(73, 0.01f);
        ApplyDefaultMaterial();
        InstallReports();
    }
    // The first manager takes the interface and a second one leaves it alone. The destructor
    // mirrors this by clearing the interface only if it points to itself.
    if (GetPhysicsManagerInterface() == nullptr)
        SetPhysicsManagerInterface(this);
    if (GetFlareRaycastInterface() == nullptr)
        SetFlareRaycastInterface(&gFlareRay);
}

PhysicsManager::~PhysicsManager()
{
    if (GetPhysicsManagerInterface() == this)
        SetPhysicsManagerInterface(nullptr);
    if (GetFlareRaycastInterface() == &gFlareRay)
        SetFlareRaycastInterface(nullptr);
    // The report objects hold references to this manager's record vectors, so they must be gone
    // before those vectors are destroyed.
    if (m_ReportsInstalled)
        RemoveReports();
    for (IntrusiveList<Rigidbody>& bucket : m_DepthBuckets)
        bucket.clear();
    m_InterpolatedBodies.clear();
}

void PhysicsManager::InstallReports()
{
    if (gDynamicsScene == nullptr)
        return;
    // Report objects from an earlier call are replaced, not leaked. The scene gets the new
    // pointers before this method returns, and no step runs in between.
    delete gTriggerMessage;
    delete gContactMessage;
    gTriggerMessage = new TriggerMessage(m_TriggerRecords);
    gContactMessage = new ContactMessage(m_ContactRecords);
    gDynamicsScene->SetTriggerReport(gTriggerMessage);
    gDynamicsScene->SetContactReport(gContactMessage);
    m_ReportsInstalled = true;
}

void PhysicsManager::RemoveReports()
{
    if (gDynamicsScene != nullptr)
    {
        gDynamicsScene->SetTriggerReport(nullptr);
        gDynamicsScene->SetContactReport(nullptr);
    }
    delete gTriggerMessage;
    delete gContactMessage;
    gTriggerMessage = nullptr;
    gContactMessage = nullptr;
    m_ReportsInstalled = false;
}

template<class TransferFunction>
void PhysicsManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Gravity, "m_Gravity", 0x800);
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial", 0x800);

    // Fields 3 to 7 live in the kit; without it the manager's own copies are written.
    float bounce = m_BounceThreshold, sleepVelocity = m_SleepVelocity, sleepAngular = m_SleepAngularVelocity,
          maxAngular = m_MaxAngularVelocity, minPenetration = m_MinPenetrationForPenalty;
    if constexpr (!TransferFunction::IsReading())
    {
        // On writing, the getters supply the kit's current values, so a change made directly in
        // the kit is stored too.
        if (gSdk != nullptr)
        {
            bounce = GetBounceThreshold();
            sleepVelocity = GetSleepVelocity();
            sleepAngular = GetSleepAngularVelocity();
            maxAngular = GetMaxAngularVelocity();
            minPenetration = GetMinPenetrationForPenalty();
        }
    }
    transfer.Transfer(bounce, "m_BounceThreshold");
    transfer.Transfer(sleepVelocity, "m_SleepVelocity");
    transfer.Transfer(sleepAngular, "m_SleepAngularVelocity");
    transfer.Transfer(maxAngular, "m_MaxAngularVelocity");
    transfer.Transfer(minPenetration, "m_MinPenetrationForPenalty");
    transfer.TransferWithTypeString(m_SolverIterationCount, "m_SolverIterationCount", "int");
    transfer.Transfer(m_RaycastsHitTriggers, "m_RaycastsHitTriggers");
    transfer.Align();
    transfer.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix", 1);
    if constexpr (TransferFunction::IsReading())
    {
        // The setters are used so that a loaded value reaches both the manager's field and, if it
        // is running, the kit.
        SetBounceThreshold(bounce);
        SetSleepVelocity(sleepVelocity);
        SetSleepAngularVelocity(sleepAngular);
        SetMaxAngularVelocity(maxAngular);
        SetMinPenetrationForPenalty(minPenetration);
        if (gSdk != nullptr)
        {
            // Stored data can hold any number, so it is limited as in the setter: 0 becomes 1 and
            // 250 becomes 100.
            m_SolverIterationCount = std::max(1, std::min(kMaxSolverIterations, m_SolverIterationCount));
        }
    }
}

float PhysicsManager::GetBounceThreshold() const
{
    // The kit holds this threshold with the opposite sign: a setting of 2 is stored as -2 and
    // negated again here. The getter and setter must change together.
    return gSdk != nullptr ? -gSdk->GetParameter(PhysicsKit::kParamBounceThreshold) : m_BounceThreshold;
}
void PhysicsManager::SetBounceThreshold(float value)
{
    m_BounceThreshold = value;
    if (gSdk != nullptr)
        gSdk->SetParameter(PhysicsKit::kParamBounceThreshold, -value);
}
float PhysicsManager::GetSleepVelocity() const
{
    // The kit holds the square of the speed: 0.15 is stored as 0.0225 and the root gives 0.15
    // back. The sign is lost on the way, so -0.15 also reads as 0.15.
    return gSdk != nullptr ? std::sqrt(gSdk->GetParameter(PhysicsKit::kParamDefaultSleepLinVelSquared)) : m_SleepVelocity;
}
void PhysicsManager::SetSleepVelocity(float value)
{
    m_SleepVelocity = value;
    if (gSdk != nullptr)
        gSdk->SetParameter(PhysicsKit::kParamDefaultSleepLinVelSquared, value * value);
}
float PhysicsManager::GetSleepAngularVelocity() const
{
    // Squared in the kit like the linear sleep velocity, hence the root: 0.14 is held as 0.0196.
    return gSdk != nullptr ? std::sqrt(gSdk->GetParameter(PhysicsKit::kParamDefaultSleepAngVelSquared)) : m_SleepAngularVelocity;
}
void PhysicsManager::SetSleepAngularVelocity(float value)
{
    m_SleepAngularVelocity = value;
    if (gSdk != nullptr)
        gSdk->SetParameter(PhysicsKit::kParamDefaultSleepAngVelSquared, value * value);
}
float PhysicsManager::GetMaxAngularVelocity() const
{
    return gSdk != nullptr ? gSdk->GetParameter(PhysicsKit::kParamMaxAngularVelocity) : m_MaxAngularVelocity;
}
void PhysicsManager::SetMaxAngularVelocity(float value)
{
    m_MaxAngularVelocity = value;
    if (gSdk != nullptr)
        gSdk->SetParameter(PhysicsKit::kParamMaxAngularVelocity, value);
}
float PhysicsManager::GetMinPenetrationForPenalty() const
{
    return gSdk != nullptr ? gSdk->GetParameter(PhysicsKit::kParamSkinWidth) : m_MinPenetrationForPenalty;
}
void PhysicsManager::SetMinPenetrationForPenalty(float value)
{
    m_MinPenetrationForPenalty = value;
    if (gSdk != nullptr)
        gSdk->SetParameter(PhysicsKit::kParamSkinWidth, value);
}

void PhysicsManager::SetSolverIterationCount(int count)
{
    m_SolverIterationCount = std::max(1, std::min(kMaxSolverIterations, count));
}

void PhysicsManager::SetGravity(const Vector3f& gravity)
{
    m_Gravity = gravity;
    // The field is set even without a scene; ApplySettings hands it over once there is one.
    if (gDynamicsScene != nullptr)
        gDynamicsScene->SetGravity(ToKit(gravity));
}

bool PhysicsManager::GetIgnoreCollision(int layer1, int layer2) const
{
    // A layer out of range counts as not ignored and raises no error, unlike in IgnoreCollision.
    // The test also keeps the row index and the shift below within bounds.
    if (layer1 < 0 || layer1 >= kLayerCount || layer2 < 0 || layer2 >= kLayerCount)
        return false;
    // The lower layer picks the row and the higher one the bit, the same half that ApplySettings
    // sends to the kit. Layers 9 and 4 are looked up as bit 9 of row 4, in either order.
    const int lo = std::min(layer1, layer2), hi = std::max(layer1, layer2);
    return ((m_LayerCollisionMatrix[lo] >> hi) & 1u) == 0;
}

void PhysicsManager::IgnoreCollision(int layer1, int layer2, bool ignore)
{
    if (layer1 < 0 || layer1 >= kLayerCount || layer2 < 0 || layer2 >= kLayerCount)
    {
        ErrorString("Layer numbers must be between 0 and 31");
        return;
    }
    // Both halves are written to keep the matrix symmetric: ignoring 4 and 9 clears bit 9 of row 4
    // and bit 4 of row 9. For a layer with itself the same bit is written twice, which does no
    // harm.
    for (int k = 0; k < 2; ++k)
    {
        const int row = k == 0 ? layer1 : layer2, bit = k == 0 ? layer2 : layer1;
        if (ignore)
            m_LayerCollisionMatrix[row] &= ~(1u << bit);
        else
            m_LayerCollisionMatrix[row] |= 1u << bit;
    }
    // A set bit means that the layers collide, so the flag is the opposite of ignore.
    if (gDynamicsScene != nullptr)
        gDynamicsScene->SetGroupCollisionFlag(layer1, layer2, !ignore);
}

void PhysicsManager::Reset()
{
    Super::Reset();
    if (gSdk == nullptr)
        return;
    m_Gravity = Vector3f(0, -9.81f, 0);
    m_LayerCollisionMatrix.resize(kLayerCount, 0xFFFFFFFFu);
    m_SolverIterationCount = 6;
    gSdk->SetParameter(PhysicsKit::kParamSkinWidth, kDefaultMinPenetration);
}

void PhysicsManager::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    if (GetPhysicsManagerInterface() == nullptr)
        SetPhysicsManagerInterface(this);
    // Loading fills the fields only; gravity and the collision matrix reach the scene through this
    // call.
    ApplySettings();
}

void PhysicsManager::ApplySettings()
{
    if (gSdk == nullptr || gDynamicsScene == nullptr)
        return;
    gDynamicsScene->SetGravity(ToKit(m_Gravity));
    // Loaded data may have fewer rows than there are layers. Missing rows are added with every bit
    // set, so those layers collide with everything, and the loop below can index all 32 rows.
    m_LayerCollisionMatrix.resize(kLayerCount, 0xFFFFFFFFu);
    // Only the upper triangle is applied: row i answers for every j >= i.
    for (int i = 0; i < kLayerCount; ++i)
        for (int j = i; j < kLayerCount; ++j)
            gDynamicsScene->SetGroupCollisionFlag(i, j, ((m_LayerCollisionMatrix[i] >> j) & 1u) != 0);
    // The scene is shared, so only the manager registered in the context may change its default
    // material.
    if (GetManagerFromTable(ManagerContext::kPhysicsManager) == this)
        ApplyDefaultMaterial();
}

void PhysicsManager::ApplyDefaultMaterial()
{
    if (gDynamicsScene == nullptr)
        return;
    // No physic material class is registered, so the reference never resolves.
    PhysicsKit::MaterialDesc material;
    material.dynamicFriction = 0.6f;
    material.staticFriction = 0.6f;
    material.restitution = 0.0f;
    gDynamicsScene->SetMaterial(0, material);
}

IntrusiveList<Rigidbody>& PhysicsManager::GetDepthBucket(int depth)
{
    // Depths are limited to the buckets there are: a negative depth goes to the first, and bodies
    // deeper than the last bucket share it.
    return m_DepthBuckets[std::max(0, std::min(kRigidbodyDepthBuckets - 1, depth))];
}

void PhysicsManager::FileInDepthBucket(Rigidbody& body, int depth)
{
    // A node can be in one list at a time, so it leaves its old bucket before it joins the new
    // one.
    body.m_DepthNode.RemoveFromList();
    GetDepthBucket(depth).push_back(body.m_DepthNode);
    // The new version makes RefreshWriteBackOrder rebuild its array, and it makes a write-back
    // already in progress leave the array and follow the lists.
    ++gDepthBucketsVersion;
}

void PhysicsManager::RemoveFromDepthBucket(Rigidbody& body)
{
    // A body in no bucket does not raise the version, which spares a needless rebuild of the
    // write-back order.
    if (!body.m_DepthNode.IsInList())
        return;
    body.m_DepthNode.RemoveFromList();
    ++gDepthBucketsVersion;
}

void PhysicsManager::RefreshWriteBackOrder()
{
    // A new manager's version is 0 while the global one starts at 1, so the first call builds the
    // array. Later calls return here until a body joins or leaves a bucket.
    if (m_WriteBackVersion == gDepthBucketsVersion)
        return;
    m_WriteBackOrder.clear();
    m_WriteBackBuckets.clear();
    for (int depth = 0; depth < kRigidbodyDepthBuckets; ++depth)
        for (Rigidbody& body : m_DepthBuckets[depth])
        {
            m_WriteBackOrder.push_back(&body);
            // The bucket is kept beside each body so that an interrupted write-back knows at which
            // depth to go on.
            m_WriteBackBuckets.push_back(UInt8(depth));
        }
    // The transforms are stored by position in the order, so a new order makes the old ones
    // useless. They are cleared together with the stamp that vouched for them.
    m_WriteBackTransforms.assign(m_WriteBackOrder.size(), nullptr);
    m_WriteBackTransformsStamp = 0;
    m_WriteBackVersion = gDepthBucketsVersion;
}

Transform* PhysicsManager::WriteBackPose(Rigidbody& body, Transform* known, bool velocityMessages)
{
    PhysicsKit::Actor* actor = body.GetActor();
    PhysicsKit::Pose pose;
    // A body without an actor, one that is moved by its transform and one that is asleep are
    // skipped. Null then tells the caller that there is no transform to remember.
    if (actor == nullptr || body.IsMovedByTransform() || !PhysicsKit::GetPoseIfAwake(*actor, pose))
        return nullptr;
    // A known transform is written without the game object, unless its messages go out.
    GameObject* go = known == nullptr || velocityMessages ? body.GetGameObjectPtr() : nullptr;
    Transform* transform = known;
    if (transform == nullptr)
    {
        if (go == nullptr)
            return nullptr;
        transform = QueryTransform(*go);
    }
    if (transform != nullptr)
        transform->SetPositionAndRotation(ToVector(pose.position), ToQuaternion(pose.orientation));
    // Sent after the pose is set, so a handler that looks at the transform sees the new position.
    if (velocityMessages && go != nullptr)
        SendVelocityChange(*go, *actor);
    return transform;
}

RigidbodyInterpolationInfo* PhysicsManager::CreateInterpolationInfo()
{
    RigidbodyInterpolationInfo* info = new RigidbodyInterpolationInfo();
    // New nodes go to the front.
    IntrusiveList<RigidbodyInterpolationInfo> front;
    // The new node goes into an empty list, the existing ones are appended to it, and the result
    // moves back into the member: with A, B present and N new, the order becomes N, A, B.
    front.push_back(info->node);
    front.splice_back(m_InterpolatedBodies);
    m_InterpolatedBodies.splice_back(front);
    return info;
}

void PhysicsManager::DestroyInterpolationInfo(RigidbodyInterpolationInfo* info)
{
    delete info;
}

void PhysicsManager::SetColliderTransformMessages(bool enabled, bool rigidbodiesToo)
{
    // Calls come in pairs with the same second argument, because it picks the silence object:
    // switching on with the other value would address a different one. Without a message table
    // there is nothing to silence.
    MessageTable* table = GetMessageTablePtr();
    if (table == nullptr)
        return;
    // Silenced the same way at every step, so that each transform's remembered receivers of
    // one step's write-back serve the next.
    MessageSilence& silence = rigidbodiesToo ? m_InterpolationSilence : m_WriteBackSilence;
    silence.messageID = kOnTransformChanged.messageID;
    if (enabled)
        table->Unsilence(silence);
    else
        table->Silence(silence);
}

void PhysicsManager::ResetInterpolations()
{
    if (gSdk == nullptr)
        return;
    // Interpolate leaves transforms at poses between steps; this puts them back to the simulated
    // pose of each body that is awake. Transform messages are not silenced here.
    for (RigidbodyInterpolationInfo& info : m_InterpolatedBodies)
    {
        PhysicsKit::Actor* actor = info.body->GetActor();
        if (actor == nullptr || actor->IsSleeping())
            continue;
        const PhysicsKit::Pose pose = actor->GetGlobalPose();
        if (Transform* t = info.body->QueryComponent<Transform>())
            t->SetPositionAndRotation(ToVector(pose.position), ToQuaternion(pose.orientation));
    }
}

void PhysicsManager::SimulateSecondaryScenes()
{
    const float dt = GetTimeManager().GetFrameTime().deltaTime;
    // A running average that takes 1 percent of each new frame time: 0.02 followed by a frame of
    // 0.04 gives 0.0198 + 0.0004 = 0.0202. Zero means no value yet, so the first frame time is
    // taken as it is.
    m_SmoothedClothTime = m_SmoothedClothTime == 0 ? dt : 0.99f * m_SmoothedClothTime + 0.01f * dt;
    // No component of this system makes cloth, so there is no cloth scene to step.
}

void PhysicsManager::FixedUpdate()
{
    if (gSdk == nullptr || gDynamicsScene == nullptr)
        return;
    // The pose before the step is the start point for Interpolate, so it must be saved before
    // Simulate; afterwards both ends of the blend would be equal. Clearing disabled lets a body
    // that was shut off take part again from this step on.
    for (RigidbodyInterpolationInfo& info : m_InterpolatedBodies)
    {
        info.disabled = false;
        if (info.body->GetInterpolation() == kInterpolate && info.body->GetActor() != nullptr)
        {
            const PhysicsKit::Pose pose = info.body->GetActor()->GetGlobalPose();
            info.position = ToVector(pose.position);
            info.rotation = ToQuaternion(pose.orientation);
        }
    }
    if (gSecondaryScene != nullptr)
        gSecondaryScene->PollForWork();

    gDynamicsScene->Simulate(GetTimeManager().GetFixedDeltaTime());
    gDynamicsScene->FlushStream();
    // The poses read below and the queued reports belong to this step, so its results have to be
    // fetched first.
    gDynamicsScene->FetchResults(true);

    // The new poses come from the kit, so collider classes are not told of them as if someone had
    // moved the objects. Rigidbody is not in this silence; m_DisableTransformMessage is raised for
    // the same stretch.
    SetColliderTransformMessages(false, false);
    m_DisableTransformMessage = true;
    // Worked out once per step: if no class can take the message, the loop skips the velocity test
    // for each body.
    const bool velocityMessages = AnyClassCanHandle(GetMessageTablePtr(), kOnDidVelocityChange);
    // The buckets' bodies in order, parents first, read from an array while no body joins or
    // leaves a bucket. When one does under the write-back (a message handler may), the rest
    // follows the lists as they stand, from the body just written on.
    // Each body's transform is the one it was written to last time while no component list has
    // changed since (the stamp has stood still) and none changes under the write-back; it is
    // looked up again otherwise.
    RefreshWriteBackOrder();
    Rigidbody* const* bodies = m_WriteBackOrder.data();
    Transform** transforms = m_WriteBackTransforms.data();
    const size_t count = m_WriteBackOrder.size();
    const UInt32 stamp = GetMessageReceiverStamp();
    const bool known = m_WriteBackTransformsStamp == stamp;
    // Cleared before the loop and set again only after the last body, so a write-back that is cut
    // short or sees a component list change leaves no transforms marked as known.
    m_WriteBackTransformsStamp = 0;
    for (size_t i = 0; i < count; ++i)
    {
        // The stamp is read again for each body, because a handler run by an earlier one may have
        // changed a component list; from then on transforms are looked up afresh.
        const bool reuse = known && GetMessageReceiverStamp() == stamp;
        PrefetchWriteBack(bodies, reuse ? transforms : nullptr, i, count);
        Rigidbody& body = *bodies[i];
        Transform* const kept = reuse ? transforms[i] : nullptr;
        Transform* const written = WriteBackPose(body, kept, velocityMessages);
        // A known transform stays on record even if its body slept this time and null came back.
        // Without one, the result is stored, and a null entry just means a lookup next time.
        if (kept == nullptr)
            transforms[i] = written;
        if (m_WriteBackVersion == gDepthBucketsVersion)
        {
            // This point is reached with the last body only if no bucket has changed, and the
            // stamp test adds that no component list has. Only then may the next step rely on the
            // stored transforms.
            if (i + 1 == count && GetMessageReceiverStamp() == stamp)
                m_WriteBackTransformsStamp = stamp;
            continue;
        }
        const int depth = m_WriteBackBuckets[i];
        // First the rest of this body's bucket, up to a node without an owner, then the deeper
        // buckets, so parents still come before children. No stored transforms are used, as the
        // array no longer matches the lists.
        for (IntrusiveListNode<Rigidbody>* node = body.m_DepthNode.next; node != nullptr && node->owner != nullptr;
             node = node->next)
            WriteBackPose(*node->owner, nullptr, velocityMessages);
        for (int later = depth + 1; later < kRigidbodyDepthBuckets; ++later)
            for (Rigidbody& other : m_DepthBuckets[later])
                WriteBackPose(other, nullptr, velocityMessages);
        break;
    }
    // Messages are switched on again before the reports are processed, so that a handler which
    // moves an object does reach its colliders.
    SetColliderTransformMessages(true, false);
    m_DisableTransformMessage = false;
    ProcessRecordedReports();
}

void PhysicsManager::Interpolate()
{
    if (gSdk == nullptr)
        return;
    SetColliderTransformMessages(false, true);
    // Doubles: float times jitter once the game has run for a day.
    const TimeManager& time = GetTimeManager();
    const double dt = time.GetFrameTime().currentTime - time.GetFixedTime().currentTime;
    const float fixedDelta = time.GetFixedDeltaTime();
    float f = fixedDelta > 0 ? float(dt / fixedDelta) : 1.0f;
    // The fraction is held between 0 and 1. With a step of 0.02 and a frame 0.01 past the last
    // step it is 0.5; a frame 0.03 past gives 1, not 1.5. The negated test also turns NaN into 0.
    f = !(f > 0.0f) ? 0.0f : std::min(1.0f, f);
    for (RigidbodyInterpolationInfo& info : m_InterpolatedBodies)
    {
        PhysicsKit::Actor* actor = info.body->GetActor();
        // Sleeping bodies are left where they are, just as the write-back leaves them.
        if (info.disabled || actor == nullptr || actor->IsSleeping())
            continue;
        const PhysicsKit::Pose pose = actor->GetGlobalPose();
        const Vector3f current = ToVector(pose.position);
        const Quaternionf currentRotation = ToQuaternion(pose.orientation);
        Vector3f position;
        Quaternionf rotation;
        if (info.body->GetInterpolation() == kInterpolate)
        {
            // With f = 0.25, a body that moved from 0 to 4 is placed at 1. The display thus runs
            // up to one step behind the simulation and reaches the current pose at f = 1.
            position = current * f + info.position * (1.0f - f);
            rotation = QuaternionSlerp(info.rotation, currentRotation, f);
        }
        else if (info.body->GetInterpolation() == kExtrapolate)
        {
            // Extrapolation uses the real time since the step, not the limited fraction, so a late
            // frame carries the body further ahead.
            const float step = float(dt);
            position = current + ToVector(actor->GetLinearVelocity()) * step;
            const Vector3f w = ToVector(actor->GetAngularVelocity());
            const float omega = Magnitude(w);
            Quaternionf delta(0, 0, 0, 1);
            // The axis is w divided by omega, which has no meaning for a body that hardly turns;
            // such a body keeps the identity rotation.
            if (omega > 1e-5f)
            {
                const float half = omega * step * 0.5f;
                // Builds the quaternion for a turn of omega * step about w: at 2 radians per
                // second over 0.01 s the angle is 0.02 and half is 0.01. Dividing by omega inside
                // the factor makes the axis a unit vector.
                const Vector3f v = w * (std::sin(half) / omega);
                delta = Quaternionf(v.x, v.y, v.z, std::cos(half));
                const float length = Magnitude(delta);
                delta = length >= 1e-5f ? delta * (1.0f / length) : Quaternionf(0, 0, 0, 1);
            }
            // The extra turn is multiplied from the left because the angular velocity is given in
            // world axes, not in the body's own.
            rotation = delta * currentRotation;
        }
        else
            continue;
        if (Transform* t = info.body->QueryComponent<Transform>())
            t->SetPositionAndRotation(position, rotation);
    }
    SetColliderTransformMessages(true, true);
}

void PhysicsManager::SimulateZeroTime()
{
    if (gSdk == nullptr || gDynamicsScene == nullptr)
        return;
    // A step of no duration still lets the kit produce its reports. Unlike FixedUpdate, this
    // method writes no poses back to transforms.
    gDynamicsScene->Simulate(0.0f);
    gDynamicsScene->PollForWork();
    gDynamicsScene->FlushStream();
    gDynamicsScene->FetchResults(true);
    ProcessRecordedReports();
}

void PhysicsManager::RecreateScene()
{
    RecreateSceneChecked();
}

int PhysicsManager::RecreateSceneChecked()
{
    if (gSdk == nullptr || gDynamicsScene == nullptr)
        return 0;
    // Actors, static shapes and joints are referred to from outside the scene, and releasing it
    // would leave those pointers dangling. The count returned tells the caller why nothing was
    // done; 0 means that the scene was rebuilt or that physics is not running.
    const int held = gDynamicsScene->GetActorCount() + gDynamicsScene->GetStaticShapeCount() + gDynamicsScene->GetJointCount();
    if (held != 0)
        return held;
    // The reports are detached while the old scene still exists, and InstallReports connects new
    // ones to the new scene.
    RemoveReports();
    gSdk->ReleaseScene(*gDynamicsScene);
    gDynamicsScene = nullptr;
    CreateScenes();
    InstallReports();
    // CreateScenes starts with fixed gravity and a frictionless material, so the manager's
    // gravity, layer matrix and default material have to be applied again.
    AwakeAfterLoad(kDefaultAwakeFromLoad);
    return 0;
}

namespace
{
    float KitDistance(float distance)
    {
        // Callers may pass infinity for a ray without end; the kit is given the largest finite
        // float instead. Other values, NaN and negative ones included, pass through unchanged.
        return std::isinf(distance) && distance > 0 ? std::numeric_limits<float>::max() : distance;
    }

    RaycastHit ToHit(const PhysicsKit::RaycastHit& hit)
    {
        RaycastHit out;
        out.point = ToVector(hit.impact);
        out.normal = ToVector(hit.normal);
        out.faceID = hit.faceID;
        out.distance = hit.distance;
        out.uv = Vector2f(hit.u, hit.v);
        out.collider = ColliderOf(hit.shape);
        return out;
    }

    class RaycastCollector : public PhysicsKit::RaycastReport
    {
    public:
        explicit RaycastCollector(std::vector<RaycastHit>& hits) : m_Hits(hits) {}
        bool OnHit(const PhysicsKit::RaycastHit& hit) override
        {
            m_Hits.push_back(ToHit(hit));
            // True asks the kit to go on, so that RaycastAll gathers more than the first hit.
            return true;
        }

    private:
        std::vector<RaycastHit>& m_Hits;
    };
}

RaycastHit ConvertKitRaycastHit(const PhysicsKit::RaycastHit& hit)
{
    // ToHit is local to this source file; this function makes the same conversion available to
    // others.
    return ToHit(hit);
}

bool PhysicsManager::Raycast(const Ray& ray, float distance, RaycastHit& hit, int layerMask)
{
    if (gDynamicsScene == nullptr)
        return false;
    PhysicsKit::RaycastHit kitHit;
    // The mask is reinterpreted as unsigned, so -1 selects all 32 layers. On a miss hit is left
    // untouched, so callers must test the return value before reading it.
    if (gDynamicsScene->RaycastClosestShape(ToKit(ray.GetOrigin()), ToKit(ray.GetDirection()), UInt32(layerMask),
                                            KitDistance(distance), kitHit) == nullptr)
        return false;
    hit = ToHit(kitHit);
    return true;
}

const std::vector<RaycastHit>& PhysicsManager::RaycastAll(const Ray& ray, float distance, int layerMask)
{
    // The vector is a member and is reused to save allocations. The returned reference shows the
    // hits of the latest call, so a caller that casts again while reading must copy them first.
    // They stay in the order the kit reports them, which is not sorted here.
    m_RaycastAllHits.clear();
    if (gDynamicsScene != nullptr)
    {
        RaycastCollector collector(m_RaycastAllHits);
        gDynamicsScene->RaycastAllShapes(ToKit(ray.GetOrigin()), ToKit(ray.GetDirection()), collector, UInt32(layerMask),
                                         KitDistance(distance));
    }
    return m_RaycastAllHits;
}

bool PhysicsManager::RaycastAny(const Ray& ray, float distance, int layerMask)
{
    if (gDynamicsScene == nullptr)
        return false;
    // Answers only whether something is hit, without saying which shape or where, so no hit record
    // has to be filled or converted.
    return gDynamicsScene->RaycastAnyShape(ToKit(ray.GetOrigin()), ToKit(ray.GetDirection()), UInt32(layerMask),
                                           KitDistance(distance));
}
