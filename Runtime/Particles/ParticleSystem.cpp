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
#include "Runtime/Particles/ClampVelocityModule.h"
#include "Runtime/Particles/CollisionModule.h"
#include "Runtime/Particles/ColorModules.h"
#include "Runtime/Particles/ForceModules.h"
#include "Runtime/Particles/ParticleSystemUtils.h"
#include "Runtime/Particles/RotationModules.h"
#include "Runtime/Particles/SizeModules.h"
#include "Runtime/Particles/SubModule.h"
#include "Runtime/Particles/UVModule.h"
#include "Runtime/Particles/VelocityModule.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    const float kMinDelta = 0.0001f;
    const float kMaxVariableStep = 0.03f;
    // The speed of a new particle: the first draw of its seed plus this offset.
    const std::uint32_t kStartSpeedOffset = 0x96AA4DE3u;

    dynamic_array<ParticleSystem*>& ActiveSystems()
    {
        static dynamic_array<ParticleSystem*> systems(kMemDynamicArray);
        return systems;
    }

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

    TimeManager* FindTimeManager()
    {
        return static_cast<TimeManager*>(GetManagerPtrFromTable(ManagerContext::kTimeManager));
    }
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

IMPLEMENT_CLASS(ParticleSystem)
IMPLEMENT_OBJECT_SERIALIZE(ParticleSystem)

void ParticleSystem::InitializeClass()
{
    RegisterMessageTable(ClassID_ParticleSystem, kOnDidModifyMeshDelete, &OnDidModifyMeshDeleteHandler);
    RegisterMessageTable(ClassID_ParticleSystem, kOnDidModifyMesh, &OnDidModifyMeshHandler);
}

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
    // Unlisting normally happens at deactivation; a system destroyed without one must not stay
    // behind in the list.
    RemoveFromActiveList();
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

    if (transfer.IsReading())
    {
        // Closed-form simulation is not available yet: every system steps.
        m_Runtime->proceduralCapable = false;
        m_Runtime->proceduralInvalid = true;
    }
}

bool ParticleSystem::IsGameObjectActive() const
{
    GameObject* go = GetGameObjectPtr();
    return go != nullptr && go->IsActive();
}

void ParticleSystem::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    m_InitialModule.ResetSeed(*m_Settings);
    m_ShapeModule.AwakeAfterLoad(*this, *m_Settings);
    if (mode == kDefaultAwakeFromLoad || !IsGameObjectActive())
        return;
    if (Transform* transform = QueryComponent<Transform>())
    {
        m_Runtime->localToWorld = transform->GetLocalToWorldMatrixNoScale();
        Matrix4x4f::InvertAffine(m_Runtime->localToWorld, m_Runtime->worldToLocal);
    }
    m_Runtime->sizeMarginFloor = 0.0f;
    m_Runtime->proceduralInvalid = false;
    if (m_Settings->playOnAwake)
        Play(true);
    if (m_Particles.Size() != 0 || m_Runtime->playing)
        AddToActiveList();
}

void ParticleSystem::ResetAfterCreate()
{
    Super::ResetAfterCreate();
    AddRendererIfMissing();
}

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
    SyncJobs();
    RemoveFromActiveList();
}

// ---- the list of updated systems

const dynamic_array<ParticleSystem*>& ParticleSystem::GetActiveSystems()
{
    return ActiveSystems();
}

void ParticleSystem::AddToActiveList()
{
    if (m_ActiveIndex != -1)
        return;
    dynamic_array<ParticleSystem*>& systems = ActiveSystems();
    m_ActiveIndex = int(systems.size());
    systems.push_back(this);
}

void ParticleSystem::RemoveFromActiveList()
{
    if (m_ActiveIndex < 0)
        return;
    dynamic_array<ParticleSystem*>& systems = ActiveSystems();
    const size_t index = size_t(m_ActiveIndex);
    m_ActiveIndex = -1;
    ParticleSystem* last = systems.back();
    systems[index] = last;
    if (last != this)
        last->m_ActiveIndex = int(index);
    systems.pop_back();
}

void ParticleSystem::SyncJobs()
{
    // Updates run on the calling thread so far: there is never a job to wait for.
}

// ---- playback

void ParticleSystem::Play(bool)
{
    if (!IsGameObjectActive() || m_Runtime->isSubEmitter)
        return;
    ParticleSystemRuntime& r = *m_Runtime;
    r.stopEmitting = false;
    r.playing = true;
    if (r.stopped)
    {
        // Prewarming needs the closed-form and fixed-step simulation of a later update; a
        // prewarmed system starts at once, without its delay.
        if (!m_Settings->prewarm)
            r.delayRemaining = m_Settings->startDelay;
        r.time = 0.0f;
        r.loopCount = 0;
        r.proceduralInvalid = false;
        r.accumulatedTime = 0.0f;
        r.emissionState.Clear();
    }
    AddToActiveList();
}

