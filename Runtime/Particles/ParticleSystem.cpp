/*
 * Advances particle systems, either as one frame over a global list of active systems or on demand
 * for a single system. A frame has three phases: BeginUpdateAll prepares the listed systems and
 * hands their updates to jobs, SyncJobs waits and finishes them, and EndUpdateAll sends collision
 * messages and unlists systems that have run dry. A system's particles move either step by step
 * through the modules or, when its settings allow, by being recomputed from recorded emission
 * batches at their current age. Births owed to other systems during a threaded update are recorded
 * and replayed after the jobs are done. Code that touches state a job may be using has to call
 * SyncJobs first.
 */
#include "Runtime/Particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/ColorConversions.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Particles/ClampVelocityModule.h"
#include "Runtime/Particles/CollisionModule.h"
#include "Runtime/Particles/ColorModules.h"
#include "Runtime/Particles/ForceModules.h"
#include "Runtime/Particles/ParticleRendering.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Particles/ParticleSystemUtils.h"
#include "Runtime/Particles/RotationModules.h"
#include "Runtime/Particles/SizeModules.h"
#include "Runtime/Particles/SubModule.h"
#include "Runtime/Particles/UVModule.h"
#include "Runtime/Particles/VelocityModule.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    // BeginUpdateAll skips the update of a frame shorter than this, and PrepareUpdate derives no
    // emitter velocity from a shorter one, since dividing by such a delta would blow up small
    // movements.
    const float kMinDelta = 0.0001f;
    // Longest step of a variable-step update; GetStepDuration splits longer deltas into equal
    // parts.
    const float kMaxVariableStep = 0.03f;
    // Steps one update may run. A huge "speed", delta or simulated window would otherwise owe
    // billions of steps, and once the owed time is large against the step, subtracting one
    // step no longer changes it at all: the loop would never end.
    const int kMaxStepsPerUpdate = 100000;
    // The speed of a new particle: the first draw of its seed plus this offset.
    const std::uint32_t kStartSpeedOffset = 0x96AA4DE3u;

    // The list lives in a function so that it is constructed on first use. Its order is not
    // stable, because removal moves the last system into the freed slot.
    dynamic_array<ParticleSystem*>& ActiveSystems()
    {
        static dynamic_array<ParticleSystem*> systems(kMemDynamicArray);
        return systems;
    }

    // The jobs are finished before the cached mesh data is replaced, as an update in flight may
    // still be reading it.
    void OnDidModifyMeshHandler(Object* receiver, int, MessageData&)
    {
        ParticleSystem::SyncJobs();
        static_cast<ParticleSystem*>(receiver)->GetShapeModule().RebuildMeshCache();
    }

    void OnDidModifyMeshDeleteHandler(Object* receiver, int, MessageData&)
    {
        ParticleSystem::SyncJobs();
        static_cast<ParticleSystem*>(receiver)->GetShapeModule().ForgetMesh();
    }

    // Gives null when no time manager is registered, so the helpers below each carry a fallback
    // value.
    TimeManager* FindTimeManager()
    {
        return static_cast<TimeManager*>(GetManagerPtrFromTable(ManagerContext::kTimeManager));
    }

    // The fallback keeps the fixed step positive when there is no time manager; loops that
    // subtract the step from a remaining time depend on that.
    float FixedDeltaTime()
    {
        TimeManager* time = FindTimeManager();
        return time != nullptr ? time->GetFixedDeltaTime() : 0.02f;
    }

    double CurrentTime()
    {
        TimeManager* time = FindTimeManager();
        return time != nullptr ? time->GetActiveTime().currentTime : 0.0;
    }

    // With no source set the shared ray budget is 0, so collision modules of quality 1 or higher
    // get no rays.
    ParticleRaycastBudgetSource* gRaycastBudgetSource = nullptr;
    // Takes precedence over the global scheduler while it is set.
    JobScheduler* gParticleScheduler = nullptr;

    // The frame's two job groups; -1 when none is held.
    struct FrameJobs
    {
        // The scheduler that opened the two groups. SyncJobs waits on this one and does not ask
        // CurrentScheduler again, because a group ID means something only to its own scheduler.
        JobScheduler* scheduler = nullptr;
        JobScheduler::JobGroupID collisionGroup = -1;
        JobScheduler::JobGroupID otherGroup = -1;
        // Says that the listed systems are prepared but not yet finished. It is set even when
        // there is no scheduler and the updates ran inline, since FinishUpdate is still owed then.
        bool pending = false;
    };
    FrameJobs gFrameJobs;

    // May return null; BeginUpdateAll then runs the updates on the calling thread.
    JobScheduler* CurrentScheduler()
    {
        return gParticleScheduler != nullptr ? gParticleScheduler : GetJobSchedulerIfCreated();
    }
}

// Hands back the previous source so that a caller can put it back later.
ParticleRaycastBudgetSource* SetParticleRaycastBudgetSource(ParticleRaycastBudgetSource* source)
{
    ParticleRaycastBudgetSource* previous = gRaycastBudgetSource;
    gRaycastBudgetSource = source;
    return previous;
}

// Each module is serialized as a field of its own class name.
#define VIREO_PARTICLE_MODULE_TRAITS(Type)                                                     \
    template<> struct SerializeTraits<Type>                                                     \
    {                                                                                           \
        typedef Type value_type;                                                                \
        static const char* GetTypeString(const void* = nullptr) { return #Type; }               \
        static constexpr bool MightContainPPtr() { return true; }                               \
        static constexpr bool IsBasicType() { return false; }                                   \
        template<class TransferFunction>                                                        \
        static void Transfer(value_type& data, TransferFunction& transfer) { data.Transfer(transfer); } \
    };
VIREO_PARTICLE_MODULE_TRAITS(InitialModule)
VIREO_PARTICLE_MODULE_TRAITS(ShapeModule)
VIREO_PARTICLE_MODULE_TRAITS(EmissionModule)
VIREO_PARTICLE_MODULE_TRAITS(SizeModule)
VIREO_PARTICLE_MODULE_TRAITS(RotationModule)
VIREO_PARTICLE_MODULE_TRAITS(ColorModule)
VIREO_PARTICLE_MODULE_TRAITS(UVModule)
VIREO_PARTICLE_MODULE_TRAITS(VelocityModule)
VIREO_PARTICLE_MODULE_TRAITS(ForceModule)
VIREO_PARTICLE_MODULE_TRAITS(ExternalForcesModule)
VIREO_PARTICLE_MODULE_TRAITS(ClampVelocityModule)
VIREO_PARTICLE_MODULE_TRAITS(SizeBySpeedModule)
VIREO_PARTICLE_MODULE_TRAITS(RotationBySpeedModule)
VIREO_PARTICLE_MODULE_TRAITS(ColorBySpeedModule)
VIREO_PARTICLE_MODULE_TRAITS(CollisionModule)
VIREO_PARTICLE_MODULE_TRAITS(SubModule)
#undef VIREO_PARTICLE_MODULE_TRAITS

int SubModule::GetSubEmitterCount(int kind) const
{
    // Rows are indexed by kind: 0 birth, 1 collision, 2 death. Emit records carry the same
    // numbers, so the order of the rows must not change.
    const PPtr<ParticleSystem>* slots[3][2] = {
        {&subEmitterBirth, &subEmitterBirth1}, {&subEmitterCollision, &subEmitterCollision1}, {&subEmitterDeath, &subEmitterDeath1}};
    if (kind < 0 || kind > 2)
        return 0;
    int count = 0;
    // A slot whose reference does not resolve is not counted, which keeps this number equal to the
    // length of the list GetSubEmittersOfKind builds.
    for (const PPtr<ParticleSystem>* slot : slots[kind])
        count += slot->Get() != nullptr ? 1 : 0;
    return count;
}

// Packs the resolved systems to the front of out: with an empty first slot and a filled second
// one, the second system lands at out[0]. Snapshots and emit records use these packed indices, not
// slot numbers, so preparing and replaying must both go through this method.
int SubModule::GetSubEmittersOfKind(int kind, ParticleSystem* out[2]) const
{
    const PPtr<ParticleSystem>* slots[3][2] = {
        {&subEmitterBirth, &subEmitterBirth1}, {&subEmitterCollision, &subEmitterCollision1}, {&subEmitterDeath, &subEmitterDeath1}};
    if (kind < 0 || kind > 2)
        return 0;
    int count = 0;
    for (const PPtr<ParticleSystem>* slot : slots[kind])
        if (ParticleSystem* system = slot->Get())
            out[count++] = system;
    return count;
}

// Collects the systems of the three kinds together, packed in the same way. A system assigned to
// several slots appears once per slot.
int SubModule::GetSubEmitters(ParticleSystem* out[kSlots]) const
{
    const PPtr<ParticleSystem>* slots[kSlots] = {&subEmitterBirth,     &subEmitterBirth1, &subEmitterCollision,
                                                 &subEmitterCollision1, &subEmitterDeath,  &subEmitterDeath1};
    int count = 0;
    for (const PPtr<ParticleSystem>* slot : slots)
        if (ParticleSystem* system = slot->Get())
            out[count++] = system;
    return count;
}

IMPLEMENT_CLASS(ParticleSystem)
IMPLEMENT_OBJECT_SERIALIZE(ParticleSystem)

void ParticleSystem::InitializeClass()
{
    RegisterMessageTable(ClassID_ParticleSystem, kOnDidModifyMeshDelete, &OnDidModifyMeshDeleteHandler);
    RegisterMessageTable(ClassID_ParticleSystem, kOnDidModifyMesh, &OnDidModifyMeshHandler);
}

// Settings, runtime state and most modules are held by raw pointers that this object owns and the
// destructor deletes. An active index of -1 means the system is not listed. The last quality
// starts at 0, so a module of quality 0 needs no change of its interval in the first frame.
ParticleSystem::ParticleSystem(MemLabelId label)
    : Component(label), m_Settings(new ParticleSystemSettings()), m_Runtime(new ParticleSystemRuntime()),
      m_SizeModule(new SizeModule()), m_RotationModule(new RotationModule()), m_ColorModule(new ColorModule()),
      m_UVModule(new UVModule()), m_VelocityModule(new VelocityModule()), m_ForceModule(new ForceModule()),
      m_ExternalForcesModule(new ExternalForcesModule()), m_ClampVelocityModule(new ClampVelocityModule()),
      m_SizeBySpeedModule(new SizeBySpeedModule()), m_RotationBySpeedModule(new RotationBySpeedModule()),
      m_ColorBySpeedModule(new ColorBySpeedModule()), m_CollisionModule(new CollisionModule()), m_SubModule(new SubModule()),
      m_JobDeltaTime(1.0f), m_LastCollisionQuality(0), m_CollisionFrameInterval(0), m_CollisionFrameCountdown(0),
      m_CollisionBudget(0), m_ActiveIndex(-1)
{
}

ParticleSystem::~ParticleSystem()
{
    // Unlisting normally happens at deactivation; a system destroyed without one must neither
    // stay behind in the list nor be freed under a running job.
    if (m_ActiveIndex >= 0)
        SyncJobs();
    RemoveFromActiveList();
    // Snapshots, collision planes and wind data hang off the runtime state, so they are released
    // while it still exists.
    FreeSubEmitterData();
    CollisionModule::FreePlanes(*m_Runtime);
    ExternalForcesModule::ReleaseWind(*m_Runtime);
    delete m_Runtime;
    delete m_Settings;
    delete m_SizeModule;
    delete m_RotationModule;
    delete m_ColorModule;
    delete m_UVModule;
    delete m_VelocityModule;
    delete m_ForceModule;
    delete m_ExternalForcesModule;
    delete m_ClampVelocityModule;
    delete m_SizeBySpeedModule;
    delete m_RotationBySpeedModule;
    delete m_ColorBySpeedModule;
    delete m_CollisionModule;
    delete m_SubModule;
}

// The strings are the field names of the stored data, so renaming one loses what was saved under
// it. Settings are checked before writing and again after the transfer; a module with a
// consistency check runs it straight after its own transfer, before anything computes with the
// values read.
template<class TransferFunction>
void ParticleSystem::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if (!transfer.IsReading())
        m_Settings->CheckConsistency();
    m_Settings->Transfer(transfer);
    m_Settings->CheckConsistency();

    transfer.Transfer(m_InitialModule, "InitialModule");
    m_InitialModule.CheckConsistency();
    transfer.Transfer(m_ShapeModule, "ShapeModule");
    m_ShapeModule.CheckConsistency();
    transfer.Transfer(m_EmissionModule, "EmissionModule");
    m_EmissionModule.CheckConsistency();
    transfer.Transfer(*m_SizeModule, "SizeModule");
    transfer.Transfer(*m_RotationModule, "RotationModule");
    transfer.Transfer(*m_ColorModule, "ColorModule");
    transfer.Transfer(*m_UVModule, "UVModule");
    m_UVModule->CheckConsistency();
    transfer.Transfer(*m_VelocityModule, "VelocityModule");
    transfer.Transfer(*m_ForceModule, "ForceModule");
    transfer.Transfer(*m_ExternalForcesModule, "ExternalForcesModule");
    transfer.Transfer(*m_ClampVelocityModule, "ClampVelocityModule");
    m_ClampVelocityModule->CheckConsistency();
    transfer.Transfer(*m_SizeBySpeedModule, "SizeBySpeedModule");
    m_SizeBySpeedModule->CheckConsistency();
    transfer.Transfer(*m_RotationBySpeedModule, "RotationBySpeedModule");
    m_RotationBySpeedModule->CheckConsistency();
    transfer.Transfer(*m_ColorBySpeedModule, "ColorBySpeedModule");
    m_ColorBySpeedModule->CheckConsistency();
    transfer.Transfer(*m_CollisionModule, "CollisionModule");
    m_CollisionModule->CheckConsistency();
    transfer.Transfer(*m_SubModule, "SubModule");

    // This comes last because the capability depends on settings and modules that must all have
    // been read. The path stays marked invalid until waking or a restart in Play clears it, so a
    // system changed by a read runs on the stepped path meanwhile.
    if (transfer.IsReading())
    {
        m_Runtime->proceduralCapable = CanSimulateProcedurally();
        m_Runtime->proceduralInvalid = true;
    }
}

