#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Particles/EmissionModule.h"
#include "Runtime/Particles/ParticleSystemModule.h"

class ParticleArrays;
class ParticleSystem;

// What a job needs of a sub-emitter target, copied before the job starts.
struct SubEmitterSnapshot
{
    EmissionModule emission;
    float startLifetimeScalar;
    float startDelay;
    // The target's duration, or the largest float when it loops.
    float duration;
    ParticleSystem* target;

    int ComputeEmissionCount(EmissionState& state, int& rateCount, const Vector3f& velocity, float t0, float t1, float dt,
                             float length) const
    {
        return emission.Emit(state, rateCount, velocity, t0, t1, dt, length);
    }
};

// Up to six systems emitting on behalf of this system's particles: two at birth, two at
// collisions, two at death.
class SubModule : public ParticleSystemModule
{
public:
    enum { kSlots = 6 };

    SubModule() : ParticleSystemModule(false) {}

    // The targets of a kind (0 birth, 1 collision, 2 death) that resolve; 0 for other kinds.
    int GetSubEmitterCount(int kind) const;
    // Every slot that resolves, birth, collision and death in turn; answers the count.
    int GetSubEmitters(ParticleSystem* out[kSlots]) const;
    // The targets of one kind that resolve, slot 0 first.
    int GetSubEmittersOfKind(int kind, ParticleSystem* out[2]) const;
    // Each particle replays the birth targets' emission over its life.
    void UpdateBirth(const ParticleSystemSettings& settings, ParticleSystemRuntime& runtime, ParticleArrays& particles,
                     size_t first, size_t end, float dt) const;

    // The instantiation needs the complete ParticleSystem (ParticleSystem.cpp).
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(subEmitterBirth, "subEmitterBirth");
        transfer.Transfer(subEmitterBirth1, "subEmitterBirth1");
        transfer.Transfer(subEmitterCollision, "subEmitterCollision");
        transfer.Transfer(subEmitterCollision1, "subEmitterCollision1");
        transfer.Transfer(subEmitterDeath, "subEmitterDeath");
        transfer.Transfer(subEmitterDeath1, "subEmitterDeath1");
    }

    PPtr<ParticleSystem> subEmitterBirth;
    PPtr<ParticleSystem> subEmitterBirth1;
    PPtr<ParticleSystem> subEmitterCollision;
    PPtr<ParticleSystem> subEmitterCollision1;
    PPtr<ParticleSystem> subEmitterDeath;
    PPtr<ParticleSystem> subEmitterDeath1;
};