void ParticleSystem::Stop()
{
    m_Runtime->stopped = true;
    m_Runtime->stopEmitting = true;
}

void ParticleSystem::Clear(bool updateNow)
{
    m_Particles.Resize(0);
    m_StagingParticles.Resize(0);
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

void ParticleSystem::SetStartSize(float size)
{
    m_InitialModule.startSize.scalar = size;
    m_InitialModule.startSize.BuildPolynomials();
}

ColorRGBAf ParticleSystem::GetStartColor() const
{
    const ColorRGBA32 c = m_InitialModule.startColor.maxColor;
    return ColorRGBAf(float(c.r) / 255.0f, float(c.g) / 255.0f, float(c.b) / 255.0f, float(c.a) / 255.0f);
}

void ParticleSystem::SetStartColor(const ColorRGBAf& color)
{
    m_InitialModule.startColor.maxColor =
        ColorRGBA32(NormalizedToByte(color.r), NormalizedToByte(color.g), NormalizedToByte(color.b), NormalizedToByte(color.a));
}

void ParticleSystem::GetNumTiles(int& x, int& y) const
{
    x = y = 1;
    if (m_UVModule->GetEnabled())
        m_UVModule->GetNumTiles(x, y);
}

// ---- the update

void ParticleSystem::UpdateImmediate(float dt, bool fixedStep)
{
    m_Runtime->threadedUpdate = false;
    PrepareUpdate(dt);
    Update(m_Particles, dt, fixedStep, 0);
    FinishUpdate();
}

void ParticleSystem::EnableRotationalSpeed()
{
    if (!m_Particles.usesRotationalSpeed)
        m_Particles.SetUsesRotationalSpeed();
    if (!m_StagingParticles.usesRotationalSpeed)
        m_StagingParticles.SetUsesRotationalSpeed();
}

void ParticleSystem::PrepareUpdate(float dt)
{
    ParticleSystemRuntime& r = *m_Runtime;
    const Vector3f p0 = r.localToWorld.GetPosition();
    if (Transform* transform = QueryComponent<Transform>())
    {
        r.localToWorld = transform->GetLocalToWorldMatrixNoScale();
        Matrix4x4f::InvertAffine(r.localToWorld, r.worldToLocal);
        r.emitterScale = transform->GetWorldScaleLossy();
        if (r.playing && dt > kMinDelta)
            r.emitterVelocity = m_Settings->moveWithTransform ? Vector3f(0.0f, 0.0f, 0.0f) : (transform->GetPosition() - p0) / dt;
    }
    MergeStagingParticles();
    if (m_RotationModule->GetEnabled() || m_RotationBySpeedModule->GetEnabled())
        EnableRotationalSpeed();
}

void ParticleSystem::FinishUpdate()
{
    MergeStagingParticles();
}

float ParticleSystem::GetStepDuration(bool fixedStep, float d)
{
    if (fixedStep)
    {
        TimeManager* time = FindTimeManager();
        return time != nullptr ? time->GetFixedDeltaTime() : 0.02f;
    }
    if (d <= kMaxVariableStep)
        return d;
    return d / std::ceil(d / kMaxVariableStep);
}

void ParticleSystem::Update(ParticleArrays& particles, float dt, bool fixedStep, int collisionBudget)
{
    ParticleSystemRuntime& r = *m_Runtime;
    r.collisionBudget = collisionBudget;
    const float d = std::max(0.0f, m_Settings->speed) * dt;
    const float s = GetStepDuration(fixedStep, d);
    if (!(s >= 0.00001f))
        return;
    if (r.playing)
    {
        r.accumulatedTime += d;
        if (m_EmissionModule.type != kEmissionOverTime)
        {
            const float L = m_Settings->lengthInSec;
            float end = r.time + r.accumulatedTime;
            end = m_Settings->looping ? std::fmod(end, L) : std::min(end, L);
            int rateCount = 0;
            const int count = ComputeEmissionCount(r.emissionState, rateCount, r.emitterVelocity, r.time, end, d);
            EmitTimed(particles, end, d, rateCount, count, 0.0f);
        }
        UpdateSteps(particles, 0, s);
    }
    UpdateBounds(particles);
}

void ParticleSystem::UpdateSteps(ParticleArrays& particles, size_t fromIndex, float step)
{
    ParticleSystemRuntime& r = *m_Runtime;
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
    const int N = (steps < 2147483520.0f ? int(steps) : 2147483520) - 1;
    for (int i = 0; r.accumulatedTime >= step; ++i)
    {
        const float t0 = r.time;
        r.AdvanceTime(*m_Settings, step);
        const float t1 = r.time;
        const float stepsLeft = float(N - i);
        if (!m_Settings->looping && t1 >= m_Settings->lengthInSec)
        {
            r.stopped = true;
            r.stopEmitting = true;
        }
        UpdateStep(particles, fromIndex, step);
        if (m_EmissionModule.type == kEmissionOverTime && !r.stopEmitting)
        {
            int rateCount = 0;
            const int count = ComputeEmissionCount(r.emissionState, rateCount, r.emitterVelocity, t0, t1, step);
            EmitTimed(particles, t1, step, rateCount, count, stepsLeft);
        }
        r.accumulatedTime -= step;
        MergeStagingParticles();
    }
}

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
    if (count <= 0)
        return;
    const size_t old = particles.Size();
    const size_t limit = size_t(std::max(m_InitialModule.maxNumParticles, 0));
    const size_t wanted = old + size_t(count);
    const size_t fresh = std::min(wanted, limit);
    particles.Resize(fresh);
    const size_t first = std::min(old, fresh);
    Matrix4x4f frame;
    if (m_Settings->moveWithTransform)
        frame.SetIdentity();
    else
        frame = m_Runtime->localToWorld;
    StartParticles(m_Runtime->emissionState, m_Runtime->emitterVelocity, frame, particles, first, t, dt, rateCount, stepsLeft);
}