// A system without a game object counts as inactive.
bool ParticleSystem::IsGameObjectActive() const
{
    GameObject* go = GetGameObjectPtr();
    return go != nullptr && go->IsActive();
}

void ParticleSystem::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // The shape's mesh copies are rebuilt below; a running job may be sampling them.
    SyncJobs();
    // Seeds and shape data are renewed before the possible Play below, which can prewarm and so
    // emit particles at once.
    m_InitialModule.ResetSeed(*m_Settings);
    m_ShapeModule.AwakeAfterLoad(*this, *m_Settings);
    // The default load mode and inactive objects stop here: seeds and shape are refreshed, but
    // playback is not started.
    if (mode == kDefaultAwakeFromLoad || !IsGameObjectActive())
        return;
    // PrepareUpdate takes the emitter's velocity from the distance to the matrix stored last.
    // Storing the current matrix now keeps the first update from reading the jump from an outdated
    // position as speed.
    if (Transform* transform = QueryComponent<Transform>())
    {
        m_Runtime->localToWorld = transform->GetLocalToWorldMatrixNoScale();
        Matrix4x4f::InvertAffine(m_Runtime->localToWorld, m_Runtime->worldToLocal);
    }
    m_Runtime->sizeMarginFloor = 0.0f;
    m_Runtime->proceduralInvalid = false;
    if (m_Settings->playOnAwake)
        Play(true);
    // Relists a system that still had particles or was playing when it was deactivated. After a
    // Play that has already listed it, the second call does nothing.
    if (m_Particles.Size() != 0 || m_Runtime->playing)
        AddToActiveList();
}

void ParticleSystem::ResetAfterCreate()
{
    Super::ResetAfterCreate();
    AddRendererIfMissing();
}

// A renderer of a derived type counts as present, so none is added beside it.
void ParticleSystem::AddRendererIfMissing()
{
    GameObject* go = GetGameObjectPtr();
    if (go == nullptr || go->FindComponentDerivedFrom(ClassID_ParticleSystemRenderer) != nullptr)
        return;
    std::string error;
    // The default particle material of the player is none, so the renderer's slot stays empty.
    if (AddComponent(*go, ClassID_ParticleSystemRenderer, nullptr, &error) == nullptr && !error.empty())
        ReportMessage(FormatString("%s", error.c_str()).c_str(), 0, __FILE__, __LINE__, kReportLog, 0);
}

void ParticleSystem::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    // The sync must come before the unlisting: SyncJobs finishes the systems it finds in the list,
    // so one removed earlier would keep its pending records and snapshots. Particles and the
    // playing flag stay as they are, which lets AwakeAfterLoad resume.
    SyncJobs();
    RemoveFromActiveList();
}

// ---- the list of updated systems

const dynamic_array<ParticleSystem*>& ParticleSystem::GetActiveSystems()
{
    return ActiveSystems();
}

// A second call is ignored, so a system cannot be listed twice.
void ParticleSystem::AddToActiveList()
{
    if (m_ActiveIndex != -1)
        return;
    dynamic_array<ParticleSystem*>& systems = ActiveSystems();
    m_ActiveIndex = int(systems.size());
    systems.push_back(this);
}

// Removes in constant time by moving the last system into the gap. From [A, B, C, D], removing B
// gives [A, D, C] and D's index becomes 1. A loop that removes while walking must therefore look
// at the same index again instead of advancing.
void ParticleSystem::RemoveFromActiveList()
{
    if (m_ActiveIndex < 0)
        return;
    dynamic_array<ParticleSystem*>& systems = ActiveSystems();
    const size_t index = size_t(m_ActiveIndex);
    m_ActiveIndex = -1;
    ParticleSystem* last = systems.back();
    systems[index] = last;
    // When the system removed is itself the last, its index has to stay at the -1 set above.
    if (last != this)
        last->m_ActiveIndex = int(index);
    systems.pop_back();
}

// The open groups belong to the old scheduler, so they are finished before the switch.
void ParticleSystem::SetJobScheduler(JobScheduler* scheduler)
{
    SyncJobs();
    gParticleScheduler = scheduler;
}

bool ParticleSystem::AreJobsPending()
{
    return gFrameJobs.pending;
}

// Entry point of a job: one variable-step update of one system, with the delta and ray budget
// BeginUpdateAll left in its members. Finishing is left to SyncJobs.
void* ParticleSystem::UpdateJob(void* data)
{
    ParticleSystem* system = static_cast<ParticleSystem*>(data);
    system->Update(system->m_Particles, system->m_JobDeltaTime, false, system->m_CollisionBudget);
    return nullptr;
}

// True in a frame in which this system may be given rays: a collision module of type 1 whose
// countdown has reached 0.
bool ParticleSystem::HasBudgetedCollision() const
{
    return IsGameObjectActive() && m_CollisionModule->GetEnabled() && m_CollisionModule->type == 1 &&
           m_CollisionFrameCountdown == 0;
}

