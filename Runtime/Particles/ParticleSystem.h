#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Particles/EmissionModule.h"
#include "Runtime/Particles/InitialModule.h"
#include "Runtime/Particles/ParticleArrays.h"
#include "Runtime/Particles/ParticleSystemTypes.h"
#include "Runtime/Particles/ShapeModule.h"

class SizeModule;
class RotationModule;
class ColorModule;
class UVModule;
class VelocityModule;
class ForceModule;
class ExternalForcesModule;
class ClampVelocityModule;
class SizeBySpeedModule;
class RotationBySpeedModule;
class ColorBySpeedModule;
class CollisionModule;
class SubModule;
class JobScheduler;

// The world-collision raycast budget of the current quality level; the player installs it.
// With none installed the budget is 0.
typedef int ParticleRaycastBudgetSource();
// Answers the source it replaces.
ParticleRaycastBudgetSource* SetParticleRaycastBudgetSource(ParticleRaycastBudgetSource* source);

struct ParticleRenderValues;

// Emits and simulates the particles of one game object: a serialized header, sixteen modules,
// the live and the staging particles, and the playback state. It reaches its renderer by
// asking the game object whenever it needs it.
class ParticleSystem : public Component
{
    REGISTER_DERIVED_CLASS(ParticleSystem, Component)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit ParticleSystem(MemLabelId label);
    ~ParticleSystem() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    // Adds the renderer the system draws through when the game object has none.
    void ResetAfterCreate() override;
    void Deactivate(DeactivateOperation operation) override;

    static void InitializeClass();
    static void CleanupClass() {}

    // Playback.
    void Play(bool prewarmAllowed = true);
    void Stop();
    void Clear(bool updateNow = true);
    bool IsPlaying() const { return m_Runtime->playing; }
    bool IsAlive() const;
    // Runs t seconds at once in fixed steps and leaves the system paused; restart begins
    // from a cleared system, with the window of the longest particle life before t.
    void Simulate(float t, bool restart);
    void Prewarm();
    bool ComputeSimulationWindow(float& window, float t);
    // The longest life along the sub-emitter chains that start here.
    float GetSubEmitterChainLifetime(float base) const;
    // Closed-form simulation: the settings that allow it, and whether it is used now.
    bool CanSimulateProcedurally() const;
    bool IsProcedural() const;
    void RecordProceduralBatch(float stepLength, float emissionTime, int rateCount, int count);
    // Rebuilds every particle from the recorded batches.
    void UpdateProcedural(ParticleArrays& particles);
    void Cull();
    void OnBecameInvisible();
    void OnBecameVisible();

    // Prepares, simulates and finishes one update at once on the calling thread.
    void UpdateImmediate(float dt, bool fixedStep, int collisionBudget = 0, bool procedural = false);

    // The simulation step.
    void PrepareUpdate(float dt);
    void Update(ParticleArrays& particles, float dt, bool fixedStep, int collisionBudget, bool procedural = false);
    void FinishUpdate();
    static float GetStepDuration(bool fixedStep, float d);
    void UpdateSteps(ParticleArrays& particles, size_t fromIndex, float step, bool procedural = false);
    int ComputeEmissionCount(EmissionState& state, int& rateCount, const Vector3f& emitterVelocity, float t0, float t1, float dt) const;
    void EmitTimed(ParticleArrays& particles, float t, float dt, int rateCount, int count, float stepsLeft);
    // The live particles a system may have: its "maxNumParticles", at most kMaxParticleLimit;
    // and what one emission may add, at most kMaxParticlesPerEmission (the rest is dropped).
    static const int kMaxParticleLimit = 1000000;
    static const int kMaxParticlesPerEmission = 100000;
    size_t GetParticleLimit() const;
    int LimitEmission(int count);
    void StartParticles(EmissionState& state, const Vector3f& emitterVelocity, const Matrix4x4f& frame, ParticleArrays& particles,
                        size_t first, float t, float dt, int rateCount, float stepsLeft);
    void UpdateStep(ParticleArrays& particles, size_t fromIndex, float dt);
    void UpdateModules(ParticleArrays& particles, size_t from, size_t to, float dt);
    void UpdateSubEmittersAndCollision(ParticleArrays& particles, size_t fromIndex, float dt);
    void AgeAndIntegrate(ParticleArrays& particles, size_t fromIndex, float dt);
    void UpdateBounds(const ParticleArrays& particles);
    void MergeStagingParticles();

    // The sub-emitter hand-off.
    int PrepareSubEmitters();
    int EstimateParticleSteps(float dt, bool fixedStep) const;
    void ReplaySubEmitterRecords();
    void FreeSubEmitterData();
    // Emits a record into this system: into the staging particles from an update on the
    // calling thread, else into the live ones.
    void EmitFromRecord(const SubEmitterEmitRecord& record, bool toStaging);
    void ActivateAfterExternalEmit();

