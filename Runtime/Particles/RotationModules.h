#pragma once

#include <algorithm>
#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/ParticleSystemModule.h"

class ParticleArrays;
struct ParticleSystemRuntime;
struct ParticleSystemSettings;

// Rotation speed (radians per second) over the particle's age, or over its speed.
class RotationModule : public ParticleSystemModule
{
public:
    RotationModule() : ParticleSystemModule(false) {}

    // Adds to the per-step rotation speed; nothing while the particles have none.
    void Update(ParticleArrays& particles, size_t first, size_t end) const;
    // Closed form: the angle turned since birth added to every particle's rotation.
    void UpdateProcedural(ParticleArrays& particles) const;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(curve, "curve");
    }

    MinMaxCurve curve;
};

class RotationBySpeedModule : public ParticleSystemModule
{
public:
    RotationBySpeedModule() : ParticleSystemModule(false), range{0.0f, 1.0f} {}

    void Update(ParticleArrays& particles, size_t first, size_t end) const;

    // The upper end moves so that the range is never empty.
    void CheckConsistency() { range.y = std::max(range.y, range.x + 0.001f); }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(curve, "curve");
        transfer.Transfer(range, "range");
    }

    MinMaxCurve curve;
    ParticleSpeedRange range;
};