// Sets the number of rays each listed system may cast in this frame. Quality 0 gets one per
// particle outside the shared budget; higher qualities divide the budget evenly, and a second pass
// hands out what small systems left over. With a budget of 100 and systems of 10, 50 and 80
// particles the share is 33: the first pass gives 10, 33 and 33, and the second spreads the
// remaining 24 as 0, 17 and 7.
void ParticleSystem::DistributeCollisionBudget()
{
    dynamic_array<ParticleSystem*>& systems = ActiveSystems();
    int counted = 0;
    for (ParticleSystem* s : systems)
    {
        const int q = s->m_CollisionModule->quality;
        if (q != s->m_LastCollisionQuality)
        {
            // Quality 2 waits through countdowns 4, 3, 2 and 1 and collides at 0, which is every
            // fifth frame. Other qualities keep an interval of 0 and so take part in each frame.
            s->m_CollisionFrameInterval = q == 2 ? 4 : 0;
            s->m_CollisionFrameCountdown = s->m_CollisionFrameInterval;
            s->m_LastCollisionQuality = q;
        }
        // Cleared first, so that a system between its collision frames goes into the group without
        // rays.
        s->m_CollisionBudget = 0;
        if (s->HasBudgetedCollision())
        {
            if (q >= 1)
                ++counted;
            else
                s->m_CollisionBudget = int(s->m_Particles.Size());
        }
    }
    if (counted >= 1)
    {
        int budget = gRaycastBudgetSource != nullptr ? gRaycastBudgetSource() : 0;
        // The division rounds down, and a negative budget from the source gives a share of 0.
        const int share = std::max(budget / counted, 0);
        for (ParticleSystem* s : systems)
        {
            if (s->m_CollisionModule->quality < 1 || !s->HasBudgetedCollision())
                continue;
            const int n = std::min(share, int(s->m_Particles.Size()));
            budget = std::max(budget - n, 0);
            s->m_CollisionBudget = n;
        }
        // Leftover rays go out in list order until they run out; no system gets more than its
        // particle count.
        for (ParticleSystem* s : systems)
        {
            if (s->m_CollisionModule->quality < 1 || !s->HasBudgetedCollision())
                continue;
            const int extra = std::min(int(s->m_Particles.Size()) - s->m_CollisionBudget, budget);
            budget -= extra;
            s->m_CollisionBudget += extra;
        }
    }
    // The countdown moves after both passes because HasBudgetedCollision reads it in them; moving
    // it earlier would make the passes disagree on who takes part.
    for (ParticleSystem* s : systems)
    {
        if (s->m_CollisionFrameCountdown == 0)
            s->m_CollisionFrameCountdown = s->m_CollisionFrameInterval;
        else
            s->m_CollisionFrameCountdown -= 1;
    }
}

void ParticleSystem::BeginUpdateAll(float dt)
{
    // A frame left pending (no end-of-frame call) is finished before the next one starts.
    SyncJobs();
    // The previous frame has been finished by now, and nothing is marked pending, so a later
    // SyncJobs returns at once.
    if (dt < kMinDelta)
        return;
    dynamic_array<ParticleSystem*>& systems = ActiveSystems();
    // The index advances only for a system that stays, since a removal puts another one into slot
    // i.
    for (size_t i = 0; i < systems.size();)
    {
        ParticleSystem* s = systems[i];
        if (!s->IsGameObjectActive())
        {
            s->RemoveFromActiveList();
            continue;
        }
        // Has to be set before PrepareUpdate, which allocates the buffer for sub-emitter records
        // only for a threaded update.
        s->m_Runtime->threadedUpdate = true;
        s->PrepareUpdate(dt);
        ++i;
    }
    gFrameJobs.pending = true;
    // Runs after the preparation, which merges staged particles and so settles the particle counts
    // the shares are based on.
    DistributeCollisionBudget();

    // The groups are opened with their job counts, so this test has to agree with the one that
    // picks a group below; for whole numbers, above 0 and at least 1 are the same.
    int budgeted = 0;
    for (ParticleSystem* s : systems)
        budgeted += s->m_CollisionBudget > 0 ? 1 : 0;
    JobScheduler* scheduler = CurrentScheduler();
    gFrameJobs.scheduler = scheduler;
    if (scheduler != nullptr)
    {
        gFrameJobs.collisionGroup = scheduler->BeginGroup(budgeted);
        gFrameJobs.otherGroup = scheduler->BeginGroup(int(systems.size()) - budgeted);
    }
    for (ParticleSystem* s : systems)
    {
        s->m_JobDeltaTime = dt;
        const JobScheduler::JobGroupID group = s->m_CollisionBudget >= 1 ? gFrameJobs.collisionGroup : gFrameJobs.otherGroup;
        // Without a group the update runs here, as a scheduler without workers would run it.
        if (group < 0 || !scheduler->SubmitJob(group, &UpdateJob, s, nullptr))
            UpdateJob(s);
    }
    // Updates with rays are complete when this call returns. The others may run on until SyncJobs.
    if (gFrameJobs.collisionGroup >= 0)
    {
        scheduler->WaitForGroup(gFrameJobs.collisionGroup);
        gFrameJobs.collisionGroup = -1;
    }
}

// The barrier between jobs and other code: waits for both groups, then runs FinishUpdate on the
// listed systems on the calling thread. Without a pending frame it costs one test, so it can be
// called freely.
void ParticleSystem::SyncJobs()
{
    if (!gFrameJobs.pending)
        return;
    // Every wait is followed by the finish and the release of the groups: a group waited for
    // once is free again, and waiting on it a second time would name an invalid group.
    if (gFrameJobs.otherGroup >= 0)
        gFrameJobs.scheduler->WaitForGroup(gFrameJobs.otherGroup);
    if (gFrameJobs.collisionGroup >= 0)
        gFrameJobs.scheduler->WaitForGroup(gFrameJobs.collisionGroup);
    // The frame's state is cleared before the systems are finished, so a nested SyncJobs finds
    // nothing pending and returns.
    gFrameJobs.otherGroup = gFrameJobs.collisionGroup = -1;
    gFrameJobs.scheduler = nullptr;
    gFrameJobs.pending = false;
    dynamic_array<ParticleSystem*>& systems = ActiveSystems();
    // Walks by index and reads the size again each round, because replaying sub-emitter births can
    // append systems to the list and move its storage.
    for (size_t i = 0; i < systems.size(); ++i)
    {
        systems[i]->m_Runtime->threadedUpdate = false;
        systems[i]->FinishUpdate();
    }
}

void ParticleSystem::SendCollisionMessages()
{
    // Scripts answering the messages may destroy or deactivate systems, so the list is taken
    // by instance ID first.
    dynamic_array<int> senders(kMemDynamicArray);
    for (ParticleSystem* s : ActiveSystems())
        if (s->m_CollisionModule->collisionMessages && s->IsGameObjectActive())
            senders.push_back(s->GetInstanceID());
    for (int id : senders)
    {
        ParticleSystem* s = static_cast<ParticleSystem*>(PPtr<ParticleSystem>::ResolveTyped(id, ClassID_ParticleSystem));
        // Tested again for each sender, as a script answering an earlier message may have
        // destroyed it, deactivated it or switched its messages off.
        if (s == nullptr || !s->m_CollisionModule->collisionMessages || !s->IsGameObjectActive())
            continue;
        CollisionEventBuffer& events = s->m_Particles.collisionEvents;
        events.Swap();
        events.SendMessages(*s);
    }
}

// Closes the frame. Messages go out after the sync, so scripts meet finished systems and no
// running jobs.
void ParticleSystem::EndUpdateAll()
{
    SyncJobs();
    SendCollisionMessages();
    dynamic_array<ParticleSystem*>& systems = ActiveSystems();
    for (size_t i = 0; i < systems.size();)
    {
        ParticleSystem* s = systems[i];
        // A stopped system stays listed until its last particle has died; here it is found empty
        // and leaves. One that still emits stays even with no particles.
        if (s->m_Particles.Size() == 0 && s->m_Runtime->playing && s->m_Runtime->stopEmitting)
        {
            s->m_Runtime->playing = false;
            s->RemoveFromActiveList();
        }
        else
            ++i;
    }
}

// ---- playback

void ParticleSystem::Play(bool prewarmAllowed)
{
    // A system used as a sub-emitter cannot be played by itself; its particles come from its
    // parent's records.
    if (!IsGameObjectActive() || m_Runtime->isSubEmitter)
        return;
    ParticleSystemRuntime& r = *m_Runtime;
    r.stopEmitting = false;
    r.playing = true;
    // Only a stopped system is rewound. After Simulate, which leaves stopped false, Play carries
    // on from the simulated state.
    if (r.stopped)
    {
        // A prewarmed system starts at once, without its delay.
        if (m_Settings->prewarm)
        {
            if (prewarmAllowed)
                Prewarm();
        }
        else
            r.delayRemaining = m_Settings->startDelay;
        // Prewarming ends in Simulate, which clears the playing flag and unlists the system, so
        // the flag is set again here and the system listed again below.
        r.playing = true;
        r.time = 0.0f;
        r.loopCount = 0;
        r.proceduralInvalid = false;
        r.accumulatedTime = 0.0f;
        r.emissionState.Clear();
    }
    // A system out of sight on the closed-form path is not updated. Culling it notes the time,
    // from which OnBecameVisible works out how far to catch up.
    if (r.culled && IsProcedural())
        Cull();
    else
        AddToActiveList();
}

// Ends emission only; live particles run on, and EndUpdateAll retires the system once they are
// gone.
void ParticleSystem::Stop()
{
    m_Runtime->stopped = true;
    m_Runtime->stopEmitting = true;
}

// Drops live and staged particles and the emission batches. If emission has already stopped,
// nothing more can appear, so playback ends too. With updateNow the bounds and the renderer's box
// follow at once instead of in the next update.
void ParticleSystem::Clear(bool updateNow)
{
    m_Particles.Resize(0);
    m_StagingParticles.Resize(0);
    m_Runtime->proceduralBatches.resize_uninitialized(0);
    if (m_Runtime->stopEmitting)
    {
        m_Runtime->playing = false;
        RemoveFromActiveList();
    }
    if (updateNow)
    {
        UpdateBounds(m_Particles);
        FinishUpdate();
    }
}

