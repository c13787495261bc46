#pragma once

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/ParticleSystemModule.h"
#include "Runtime/Particles/XorShiftRandom.h"

class ParticleArrays;
struct ParticleSystemRuntime;
struct ParticleSystemSettings;

// Acceleration per axis over the particle's age, in local or world space.
class ForceModule : public ParticleSystemModule
{
public:
    ForceModule() : ParticleSystemModule(false), inWorldSpace(false), randomizePerFrame(false) {}

    // Adds dt times the force of each particle's age to its velocity.
    void Update(const ParticleSystemSettings& settings, const ParticleSystemRuntime& runtime, ParticleArrays& particles,
                size_t first, size_t end, float dt);
    // Closed form: the effect of the force from birth to each particle's age.
    void IntegrateLifetime(const ParticleSystemSettings& settings, const ParticleSystemRuntime& runtime,
                           ParticleArrays& particles) const;
    // The extreme displacements over a life of longest seconds, in local space.
    void GetBounds(Vector3f& minimum, Vector3f& maximum, const Matrix4x4f& localToWorld, float longest) const;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(inWorldSpace, "inWorldSpace");
        transfer.Transfer(randomizePerFrame, "randomizePerFrame");
        transfer.Align();
    }

    MinMaxCurve x, y, z;
    bool inWorldSpace;
    bool randomizePerFrame;
    // For randomizePerFrame; never reseeded.
    XorShiftRandom random;
};

// The scene's wind, scaled.
class ExternalForcesModule : public ParticleSystemModule
{
public:
    ExternalForcesModule() : ParticleSystemModule(false), multiplier(1.0f) {}

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(multiplier, "multiplier");
    }

    float multiplier;
};
