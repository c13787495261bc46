#pragma once

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/MinMaxGradient.h"
#include "Runtime/Particles/ParticleSystemModule.h"
#include "Runtime/Particles/XorShiftRandom.h"

class ParticleArrays;
struct ProceduralEmitBatch;
struct ParticleSystemRuntime;
struct ParticleSystemSettings;

// Where the initial module reads the physics gravity; the physics library installs it. With
// none installed there is no gravity.
typedef Vector3f ParticleGravitySource();
void SetParticleGravitySource(ParticleGravitySource* source);

// The start values of new particles, gravity and the particle limit; always on. Its generator
// gives every new particle its start values and its own seed.
class InitialModule : public ParticleSystemModule
{
public:
    InitialModule();

    void ResetSeed(const ParticleSystemSettings& settings);
    Vector3f GetGravity(const ParticleSystemSettings& settings, const ParticleSystemRuntime& runtime) const;
    // Initialises the particles from first to the end of the arrays, at the emission frame.
    void InitParticlesAt(const ParticleSystemSettings& settings, ParticleArrays& particles, const Matrix4x4f& frame,
                         size_t first, float time);
    // Appends the particles of a recorded step that are still alive, at the emission frame.
    void EmitBatch(const ParticleSystemSettings& settings, const ParticleSystemRuntime& runtime, ParticleArrays& particles,
                   const ProceduralEmitBatch& batch);
    // Gravity over dt, and the per-step velocities and rotation speeds cleared.
    void Update(const ParticleSystemSettings& settings, const ParticleSystemRuntime& runtime, ParticleArrays& particles,
                size_t first, size_t end, float dt) const;
    void CheckConsistency();

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        enabled = true;
        TransferEnabled(transfer);
        transfer.Transfer(startLifetime, "startLifetime");
        transfer.Transfer(startSpeed, "startSpeed");
        transfer.Transfer(startColor, "startColor");
        transfer.Transfer(startSize, "startSize");
        transfer.Transfer(startRotation, "startRotation");
        transfer.Transfer(gravityModifier, "gravityModifier");
        transfer.Transfer(inheritVelocity, "inheritVelocity");
        transfer.TransferWithTypeString(maxNumParticles, "maxNumParticles", "int");
    }

    MinMaxCurve startLifetime;
    MinMaxCurve startSpeed;
    MinMaxGradient startColor;
    MinMaxCurve startSize;
    MinMaxCurve startRotation;
    float gravityModifier;
    float inheritVelocity;
    int maxNumParticles;
    XorShiftRandom random;
};