bool ParticleSystem::IsAlive() const
{
    return m_Runtime->playing || !m_Runtime->stopped || m_Particles.Size() != 0;
}

// The upper end of the start lifetime range, so no particle is given a longer life at birth.
float ParticleSystem::GetLongestLifetime() const
{
    float minimum, maximum;
    m_InitialModule.startLifetime.GetValueRange(minimum, maximum);
    return maximum;
}

// With restart, builds the state at time t from scratch; without it, advances the present state by
// t. Both use the fixed step, run on the calling thread and leave the system paused and unlisted.
void ParticleSystem::Simulate(float t, bool restart)
{
    ParticleSystemRuntime& r = *m_Runtime;
    if (restart)
    {
        m_InitialModule.ResetSeed(*m_Settings);
        m_ShapeModule.ResetSeed(*m_Settings);
        r.stopped = true;
        r.stopEmitting = true;
        Clear(true);
        // Passing false keeps Play from prewarming, which would call Simulate again without end.
        Play(false);
        // The start delay uses up simulated time first. A delay of 2 with t = 5 leaves 3 to
        // simulate; with t = 1 it leaves nothing to simulate and a delay of 1.
        const float delay = r.delayRemaining;
        r.delayRemaining = std::max(0.0f, delay - t);
        t = std::max(0.0f, t - delay);
        float window = 0.0f;
        // False means that playback is over by t and its particles have died, so the system ends
        // up stopped and empty.
        if (!ComputeSimulationWindow(window, t))
        {
            r.stopped = true;
            r.stopEmitting = true;
            Clear(true);
            return;
        }
        // Simulates just the last stretch before t, since particles born earlier would be dead by
        // then.
        UpdateImmediate(window, true, 0, IsProcedural());
    }
    else
    {
        r.playing = true;
        UpdateImmediate(t, true);
    }
    // Not playing but also not stopped: the next Play resumes here instead of rewinding.
    r.playing = false;
    r.stopped = false;
    RemoveFromActiveList();
}

// Finds the stretch to simulate so that the state at t comes out without running from 0, and puts
// the system's clock at its beginning. With a fixed step of 0.02, a loop of 5, a longest lifetime
// of 2 and t = 12.01, the window is 2.01 and starts at 10, which is loop time 0.
bool ParticleSystem::ComputeSimulationWindow(float& window, float t)
{
    const float F = FixedDeltaTime();
    const float L = m_Settings->lengthInSec;
    const float longest = GetLongestLifetime();
    // In a system that does not loop, the last birth can happen at L and its particle dies by L +
    // longest. For L = 5 and a longest lifetime of 2, nothing is left at t = 8.
    if (!m_Settings->looping && longest + L < t)
        return false;
    float W = longest;
    // Particles of sub-emitters outlive the parent that spawned them, so the window has to reach
    // back over the whole chain.
    if (m_SubModule->GetEnabled())
        W = std::max(W, GetSubEmitterChainLifetime(longest));
    // The part of t that does not fill a fixed step is added to the window and taken off the
    // start, so the two still add up to t.
    const float rem = std::fmod(t, F);
    window = W + rem;
    float start = t - W - rem;
    float span, sign = 1.0f;
    if (!m_Settings->prewarm)
    {
        // Without prewarm nothing exists before time 0, so the window is no longer than t and
        // cannot start earlier.
        window = std::min(window, t);
        start = std::max(0.0f, start);
        span = start;
    }
    else
    {
        // With prewarm the start may be negative, as if earlier loops had run. For t = 0, a window
        // of 2 and a loop of 5 it is -2, which shifts to 3: simulating from 3 to 5 gives the state
        // at the end of a loop.
        span = std::fabs(start);
        sign = start >= 0.0f ? 1.0f : -1.0f;
        // The first whole-loop shift that is not negative; adding L one loop at a time stalls
        // once start is large against L.
        if (start < 0.0f)
        {
            start = std::fmod(start, L);
            start = start < 0.0f ? start + L : 0.0f;
        }
    }
    m_Runtime->time = std::fmod(start, L);

    // Counted in whole steps: a float time advanced by F stops moving once it is large.
    EmissionState priming;
    const Vector3f still(0.0f, 0.0f, 0.0f);
    const double end = double(start) + double(span);
    for (double step = 0.0;; step += 1.0)
    {
        const double t0 = double(start) + step * double(F);
        // The small margin keeps rounding from adding one more step at the end, and the negated
        // test also ends the loop if a time is not a number.
        if (!(t0 + 0.0001 < end))
            break;
        int rateCount = 0;
        // The particle count is thrown away; these calls are made for the fraction of a particle
        // they carry forward in the accumulator.
        ComputeEmissionCount(priming, rateCount, still, float(std::fmod(t0, double(L))), float(std::fmod(t0 + double(F), double(L))), F);
    }
    // For a start before 0 the fraction is mirrored: 0.3 becomes 0.7, with 0.0001 added in both
    // cases.
    m_Runtime->emissionState.accumulator = (sign > 0.0f ? priming.accumulator : 1.0f - priming.accumulator) + 0.0001f;
    return true;
}

// The chain starts with this system, so a sub-emitter pointing back at it is skipped.
float ParticleSystem::GetSubEmitterChainLifetime(float base) const
{
    dynamic_array<const ParticleSystem*> chain(kMemDynamicArray);
    chain.push_back(this);
    return ChainLifetime(base, chain);
}

// A system already on the chain is skipped: a loop of sub-emitters would otherwise recurse
// without end.
float ParticleSystem::ChainLifetime(float base, dynamic_array<const ParticleSystem*>& chain) const
{
    // Returns the latest time a descendant's particle can still be alive, or 0 without
    // sub-emitters, which is why the caller takes a maximum. With a base of 2, a sub-emitter
    // lifetime of 3 and a nested one of 1, it finds 5, then 6, and returns 6.
    float result = 0.0f;
    ParticleSystem* targets[SubModule::kSlots];
    const int count = m_SubModule->GetSubEmitters(targets);
    for (int i = 0; i < count; ++i)
    {
        const ParticleSystem* target = targets[i];
        if (std::find(chain.begin(), chain.end(), target) != chain.end())
            continue;
        const float v = base + target->GetLongestLifetime();
        // Pushed for the descent and popped afterwards, so just the ancestors are excluded: a
        // system used in two separate branches is measured in both.
        chain.push_back(target);
        result = std::max(result, std::max(v, target->ChainLifetime(v, chain)));
        chain.pop_back();
    }
    return result;
}

// A system that does not loop has no earlier loops to fill in, so it is left alone.
void ParticleSystem::Prewarm()
{
    if (m_Settings->prewarm && m_Settings->looping)
        Simulate(0.0f, true);
}

// Drops the particles but keeps the playback clock, and notes the moment. This relies on the
// closed-form path being able to rebuild the particles later.
void ParticleSystem::Cull()
{
    m_Runtime->culled = true;
    Clear(false);
    m_Runtime->cullTime = CurrentTime();
    RemoveFromActiveList();
}

// A system on the stepped path is not culled and keeps updating while out of sight.
void ParticleSystem::OnBecameInvisible()
{
    if (!m_Runtime->culled && IsProcedural())
        Cull();
}

void ParticleSystem::OnBecameVisible()
{
    ParticleSystemRuntime& r = *m_Runtime;
    if (!r.culled)
        return;
    // Cleared before Play below, which would otherwise cull the system again.
    r.culled = false;
    if (!r.stopEmitting && r.playing && IsProcedural())
    {
        // Playback time at culling plus the time out of sight. At 1.5 into a loop of 5 after two
        // full loops, and hidden for 10, that is 1.5 + 10 + 10 = 21.5. Doubles keep the sum exact
        // enough for long-running clocks.
        const double t = double(r.time) + double(r.loopCount) * double(m_Settings->lengthInSec) + (CurrentTime() - r.cullTime);
        Simulate(float(t), true);
        // Simulate leaves the system paused, so Play sets it going and lists it again.
        Play(true);
    }
}

void ParticleSystem::SetStartSize(float size)
{
    m_InitialModule.startSize.scalar = size;
    // The polynomials are derived from the curve and its scalar, so they have to follow a change
    // of the scalar.
    m_InitialModule.startSize.BuildPolynomials();
}

// Reads the upper colour of the range, mapping bytes to 0 to 1: a stored 51 gives 0.2.
ColorRGBAf ParticleSystem::GetStartColor() const
{
    const ColorRGBA32 c = m_InitialModule.startColor.maxColor;
    return ColorRGBAf(float(c.r) / 255.0f, float(c.g) / 255.0f, float(c.b) / 255.0f, float(c.a) / 255.0f);
}

// Replaces the upper colour only. Components are stored as bytes, so reading one back can differ
// slightly from what was set.
void ParticleSystem::SetStartColor(const ColorRGBAf& color)
{
    m_InitialModule.startColor.maxColor =
        ColorRGBA32(NormalizedToByte(color.r), NormalizedToByte(color.g), NormalizedToByte(color.b), NormalizedToByte(color.a));
}

// Without a texture sheet the grid is 1 by 1.
void ParticleSystem::GetNumTiles(int& x, int& y) const
{
    x = y = 1;
    if (m_UVModule->GetEnabled())
        m_UVModule->GetNumTiles(x, y);
}

// ---- the update

void ParticleSystem::UpdateImmediate(float dt, bool fixedStep, int collisionBudget, bool procedural)
{
    // Goes through prepare, update and finish on the calling thread. The flag is cleared first so
    // that PrepareUpdate allocates no record buffer.
    m_Runtime->threadedUpdate = false;
    PrepareUpdate(dt);
    Update(m_Particles, dt, fixedStep, collisionBudget, procedural);
    FinishUpdate();
}

