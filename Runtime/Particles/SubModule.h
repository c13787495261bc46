#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Particles/ParticleSystemModule.h"

class ParticleSystem;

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
