#pragma once

#include <cstdint>

// What the player uses of the particle systems: the frame's update around the scripts' late
// update, the legacy emitters, and the engine modules' random generators.
//
// Not built yet: until the particle systems land and install their module, the null form
// answers and there are no particles.

enum { kModuleRandomGeneratorCount = 5 };

class IParticlesModule
{
public:
    // Starts the frame's particle simulation on the job threads.
    virtual void ParticleSystemBeginUpdateAll() = 0;
    virtual void ParticleSystemEndUpdateAll() = 0;
    virtual void ParticleEmitterUpdateAll() = 0;
    // The five random generators of the engine modules (particles and physics own them), each
    // of four 32-bit state words; index 1 to 5.
    virtual void SetModuleRandomGeneratorState(int index, const uint32_t state[4]) = 0;

protected:
    ~IParticlesModule() {}
};

// The installed module, or the null form (which does nothing) while the area has not landed.
IParticlesModule& GetParticlesModule();
// Null restores the null form.
void SetParticlesModule(IParticlesModule* module);