// Both arrays get the channel, because staged particles are later appended to the live ones and
// their layouts have to match.
void ParticleSystem::EnableRotationalSpeed()
{
    if (!m_Particles.usesRotationalSpeed)
        m_Particles.SetUsesRotationalSpeed();
    if (!m_StagingParticles.usesRotationalSpeed)
        m_StagingParticles.SetUsesRotationalSpeed();
}

// The part of an update that needs other objects: transform, renderer, time manager and
// sub-emitters. It gathers what Update will read, so it has to run before the job is submitted.
void ParticleSystem::PrepareUpdate(float dt)
{
    ParticleSystemRuntime& r = *m_Runtime;
    // Last update's position, read before the matrix is replaced below.
    const Vector3f p0 = r.localToWorld.GetPosition();
    if (Transform* transform = QueryComponent<Transform>())
    {
        r.localToWorld = transform->GetLocalToWorldMatrixNoScale();
        Matrix4x4f::InvertAffine(r.localToWorld, r.worldToLocal);
        r.emitterScale = transform->GetWorldScaleLossy();
        // Movement over time: 1 unit in 0.02 seconds gives 50 per second. In a system that moves
        // with its transform the velocity is 0, as its particles already follow it. While paused
        // or at a tiny delta the previous value stays.
        if (r.playing && dt > kMinDelta)
            r.emitterVelocity = m_Settings->moveWithTransform ? Vector3f(0.0f, 0.0f, 0.0f) : (transform->GetPosition() - p0) / dt;
    }
    // Merged now so that particles staged since the last update take part in this one and count
    // towards the ray budget.
    MergeStagingParticles();
    if (GetParticleRenderMode(*this) == kParticleRenderMesh)
        EnableAxisOfRotationInHierarchy(*this, true);
    m_ShapeModule.ForgetMeshIfGone();
    // A system asking past the bounds is told so once, here on the main thread; its updates
    // only mark what they cut.
    if (!r.overLimitReported && (m_InitialModule.maxNumParticles > kMaxParticleLimit || r.emissionCut))
    {
        r.overLimitReported = true;
        ReportMessage(FormatString("The particle system of '%s' asks for more than %d particles, or more than %d in one step; it is "
                                   "limited to those",
                                   GetName(), int(kMaxParticleLimit), int(kMaxParticlesPerEmission))
                          .c_str(),
                      0, __FILE__, __LINE__, kReportWarning, GetInstanceID());
    }
    if (m_RotationModule->GetEnabled() || m_RotationBySpeedModule->GetEnabled())
        EnableRotationalSpeed();
    if (m_CollisionModule->GetEnabled())
        m_CollisionModule->PreparePlanes(*m_Settings, r);
    if (m_ExternalForcesModule->GetEnabled())
    {
        TimeManager* time = static_cast<TimeManager*>(GetManagerPtrFromTable(ManagerContext::kTimeManager));
        ExternalForcesModule::PrepareWind(r, time != nullptr ? time->GetTimeSinceLevelLoad() : 0.0);
    }
    if (m_SubModule->GetEnabled())
    {
        // Each live particle keeps one emission accumulator per birth sub-emitter, in both arrays,
        // since merging copies them across.
        const int births = m_SubModule->GetSubEmitterCount(0);
        if (births > 0)
        {
            m_Particles.SetNumEmitAccumulators(births);
            m_StagingParticles.SetNumEmitAccumulators(births);
        }
    }
    // PrepareSubEmitters overwrites the snapshot pointers, so whatever an unfinished update left
    // behind is released first.
    FreeSubEmitterData();
    const int snapshots = PrepareSubEmitters();
    if (r.threadedUpdate && snapshots > 0)
    {
        // Room for one record per snapshot and particle step, up to 1024: 2 snapshots and 300
        // steps give 600, while 600 steps are cut from 1200 to 1024. The product is formed in 64
        // bits because it can exceed an int.
        const long long wanted = (long long)snapshots * (long long)EstimateParticleSteps(dt, false);
        r.pendingSubEmitCapacity = int(std::min<long long>(wanted, 1024));
        r.pendingSubEmits = new SubEmitterEmitRecord[size_t(r.pendingSubEmitCapacity)];
        r.pendingSubEmitCount = 0;
    }
}

// Copies what the parent's update needs to know of its sub-emitters, and returns how many there
// are across the three kinds. The copies are made before the jobs start, since a target may be
// listed and updating itself at the same time.
int ParticleSystem::PrepareSubEmitters()
{
    if (!m_SubModule->GetEnabled())
        return 0;
    ParticleSystemRuntime& r = *m_Runtime;
    int total = 0;
    for (int kind = 0; kind < 3; ++kind)
    {
        ParticleSystem* targets[2];
        const int k = m_SubModule->GetSubEmittersOfKind(kind, targets);
        r.subEmitterCount[kind] = k;
        r.subEmitters[kind] = k > 0 ? new SubEmitterSnapshot[size_t(k)] : nullptr;
        for (int j = 0; j < k; ++j)
        {
            ParticleSystem& target = *targets[j];
            SubEmitterSnapshot& snapshot = r.subEmitters[kind][j];
            snapshot.startDelay = target.m_Settings->startDelay;
            // A looping sub-emitter gets the largest float as its duration, so it does not run
            // out.
            snapshot.duration = target.m_Settings->looping ? 3.4028235e38f : target.m_Settings->lengthInSec;
            snapshot.startLifetimeScalar = target.m_InitialModule.startLifetime.scalar;
            snapshot.target = &target;
            snapshot.emission = target.m_EmissionModule;
            // From now on the target emits nothing by itself, stays off the closed-form path, as
            // its particles do not come from its own batches, and refuses Play.
            target.m_Runtime->stopEmitting = true;
            target.m_Runtime->proceduralInvalid = true;
            target.m_Runtime->isSubEmitter = true;
        }
        total += k;
    }
    return total;
}

// Adds up the particle count over the steps of the coming update to size the record buffer. Deaths
// are not taken off, so with deaths it errs on the high side. Ten particles, no births and two
// steps give 20, plus the count of 10 and a reserve of 5: 35.
int ParticleSystem::EstimateParticleSteps(float dt, bool fixedStep) const
{
    const float s = GetStepDuration(fixedStep, dt);
    long long c = (long long)m_Particles.Size();
    long long total = 0;
    const float L = m_Settings->lengthInSec;
    if (s > 0.0f && s <= dt)
    {
        // A fresh emission state is counted on, so the estimate does not use up the system's real
        // accumulator.
        EmissionState state;
        float t = m_Runtime->time;
        for (float remaining = dt; s <= remaining;)
        {
            remaining -= s;
            float t1 = m_Runtime->time + (dt - remaining);
            float step = s;
            if (m_Settings->looping)
                t1 = std::fmod(t1, L);
            else
            {
                t1 = std::min(t1, L);
                step = t1 - t;
            }
            int rateCount = 0;
            c += ComputeEmissionCount(state, rateCount, m_Runtime->emitterVelocity, t, t1, step);
            total += c;
            t = t1;
        }
    }
    // Kept within int: the caller limits the buffer to 1024 records anyway.
    return int(std::min<long long>(c + total + 5, 1 << 30));
}

// Pointers and counts are reset together, so calling this again frees nothing twice.
void ParticleSystem::FreeSubEmitterData()
{
    ParticleSystemRuntime& r = *m_Runtime;
    for (int kind = 0; kind < 3; ++kind)
    {
        delete[] r.subEmitters[kind];
        r.subEmitters[kind] = nullptr;
        r.subEmitterCount[kind] = 0;
    }
    delete[] r.pendingSubEmits;
    r.pendingSubEmits = nullptr;
    r.pendingSubEmitCount = r.pendingSubEmitCapacity = 0;
}

// Carries out the births recorded during the update. The jobs have been waited for by then, so the
// particles can go straight into the live arrays of the targets.
void ParticleSystem::ReplaySubEmitterRecords()
{
    ParticleSystemRuntime& r = *m_Runtime;
    ParticleSystem* targets[3][2];
    int counts[3];
    for (int kind = 0; kind < 3; ++kind)
        counts[kind] = m_SubModule->GetSubEmittersOfKind(kind, targets[kind]);
    for (int i = 0; i < r.pendingSubEmitCount; ++i)
    {
        const SubEmitterEmitRecord& record = r.pendingSubEmits[i];
        // The targets are looked up afresh, and a slot may have been emptied since the record was
        // made; a record pointing past the current list is dropped.
        if (record.kind < 0 || record.kind > 2 || record.index < 0 || record.index >= counts[record.kind])
            continue;
        targets[record.kind][record.index]->EmitFromRecord(record, false);
    }
    r.pendingSubEmitCount = 0;
}

