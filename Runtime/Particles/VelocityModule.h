#pragma once

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/ParticleSystemModule.h"

class ParticleArrays;
struct ParticleSystemRuntime;
struct ParticleSystemSettings;

// An extra velocity per axis over the particle's age, in local or world space.
class VelocityModule : public ParticleSystemModule
{
public:
    VelocityModule() : ParticleSystemModule(false), inWorldSpace(false) {}

    // Adds the velocity of each particle's age to its animated velocity.
    void Update(const ParticleSystemSettings& settings, const ParticleSystemRuntime& runtime, ParticleArrays& particles,
                size_t first, size_t end) const;
    // Closed form: the displacement since birth into position, the current value into the
    // animated velocity.
    void UpdateProcedural(const ParticleSystemSettings& settings, const ParticleSystemRuntime& runtime,
                          ParticleArrays& particles) const;
    // The displacement box over a life of longest seconds, in local space.
    void GetProceduralBounds(Vector3f& minimum, Vector3f& maximum, const Matrix4x4f& localToWorld, float longest) const;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(inWorldSpace, "inWorldSpace");
        transfer.Align();
    }

    MinMaxCurve x, y, z;
    bool inWorldSpace;
};
