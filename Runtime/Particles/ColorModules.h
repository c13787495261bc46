/*
 * Holds the gradients that tint particles by age or by speed, with the speed range over which the
 * second gradient is spread, and passes them to a serializer.
 */
#pragma once

#include <algorithm>
#include "Runtime/Particles/MinMaxGradient.h"
#include "Runtime/Particles/ParticleSystemModule.h"

class ParticleArrays;

// Tint the drawn colour over the particle's age, or over its speed.
class ColorModule : public ParticleSystemModule
{
public:
    ColorModule() : ParticleSystemModule(false) {}

    // Multiplies the render colours of particles first to end - 1.
    void Update(const ParticleArrays& particles, ColorRGBA32* colors, size_t first, size_t end) const;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(gradient, "gradient");
    }

    MinMaxGradient gradient;
};

class ColorBySpeedModule : public ParticleSystemModule
{
public:
    ColorBySpeedModule() : ParticleSystemModule(false), range{0.0f, 1.0f} {}

    // Lowers range.x, not range.y, when the two meet or cross, to leave a width to scale by: 5 and
    // 5 become 4.999 and 5.
    void CheckConsistency() { range.x = std::min(range.x, range.y - 0.001f); }
    void Update(const ParticleArrays& particles, ColorRGBA32* colors, size_t first, size_t end) const;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(gradient, "gradient");
        transfer.Transfer(range, "range");
    }

    MinMaxGradient gradient;
    ParticleSpeedRange range;
};