// Spawns the particles of one sub-emitter record, facing along the parent particle's velocity,
// then ages them by the time that has already passed since their birth.
void ParticleSystem::EmitFromRecord(const SubEmitterEmitRecord& record, bool toStaging)
{
    if (record.count <= 0)
        return;
    const float speed = Magnitude(record.velocity);
    const Vector3f d = speed > 0.00001f ? record.velocity / speed : Vector3f(0.0f, 0.0f, 0.0f);
    // The up vector shifts from the z axis to the y axis as the direction turns towards z: a
    // direction of (1, 0, 0) gets (0, 0, 1), and (0, 0, 1) gets (0, 1, 0).
    const float a = std::fabs(d.z);
    const Vector3f up = Vector3f(0.0f, 0.0f, 1.0f) * (1.0f - a) + Vector3f(0.0f, 1.0f, 0.0f) * a;
    Quaternionf q;
    // A particle at rest has no direction to face, so a default rotation is used when none can be
    // built.
    if (!LookRotationToQuaternion(d, up, q))
        q = Quaternionf();
    Matrix4x4f frame;
    frame.SetTRS(record.position, q, Vector3f(1.0f, 1.0f, 1.0f));
    Vector3f v = record.velocity;
    // Records hold world-space values. A system simulating in the space of its transform needs
    // frame and velocity converted before its particles are started.
    if (m_Settings->moveWithTransform)
    {
        Matrix4x4f local;
        MultiplyMatrices4x4(m_Runtime->worldToLocal, frame, local);
        frame = local;
        v = m_Runtime->worldToLocal.MultiplyVector3(v);
    }
    float t = record.startTime;
    if (m_Settings->looping)
        t = std::fmod(t, m_Settings->lengthInSec);
    // Staged particles join the live ones at the next merge.
    ParticleArrays& target = toStaging ? m_StagingParticles : m_Particles;
    const size_t old = target.Size();
    // Room is given up to the particle limit: with 98 particles, a limit of 100 and a record of 5,
    // two are started.
    const size_t fresh = std::min(old + size_t(LimitEmission(record.count)), GetParticleLimit());
    target.Resize(fresh);
    const size_t first = std::min(old, fresh);
    // Takes interval and accumulator from the record, so the new particles are spread over the
    // step as the parent timed them, and the target's own emission state stays untouched.
    EmissionState state;
    state.interval = record.interval;
    state.accumulator = record.accumulator;
    StartParticles(state, v, frame, target, first, t, record.stepLength, record.rateCount, 0.0f);
    // An array that was empty may belong to a system that is not listed, and its new particles
    // would not be updated.
    if (first == 0)
        ActivateAfterExternalEmit();
    const float F = FixedDeltaTime();
    // Steps just the new particles, in whole fixed steps: 0.05 at a step of 0.02 makes two, and
    // the last 0.01 is dropped. The test on F keeps a zero step from looping forever.
    if (F > 0.0001f)
        for (float remaining = record.preSimulationTime; F <= remaining;)
        {
            remaining -= F;
            UpdateStep(target, first, F);
        }
}

// Marked as playing but not emitting, the system lives as long as the particles it was given, and
// EndUpdateAll then retires it.
void ParticleSystem::ActivateAfterExternalEmit()
{
    if (!IsGameObjectActive())
        return;
    m_Runtime->playing = true;
    m_Runtime->stopEmitting = true;
    AddToActiveList();
}

// The closing part of an update. Records are replayed before their buffer is freed, and staged
// particles are merged before the bounds are taken, so that the box includes them.
void ParticleSystem::FinishUpdate()
{
    if (m_Runtime->pendingSubEmitCount > 0)
        ReplaySubEmitterRecords();
    FreeSubEmitterData();
    CollisionModule::FreePlanes(*m_Runtime);
    ExternalForcesModule::ReleaseWind(*m_Runtime);
    MergeStagingParticles();
    if (ParticleSystemRenderer* renderer = GetParticleSystemRenderer(*this))
    {
        // The box starts inside out, so the first bounds merged into it replace both corners. The
        // renderer takes it as centre and half size.
        const float inf = std::numeric_limits<float>::infinity();
        Vector3f min(inf, inf, inf);
        Vector3f max(-inf, -inf, -inf);
        ComputeHierarchyBounds(*this, *renderer, min, max, true);
        renderer->SetLocalAABB(AABB((min + max) * 0.5f, (max - min) * 0.5f));
    }
}

// Starts from the colour and size stored in the particles and lets the modules change the copies
// for the range from to to - 1. The particles themselves stay as they are, so drawing twice does
// not apply a module twice.
void ParticleSystem::ComputeRenderValues(const ParticleArrays& particles, ParticleRenderValues& values, size_t from,
                                         size_t to) const
{
    for (size_t i = from; i < to; ++i)
    {
        values.color[i] = particles.color[i];
        values.size[i] = particles.size[i];
    }
    if (m_ColorModule->GetEnabled())
        m_ColorModule->Update(particles, values.color.data(), from, to);
    if (m_ColorBySpeedModule->GetEnabled())
        m_ColorBySpeedModule->Update(particles, values.color.data(), from, to);
    if (m_SizeModule->GetEnabled())
        m_SizeModule->Update(particles, values.size.data(), from, to);
    if (m_SizeBySpeedModule->GetEnabled())
        m_SizeBySpeedModule->Update(particles, values.size.data(), from, to);
    if (!m_UVModule->GetEnabled())
    {
        // Another range of the same values may already have created sheet frames; this range then
        // has to hold frame 0 instead of leftovers.
        if (values.HasSheetFrames())
            for (size_t i = from; i < to; ++i)
                values.sheetFrame[i] = 0.0f;
        return;
    }
    // Sized for the whole count and not just this range, because other ranges write into the same
    // array.
    if (!values.HasSheetFrames())
        values.sheetFrame.resize_initialized(values.count, 0.0f);
    m_UVModule->Update(particles, values.sheetFrame.data(), from, to);
}

// A fixed step ignores d. Otherwise d is cut into equal steps of at most 0.03: 0.02 stays one
// step, and 0.05 becomes two of 0.025.
float ParticleSystem::GetStepDuration(bool fixedStep, float d)
{
    if (fixedStep)
        return FixedDeltaTime();
    if (d <= kMaxVariableStep)
        return d;
    return d / std::ceil(d / kMaxVariableStep);
}

// The part of an update that runs in a job. It works on particles, emission and bounds from the
// data PrepareUpdate gathered, and leaves whatever concerns other systems to FinishUpdate.
void ParticleSystem::Update(ParticleArrays& particles, float dt, bool fixedStep, int collisionBudget, bool procedural)
{
    ParticleSystemRuntime& r = *m_Runtime;
    r.collisionBudget = collisionBudget;
    // A negative playback speed counts as 0; in variable-step mode that ends the update below.
    const float d = std::max(0.0f, m_Settings->speed) * dt;
    const float s = GetStepDuration(fixedStep, d);
    // Written as a negated comparison so that a step that is not a number is turned away as well.
    if (!(s >= 0.00001f))
        return;
    if (r.playing)
    {
        r.accumulatedTime += d;
        // Emission of the other types is worked out once for the whole update, before the steps,
        // from the emitter's velocity. Emission over time happens inside each step.
        if (m_EmissionModule.type != kEmissionOverTime)
        {
            const float L = m_Settings->lengthInSec;
            float end = r.time + r.accumulatedTime;
            end = m_Settings->looping ? std::fmod(end, L) : std::min(end, L);
            int rateCount = 0;
            const int count = ComputeEmissionCount(r.emissionState, rateCount, r.emitterVelocity, r.time, end, d);
            EmitTimed(particles, end, d, rateCount, count, 0.0f);
        }
        UpdateSteps(particles, 0, s, procedural);
        // The steps have just aged the batches, so the particle array can now be rebuilt from
        // them.
        if (procedural)
            UpdateProcedural(particles);
    }
    UpdateBounds(particles);
}

// Uses up the accumulated time in whole steps and keeps the rest: 0.05 at a step of 0.02 runs two
// steps and carries 0.01 into the next update. That way the result does not depend on how frames
// cut up the time.
void ParticleSystem::UpdateSteps(ParticleArrays& particles, size_t fromIndex, float step, bool procedural)
{
    ParticleSystemRuntime& r = *m_Runtime;
    // The start delay eats accumulated time first: 0.5 accumulated against a delay of 0.2 leaves
    // 0.3 to simulate, and 0.1 against 0.2 leaves nothing and a delay of 0.1.
    if (r.delayRemaining > 0.0f)
    {
        const float a = r.accumulatedTime;
        const float delay = r.delayRemaining;
        r.accumulatedTime = std::max(0.0f, a - delay);
        r.delayRemaining = std::max(0.0f, delay - a);
    }
    if (r.accumulatedTime < step)
        return;
    // Clamped before converting: the quotient can exceed int's range for a tiny step.
    const float steps = std::floor(r.accumulatedTime / step);
    // The index of the last step. N - i is then the number of steps still to come after step i,
    // which StartParticles needs to place births along the emitter's path.
    const int N = (steps < float(kMaxStepsPerUpdate) ? int(steps) : kMaxStepsPerUpdate) - 1;
    for (int i = 0; r.accumulatedTime >= step; ++i)
    {
        if (i == kMaxStepsPerUpdate)
        {
            // At the cap the whole steps still owed are dropped and just the remainder is carried
            // on.
            r.accumulatedTime = std::fmod(r.accumulatedTime, step);
            break;
        }
        const float t0 = r.time;
        r.AdvanceTime(*m_Settings, step);
        const float t1 = r.time;
        const float stepsLeft = float(N - i);
        // Checked before the emission below, so the step that reaches the end emits nothing over
        // time any more.
        if (!m_Settings->looping && t1 >= m_Settings->lengthInSec)
        {
            r.stopped = true;
            r.stopEmitting = true;
        }
        // On the closed-form path a step only ages the batches; particles are not touched until
        // UpdateProcedural.
        if (procedural)
            for (ProceduralEmitBatch& batch : r.proceduralBatches)
                batch.age += step;
        else
            UpdateStep(particles, fromIndex, step);
        // Comes after the existing particles have moved. StartParticles ages newborns by their own
        // part of the step, and moving them in UpdateStep as well would count that time twice.
        if (m_EmissionModule.type == kEmissionOverTime && !r.stopEmitting)
        {
            int rateCount = 0;
            const int count = ComputeEmissionCount(r.emissionState, rateCount, r.emitterVelocity, t0, t1, step);
            if (procedural)
                RecordProceduralBatch(step, t1, rateCount, count);
            else
                EmitTimed(particles, t1, step, rateCount, count, stepsLeft);
        }
        r.accumulatedTime -= step;
        MergeStagingParticles();
        // The wind of the next step is tested against current bounds.
        if (!procedural && r.accumulatedTime >= step && m_ExternalForcesModule->GetEnabled())
            UpdateBounds(particles);
    }
}

