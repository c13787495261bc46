#pragma once

#include <algorithm>
#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/ParticleSystemModule.h"

class ParticleArrays;

// Scale the drawn size over the particle's age, or over its speed.
class SizeModule : public ParticleSystemModule
{
public:
    SizeModule() : ParticleSystemModule(false) {}

    // Multiplies the render sizes of particles first to end - 1; a multiplier below zero (or
    // not a number) counts as zero.
    void Update(const ParticleArrays& particles, float* sizes, size_t first, size_t end) const;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(curve, "curve");
    }

    MinMaxCurve curve;
};

class SizeBySpeedModule : public ParticleSystemModule
{
public:
    SizeBySpeedModule() : ParticleSystemModule(false), range{0.0f, 1.0f} {}

    // The lower end moves so that the range is never empty.
    void CheckConsistency() { range.x = std::min(range.x, range.y - 0.001f); }
    void Update(const ParticleArrays& particles, float* sizes, size_t first, size_t end) const;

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
