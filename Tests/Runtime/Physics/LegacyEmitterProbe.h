#pragma once

#include "Runtime/Particles/ParticleEmitter.h"

enum
{
    ClassID_LegacyEmitterProbe = 219
};

// A concrete legacy emitter for the tests: new particles start at the emitter's position with
// the start velocity it is handed, a fixed energy and size.
class LegacyEmitterProbe : public ParticleEmitter
{
    REGISTER_DERIVED_CLASS(LegacyEmitterProbe, ParticleEmitter)
public:
    explicit LegacyEmitterProbe(MemLabelId label) : ParticleEmitter(label) {}
    // The legacy stages are registered for the tests only.
    static void RegisterLegacyClasses();

    float startEnergy = 1.0f;
    float startSize = 0.1f;
    Vector3f lastStartVelocity = Vector3f(0, 0, 0);

protected:
    void SetupParticles(LegacyParticleArray& particles, const Vector3f& velocity, const Matrix3x3f& rotation,
                        size_t first) override;
};