// Returns the number of particles due between t0 and t1. rateCount tells how many of them are
// spread over the step by rate, and it is 0 when the module is off.
int ParticleSystem::ComputeEmissionCount(EmissionState& state, int& rateCount, const Vector3f& emitterVelocity, float t0,
                                         float t1, float dt) const
{
    rateCount = 0;
    if (!m_EmissionModule.GetEnabled())
        return 0;
    return m_EmissionModule.Emit(state, rateCount, emitterVelocity, t0, t1, dt, m_Settings->lengthInSec);
}

void ParticleSystem::EmitTimed(ParticleArrays& particles, float t, float dt, int rateCount, int count, float stepsLeft)
{
    count = LimitEmission(count);
    if (count <= 0)
        return;
    const size_t old = particles.Size();
    // If the limit has been lowered below the present count, the resize cuts the surplus, and
    // first equals the new size, so nothing is started.
    const size_t limit = GetParticleLimit();
    const size_t wanted = old + size_t(count);
    const size_t fresh = std::min(wanted, limit);
    particles.Resize(fresh);
    const size_t first = std::min(old, fresh);
    Matrix4x4f frame;
    // Particles that move with the transform are started in its own space; others are placed in
    // the world by the emitter's matrix.
    if (m_Settings->moveWithTransform)
        frame.SetIdentity();
    else
        frame = m_Runtime->localToWorld;
    StartParticles(m_Runtime->emissionState, m_Runtime->emitterVelocity, frame, particles, first, t, dt, rateCount, stepsLeft);
}

// A negative setting counts as 0, and large ones end at the fixed bound.
size_t ParticleSystem::GetParticleLimit() const
{
    return size_t(std::min(std::max(m_InitialModule.maxNumParticles, 0), int(kMaxParticleLimit)));
}

// Caps one emission and marks that it did so; the warning itself is left to PrepareUpdate.
// Negative counts pass through, so callers have to handle them.
int ParticleSystem::LimitEmission(int count)
{
    if (count <= kMaxParticlesPerEmission)
        return count;
    m_Runtime->emissionCut = true;
    return kMaxParticlesPerEmission;
}

// Sets up the particles from first to the end of the array, then brings each to the state it has
// at the end of the step: a particle born early in the step has already lived part of it.
void ParticleSystem::StartParticles(EmissionState& state, const Vector3f& v, const Matrix4x4f& frame, ParticleArrays& particles,
                                    size_t first, float t, float dt, int rateCount, float stepsLeft)
{
    // The shape runs on initialized particles, and the speed loop below scales the velocity it
    // leaves, so these three stages cannot change places.
    m_InitialModule.InitParticlesAt(*m_Settings, particles, frame, first, t);
    if (m_ShapeModule.GetEnabled())
        m_ShapeModule.Start(*m_Runtime, particles, frame, first);

    size_t count = particles.Size();
    const float nt = t / m_Settings->lengthInSec;
    // Added after the scaling, so the start speed does not multiply the share taken over from the
    // emitter.
    const Vector3f inherited = v * m_InitialModule.inheritVelocity;
    for (size_t i = first; i < count; ++i)
    {
        const float r = ParticleRandomFloat(particles.randomSeed[i], kStartSpeedOffset, 1);
        particles.velocity[i] = particles.velocity[i] * m_InitialModule.startSpeed.Evaluate(nt, r) + inherited;
    }

    // A killed particle's slot is examined again without advancing, because it then holds another
    // particle, which takes over the birth time of that slot.
    for (size_t j = first; j < count;)
    {
        const size_t k = j - first;
        float frac = 0.0f;
        if (k < size_t(std::max(rateCount, 0)))
        {
            // The fraction of the step the particle has already lived. With an accumulator of 0.5
            // and an interval of 0.25, four particles get 0.125, 0.375, 0.625 and 0.875. Those
            // beyond rateCount keep 0 and are born at the end of the step.
            const float x = (float(k) + state.accumulator) * state.interval;
            if (x >= 0.0f)
                frac = std::min(1.0f, x);
        }
        const float age = frac * dt;
        UpdateModules(particles, j, j + 1, age);
        // The frame holds the emitter's position at the end of the update, so the birth point is
        // moved back along its path. At a speed of 10, a step of 0.02, a fraction of 0.5 and one
        // step left, that is 10 * 1.5 * 0.02 = 0.3.
        particles.position[j] -= v * ((frac + stepsLeft) * dt);
        particles.lifetime[j] -= age;
        // A particle whose life is shorter than its share of the step is dead before it is first
        // seen.
        if (particles.lifetime[j] < 0.0f)
        {
            KillParticle(*m_Settings, *m_Runtime, particles, j, count);
            continue;
        }
        particles.position[j] += (particles.velocity[j] + particles.animatedVelocity[j]) * age;
        if (particles.usesRotationalSpeed)
            particles.rotation[j] += particles.rotationalSpeed[j] * age;
        if (m_SubModule->GetEnabled())
            m_SubModule->UpdateBirth(*m_Settings, *m_Runtime, particles, j, j + 1, age);
        ++j;
    }
    particles.Resize(count);
}

// Modules settle the velocities, then particles age and move, then sub-emitters and collision work
// at the new positions.
void ParticleSystem::UpdateStep(ParticleArrays& particles, size_t fromIndex, float dt)
{
    UpdateModules(particles, fromIndex, particles.Size(), dt);
    AgeAndIntegrate(particles, fromIndex, dt);
    UpdateSubEmittersAndCollision(particles, fromIndex, dt);
}

void ParticleSystem::UpdateSubEmittersAndCollision(ParticleArrays& particles, size_t fromIndex, float dt)
{
    // The size is read again here, since ageing may have removed particles.
    if (m_SubModule->GetEnabled())
        m_SubModule->UpdateBirth(*m_Settings, *m_Runtime, particles, fromIndex, particles.Size(), dt);
    if (m_CollisionModule->GetEnabled())
        m_CollisionModule->Update(*m_Settings, *m_Runtime, particles, fromIndex, dt);
}

// Runs the modules that change motion, for a whole array or, from StartParticles, a single
// particle. The order matters: velocity and forces come before the clamp so that their result is
// limited, and rotation by speed comes last so that it sees the final velocity.
void ParticleSystem::UpdateModules(ParticleArrays& particles, size_t from, size_t to, float dt)
{
    m_InitialModule.Update(*m_Settings, *m_Runtime, particles, from, to, dt);
    if (m_RotationModule->GetEnabled())
        m_RotationModule->Update(particles, from, to);
    if (m_VelocityModule->GetEnabled())
        m_VelocityModule->Update(*m_Settings, *m_Runtime, particles, from, to);
    if (m_ForceModule->GetEnabled())
        m_ForceModule->Update(*m_Settings, *m_Runtime, particles, from, to, dt);
    if (m_ExternalForcesModule->GetEnabled())
        m_ExternalForcesModule->Update(*m_Settings, *m_Runtime, particles, from, to, dt);
    if (m_ClampVelocityModule->GetEnabled())
        m_ClampVelocityModule->Update(*m_Settings, *m_Runtime, particles, from, to);
    if (m_RotationBySpeedModule->GetEnabled())
        m_RotationBySpeedModule->Update(particles, from, to);
}

// Removes dead particles first and then moves the survivors, so no work goes into particles about
// to vanish. A lifetime of exactly 0 survives this step.
void ParticleSystem::AgeAndIntegrate(ParticleArrays& particles, size_t fromIndex, float dt)
{
    size_t count = particles.Size();
    for (size_t i = fromIndex; i < count;)
    {
        particles.lifetime[i] -= dt;
        if (particles.lifetime[i] < 0.0f)
            KillParticle(*m_Settings, *m_Runtime, particles, i, count);
        else
            ++i;
    }
    particles.Resize(count);
    for (size_t j = fromIndex; j < count; ++j)
        particles.position[j] += (particles.velocity[j] + particles.animatedVelocity[j]) * dt;
    if (particles.usesRotationalSpeed)
        for (size_t j = fromIndex; j < count; ++j)
            particles.rotation[j] += particles.rotationalSpeed[j] * dt;
}