    // The list of systems updated every frame.
    static const dynamic_array<ParticleSystem*>& GetActiveSystems();
    void AddToActiveList();
    void RemoveFromActiveList();
    bool IsListed() const { return m_ActiveIndex >= 0; }
    // Waits for the frame's particle jobs and finishes every system; every access from
    // outside a system's own update comes through here first.
    static void SyncJobs();
    // The frame's update: preparation and one job per listed system, then the wait, the
    // finish and the removal of finished systems.
    static void BeginUpdateAll(float dt);
    static void EndUpdateAll();
    // Swaps the event buffers of the systems that report collisions and delivers the frame's.
    static void SendCollisionMessages();
    static bool AreJobsPending();
    // Where the frame's jobs go; null uses the process's scheduler, and without one every
    // update runs on the calling thread.
    static void SetJobScheduler(JobScheduler* scheduler);
    static void DistributeCollisionBudget();
    bool HasBudgetedCollision() const;
    int GetCollisionBudget() const { return m_CollisionBudget; }
    int GetCollisionFrameCountdown() const { return m_CollisionFrameCountdown; }

    // Script-visible values.
    bool GetLoop() const { return m_Settings->looping; }
    void SetLoop(bool loop) { m_Settings->looping = loop; }
    float GetTime() const { return m_Runtime->time; }
    float GetDuration() const { return m_Settings->lengthInSec; }
    float GetStartSize() const { return m_InitialModule.startSize.scalar; }
    void SetStartSize(float size);
    ColorRGBAf GetStartColor() const;
    void SetStartColor(const ColorRGBAf& color);

    ParticleArrays& GetParticles() { return m_Particles; }
    ParticleArrays& GetStagingParticles() { return m_StagingParticles; }
    ParticleSystemSettings& GetSettings() { return *m_Settings; }
    ParticleSystemRuntime& GetRuntime() { return *m_Runtime; }
    InitialModule& GetInitialModule() { return m_InitialModule; }
    ShapeModule& GetShapeModule() { return m_ShapeModule; }
    EmissionModule& GetEmissionModule() { return m_EmissionModule; }
    SizeModule& GetSizeModule() { return *m_SizeModule; }
    RotationModule& GetRotationModule() { return *m_RotationModule; }
    ColorModule& GetColorModule() { return *m_ColorModule; }
    UVModule& GetUVModule() { return *m_UVModule; }
    VelocityModule& GetVelocityModule() { return *m_VelocityModule; }
    ForceModule& GetForceModule() { return *m_ForceModule; }
    ExternalForcesModule& GetExternalForcesModule() { return *m_ExternalForcesModule; }
    ClampVelocityModule& GetClampVelocityModule() { return *m_ClampVelocityModule; }
    SizeBySpeedModule& GetSizeBySpeedModule() { return *m_SizeBySpeedModule; }
    RotationBySpeedModule& GetRotationBySpeedModule() { return *m_RotationBySpeedModule; }
    ColorBySpeedModule& GetColorBySpeedModule() { return *m_ColorBySpeedModule; }
    CollisionModule& GetCollisionModule() { return *m_CollisionModule; }
    SubModule& GetSubModule() { return *m_SubModule; }
    // 1 by 1 unless the texture sheet module is on.
    void GetNumTiles(int& x, int& y) const;
    // The drawn colours, sizes and sheet positions of particles from to to - 1 of particles
    // (this system's own or a combined copy): the stored values through the colour, size and
    // texture sheet modules.
    void ComputeRenderValues(const ParticleArrays& particles, ParticleRenderValues& values, size_t from, size_t to) const;

private:
    bool IsGameObjectActive() const;
    void AddRendererIfMissing();
    void EnableRotationalSpeed();
    void ComputeProceduralBounds(Vector3f& boundsMin, Vector3f& boundsMax) const;
    float GetLongestLifetime() const;
    float ChainLifetime(float base, dynamic_array<const ParticleSystem*>& chain) const;
    static void* UpdateJob(void* system);

    ParticleArrays m_Particles;
    ParticleArrays m_StagingParticles;
    ParticleSystemSettings* m_Settings;
    ParticleSystemRuntime* m_Runtime;
    InitialModule m_InitialModule;
    ShapeModule m_ShapeModule;
    EmissionModule m_EmissionModule;
    SizeModule* m_SizeModule;
    RotationModule* m_RotationModule;
    ColorModule* m_ColorModule;
    UVModule* m_UVModule;
    VelocityModule* m_VelocityModule;
    ForceModule* m_ForceModule;
    ExternalForcesModule* m_ExternalForcesModule;
    ClampVelocityModule* m_ClampVelocityModule;
    SizeBySpeedModule* m_SizeBySpeedModule;
    RotationBySpeedModule* m_RotationBySpeedModule;
    ColorBySpeedModule* m_ColorBySpeedModule;
    CollisionModule* m_CollisionModule;
    SubModule* m_SubModule;
    float m_JobDeltaTime;
    int m_LastCollisionQuality;
    int m_CollisionFrameInterval;
    int m_CollisionFrameCountdown;
    int m_CollisionBudget;
    int m_ActiveIndex;
};
