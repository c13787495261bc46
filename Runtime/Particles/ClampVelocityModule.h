/*
 * Holds the settings of a speed limit and keeps them usable: CheckConsistency brings them into
 * range and rebuilds the curves' polynomials, and Transfer passes them to a serializer.
 */
#pragma once

#include <algorithm>
#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/ParticleSystemModule.h"

class ParticleArrays;
struct ParticleSystemRuntime;
struct ParticleSystemSettings;

// Limits the speed, as a whole or per axis; dampen is the share of the excess removed per step.
class ClampVelocityModule : public ParticleSystemModule
{
public:
    ClampVelocityModule() : ParticleSystemModule(false), separateAxis(false), inWorldSpace(false), dampen(1.0f) {}

    void Update(const ParticleSystemSettings& settings, const ParticleSystemRuntime& runtime, ParticleArrays& particles,
                size_t first, size_t end) const;

    void CheckConsistency()
    {
        // Written so that NaN fails the test and becomes 0; 1.5 gives 1 and -0.2 gives 0.
        dampen = dampen > 0.0f ? std::min(dampen, 1.0f) : 0.0f;
        for (MinMaxCurve* curve : { &x, &y, &z, &magnitude })
        {
            // Clamped before BuildPolynomials, which then works on the corrected curve.
            curve->scalar = std::max(curve->scalar, 0.0f);
            curve->BuildPolynomials();
        }
    }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(magnitude, "magnitude");
        transfer.Transfer(separateAxis, "separateAxis");
        transfer.Transfer(inWorldSpace, "inWorldSpace");
        // Pads the stream after the two bools, before the float; moving or dropping this shifts
        // the stored layout.
        transfer.Align();
        transfer.Transfer(dampen, "dampen");
    }

    MinMaxCurve x, y, z;
    MinMaxCurve magnitude;
    bool separateAxis;
    bool inWorldSpace;
    float dampen;
};