void ParticleSystem::UpdateBounds(const ParticleArrays& particles)
{
    ParticleSystemRuntime& r = *m_Runtime;
    const size_t count = particles.Size();
    // Without particles the box is a point at the origin, with no margin.
    if (count == 0)
    {
        r.boundsMin = r.boundsMax = Vector3f(0.0f, 0.0f, 0.0f);
        return;
    }
    const float inf = std::numeric_limits<float>::infinity();
    Vector3f lo(inf, inf, inf), hi(-inf, -inf, -inf);
    // The closed-form path uses a box covering the longest possible life instead of the present
    // positions.
    if (IsProcedural())
        ComputeProceduralBounds(lo, hi);
    else
    {
        for (size_t i = 0; i < count; ++i)
        {
            const Vector3f& p = particles.position[i];
            lo = Vector3f(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
            hi = Vector3f(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
        }
        // Stretched particles reach back along their velocity to the tail the renderer draws.
        ParticleSystemRenderer* renderer = GetParticleSystemRenderer(*this);
        if (renderer != nullptr && renderer->GetRenderMode() == kParticleRenderStretched)
            for (size_t i = 0; i < count; ++i)
            {
                const Vector3f w = particles.velocity[i] + particles.animatedVelocity[i];
                const float speedSquared = SqrMagnitude(w);
                // The length of the tail is divided by the speed, so a particle nearly at rest is
                // left out.
                if (!(speedSquared > 0.00001f))
                    continue;
                // At a velocity of 10, a velocity scale of 0.1, a length scale of 2 and a size of
                // 1, the tail lies 10 * (0.1 + 2 / 10) = 3 units behind the particle.
                const Vector3f p = particles.position[i] -
                                   particles.velocity[i] * (renderer->GetVelocityScale() +
                                                            renderer->GetLengthScale() * particles.size[i] / std::sqrt(speedSquared));
                lo = Vector3f(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
                hi = Vector3f(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
            }
    }
    float minimum, maximum;
    m_InitialModule.startSize.GetValueRange(minimum, maximum);
    // The margin follows the largest size a particle can reach: a start size of 2 gives 1.42, and
    // a size curve peaking at 1.5 raises that to 2.13.
    float margin = maximum * 0.71f;
    if (m_SizeModule->GetEnabled())
    {
        m_SizeModule->curve.GetValueRange(minimum, maximum);
        margin *= maximum;
    }
    if (m_SizeBySpeedModule->GetEnabled())
    {
        m_SizeBySpeedModule->curve.GetValueRange(minimum, maximum);
        margin *= maximum;
    }
    margin = std::max(margin, r.sizeMarginFloor);
    r.boundsMin = lo - Vector3f(margin, margin, margin);
    r.boundsMax = hi + Vector3f(margin, margin, margin);
}

// Appends the staged particles behind the live ones and empties the staging array. Indices of live
// particles stay valid.
void ParticleSystem::MergeStagingParticles()
{
    const size_t staged = m_StagingParticles.Size();
    if (staged == 0)
        return;
    const size_t live = m_Particles.Size();
    m_Particles.Resize(live + staged);
    // Optional channels are copied if the live array uses them, which is why the enabling code
    // switches them on in both arrays.
    m_Particles.CopyFrom(m_StagingParticles, live, m_Particles.usesAxisOfRotation, m_Particles.numEmitAccumulators > 0);
    m_StagingParticles.Resize(0);
}

// ---- closed-form simulation

bool ParticleSystem::CanSimulateProcedurally() const
{
    // The closed form computes a particle from its birth data and age alone, so whatever depends
    // on the path it took or on the moving emitter rules it out. That starts with simulation
    // outside the transform's space.
    if (!m_Settings->moveWithTransform)
        return false;
    const int lifetimeState = m_InitialModule.startLifetime.minMaxState;
    if (lifetimeState != kMMCScalar && lifetimeState != kMMCCurve)
        return false;
    if (m_EmissionModule.type == kEmissionOverDistance)
        return false;
    // These modules react to speed, surroundings or events along the way, for which there is no
    // formula in the age.
    if (m_ExternalForcesModule->GetEnabled() || m_ClampVelocityModule->GetEnabled() || m_RotationBySpeedModule->GetEnabled() ||
        m_CollisionModule->GetEnabled() || m_SubModule->GetEnabled())
        return false;
    // Curves have to be available as polynomials, because the closed form needs their integral up
    // to a given age.
    if (m_RotationModule->GetEnabled() && !m_RotationModule->curve.CanBuildGeneralPolynomials())
        return false;
    const VelocityModule& v = *m_VelocityModule;
    if (v.GetEnabled() && !(v.x.CanBuildGeneralPolynomials() && v.y.CanBuildGeneralPolynomials() && v.z.CanBuildGeneralPolynomials()))
        return false;
    const ForceModule& f = *m_ForceModule;
    // A force drawn anew per frame depends on how the time was cut into frames, so it cannot be
    // recomputed later.
    if (f.GetEnabled() && (f.randomizePerFrame || !(f.x.CanBuildGeneralPolynomials() && f.y.CanBuildGeneralPolynomials() &&
                                                    f.z.CanBuildGeneralPolynomials())))
        return false;
    return true;
}

bool ParticleSystem::IsProcedural() const
{
    // Stretched particles are drawn along their velocity and stay on the stepped path.
    if (GetParticleRenderMode(*this) == kParticleRenderStretched)
        return false;
    // The recorded capability is only refreshed by a read; a module switched on since then
    // (collision, sub-emitters, ...) must still keep the system on the stepped path.
    return m_Runtime->proceduralCapable && !m_Runtime->proceduralInvalid && CanSimulateProcedurally();
}

// Notes one emission so that its particles can be recreated at a later age. Adjacent births lie
// spacing seconds apart: an interval of 0.25 with a step of 0.02 gives 0.005.
void ParticleSystem::RecordProceduralBatch(float stepLength, float emissionTime, int rateCount, int count)
{
    dynamic_array<ProceduralEmitBatch>& batches = m_Runtime->proceduralBatches;
    long long existing = 0;
    for (const ProceduralEmitBatch& b : batches)
        existing += b.count;
    // Batches share the particle limit: with 95 recorded, a limit of 100 and 10 new ones, the
    // batch gets 5.
    const long long fresh = std::min<long long>(existing + std::max(LimitEmission(count), 0), (long long)GetParticleLimit());
    if (fresh <= existing)
        return;
    ProceduralEmitBatch batch;
    batch.emissionTime = emissionTime;
    batch.age = 0.0f;
    // Copied because the system's accumulator moves on with the next emission, while this batch
    // has to give its particles the same birth times at each rebuild.
    batch.accumulator = m_Runtime->emissionState.accumulator;
    batch.spacing = m_Runtime->emissionState.interval * stepLength;
    batch.count = int(fresh - existing);
    batch.rateCount = rateCount;
    batches.push_back(batch);
}

// Throws the particle array away and builds it anew from the batches, so nothing written into the
// particles themselves lasts beyond one update.
void ParticleSystem::UpdateProcedural(ParticleArrays& particles)
{
    ParticleSystemRuntime& r = *m_Runtime;
    particles.Resize(0);
    Matrix4x4f frame;
    if (m_Settings->moveWithTransform)
        frame.SetIdentity();
    else
        frame = r.localToWorld;
    const Vector3f g = m_InitialModule.GetGravity(*m_Settings, r);
    dynamic_array<ProceduralEmitBatch>& batches = r.proceduralBatches;
    for (size_t b = 0; b < batches.size();)
    {
        const ProceduralEmitBatch batch = batches[b];
        const size_t first = particles.Size();
        m_InitialModule.EmitBatch(*m_Settings, r, particles, batch);
        const size_t count = particles.Size();
        // A batch that yields no particles any more is replaced by the last one. b stays, so the
        // batch moved here is handled next.
        if (count == first)
        {
            batches[b] = batches.back();
            batches.pop_back();
            continue;
        }
        if (m_ShapeModule.GetEnabled())
            m_ShapeModule.Start(r, particles, frame, first);
        const float nt = batch.emissionTime / m_Settings->lengthInSec;
        for (size_t i = first; i < count; ++i)
        {
            const float speed = ParticleRandomFloat(particles.randomSeed[i], kStartSpeedOffset, 1);
            particles.velocity[i] = particles.velocity[i] * m_InitialModule.startSpeed.Evaluate(nt, speed);
            // The age the particle was given when its batch was emitted: a dead particle of the
            // batch leaves no gap in the ages of those after it.
            const float a = particles.startLifetime[i] - particles.lifetime[i];
            // Motion under constant gravity from the start velocity. With a velocity of 5, gravity
            // of -10 and an age of 1 the particle is back at 0 and its velocity becomes -5. The
            // position has to be computed first, as it needs the start velocity.
            particles.position[i] += particles.velocity[i] * a + g * (0.5f * a * a);
            particles.velocity[i] += g * a;
        }
        ++b;
    }
    // These add their share over the finished array, after positions and velocities are in place.
    if (particles.usesRotationalSpeed && m_RotationModule->GetEnabled())
        m_RotationModule->UpdateProcedural(particles);
    if (m_VelocityModule->GetEnabled())
        m_VelocityModule->UpdateProcedural(*m_Settings, r, particles);
    if (m_ForceModule->GetEnabled())
        m_ForceModule->IntegrateLifetime(*m_Settings, r, particles);
}

// A box that holds for the longest lifetime and the extremes of speed, so it does not depend on
// the particles alive now. Gravity, velocity and force each widen it in turn.
void ParticleSystem::ComputeProceduralBounds(Vector3f& lo, Vector3f& hi) const
{
    const ParticleSystemRuntime& r = *m_Runtime;
    float minimum, Lmax, smin, smax;
    m_InitialModule.startLifetime.GetValueRange(minimum, Lmax);
    m_InitialModule.startSpeed.GetValueRange(smin, smax);
    lo = hi = Vector3f(0.0f, 0.0f, 0.0f);
    // Distance covered along the z axis at the lowest and highest start speed. Starting the box at
    // the origin keeps the emitter inside it.
    const Vector3f travel[2] = {Vector3f(0.0f, 0.0f, 1.0f) * (smin * Lmax), Vector3f(0.0f, 0.0f, 1.0f) * (smax * Lmax)};
    for (const Vector3f& p : travel)
    {
        lo = Vector3f(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi = Vector3f(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
    if (m_ShapeModule.GetEnabled())
        m_ShapeModule.ExpandBounds(lo, hi, r.emitterScale, smin * Lmax, smax * Lmax);
    // Gravity stretches the box towards its own side only: -10 over a lifetime of 2 lowers lo.y by
    // 20 and leaves hi.y alone.
    const Vector3f d = m_InitialModule.GetGravity(*m_Settings, r) * (0.5f * Lmax * Lmax);
    lo += Vector3f(std::min(d.x, 0.0f), std::min(d.y, 0.0f), std::min(d.z, 0.0f));
    hi += Vector3f(std::max(d.x, 0.0f), std::max(d.y, 0.0f), std::max(d.z, 0.0f));
    Vector3f a, b;
    if (m_VelocityModule->GetEnabled())
    {
        m_VelocityModule->GetProceduralBounds(a, b, r.localToWorld, Lmax);
        lo += a;
        hi += b;
    }
    if (m_ForceModule->GetEnabled())
    {
        m_ForceModule->GetBounds(a, b, r.localToWorld, Lmax);
        lo += a;
        hi += b;
    }
}