void ParticleSystem::StartParticles(EmissionState& state, const Vector3f& v, const Matrix4x4f& frame, ParticleArrays& particles,
                                    size_t first, float t, float dt, int rateCount, float stepsLeft)
{
    m_InitialModule.InitParticlesAt(*m_Settings, particles, frame, first, t);
    if (m_ShapeModule.GetEnabled())
        m_ShapeModule.Start(*m_Runtime, particles, frame, first);

    size_t count = particles.Size();
    const float nt = t / m_Settings->lengthInSec;
    const Vector3f inherited = v * m_InitialModule.inheritVelocity;
    for (size_t i = first; i < count; ++i)
    {
        const float r = ParticleRandomFloat(particles.randomSeed[i], kStartSpeedOffset, 1);
        particles.velocity[i] = particles.velocity[i] * m_InitialModule.startSpeed.Evaluate(nt, r) + inherited;
    }

    for (size_t j = first; j < count;)
    {
        const size_t k = j - first;
        float frac = 0.0f;
        if (k < size_t(std::max(rateCount, 0)))
        {
            const float x = (float(k) + state.accumulator) * state.interval;
            if (x >= 0.0f)
                frac = std::min(1.0f, x);
        }
        const float age = frac * dt;
        UpdateModules(particles, j, j + 1, age);
        particles.position[j] -= v * ((frac + stepsLeft) * dt);
        particles.lifetime[j] -= age;
        if (particles.lifetime[j] < 0.0f)
        {
            KillParticle(*m_Settings, *m_Runtime, particles, j, count);
            continue;
        }
        particles.position[j] += (particles.velocity[j] + particles.animatedVelocity[j]) * age;
        if (particles.usesRotationalSpeed)
            particles.rotation[j] += particles.rotationalSpeed[j] * age;
        ++j;
    }
    particles.Resize(count);
}

void ParticleSystem::UpdateStep(ParticleArrays& particles, size_t fromIndex, float dt)
{
    UpdateModules(particles, fromIndex, particles.Size(), dt);
    AgeAndIntegrate(particles, fromIndex, dt);
}

void ParticleSystem::UpdateModules(ParticleArrays& particles, size_t from, size_t to, float dt)
{
    m_InitialModule.Update(*m_Settings, *m_Runtime, particles, from, to, dt);
}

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
    if (count == 0)
    {
        r.boundsMin = r.boundsMax = Vector3f(0.0f, 0.0f, 0.0f);
        return;
    }
    const float inf = std::numeric_limits<float>::infinity();
    Vector3f lo(inf, inf, inf), hi(-inf, -inf, -inf);
    for (size_t i = 0; i < count; ++i)
    {
        const Vector3f& p = particles.position[i];
        lo = Vector3f(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi = Vector3f(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
    float minimum, maximum;
    m_InitialModule.startSize.GetValueRange(minimum, maximum);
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

void ParticleSystem::MergeStagingParticles()
{
    const size_t staged = m_StagingParticles.Size();
    if (staged == 0)
        return;
    const size_t live = m_Particles.Size();
    m_Particles.Resize(live + staged);
    m_Particles.CopyFrom(m_StagingParticles, live, m_Particles.usesAxisOfRotation, m_Particles.numEmitAccumulators > 0);
    m_StagingParticles.Resize(0);
}
