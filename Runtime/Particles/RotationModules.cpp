/*
 * Turns curves into spin. Both Update methods add to rotationalSpeed for a range of particles,
 * while UpdateProcedural adds a whole angle to rotation from the integrated curve. RotationModule
 * draws its random number from the same seed and offset on both paths, so a particle keeps the
 * same number whichever one runs.
 */
#include "Runtime/Particles/RotationModules.h"

#include "Runtime/Particles/IntegratedCurve.h"

#include "Runtime/Particles/ParticleModuleMath.h"
#include "Runtime/Particles/XorShiftRandom.h"
#include "Runtime/Particles/ParticleSystemUtils.h"

namespace
{
    // Different offsets give the two modules separate random numbers from one particle seed.
    const std::uint32_t kRotationRandomOffset = 0x6AED452Eu;
    const std::uint32_t kRotationBySpeedRandomOffset = 0xDEC4AEA1u;
}

void RotationModule::Update(ParticleArrays& particles, size_t first, size_t end) const
{
    if (!particles.usesRotationalSpeed)
        return;
    const MinMaxCurveSweep sweep(curve);
    for (size_t i = first; i < end; ++i)
    {
        const float r = ParticleRandomFloat(particles.randomSeed[i], kRotationRandomOffset, 1);
        particles.rotationalSpeed[i] += sweep.Evaluate(NormalizedAge(particles, i), r);
    }
}

void RotationBySpeedModule::Update(ParticleArrays& particles, size_t first, size_t end) const
{
    if (!particles.usesRotationalSpeed)
        return;
    // A constant needs neither the particle's speed nor a random number, so the range is not read.
    if (curve.minMaxState == kMMCScalar)
    {
        for (size_t i = first; i < end; ++i)
            particles.rotationalSpeed[i] += curve.scalar;
        return;
    }
    float scale, offset;
    // CheckConsistency keeps the range from being empty, which this division needs. With a range
    // of 2 to 6, speed 5 gives t 0.75, and speed 8 gives 1.5, which is clamped to 1.
    ScaleOffsetForRange(range.x, range.y, scale, offset);
    const MinMaxCurveSweep sweep(curve);
    for (size_t i = first; i < end; ++i)
    {
        const float speed = Magnitude(particles.velocity[i] + particles.animatedVelocity[i]);
        float t = offset + scale * speed;
        t = t < 0.0f ? 0.0f : std::min(t, 1.0f);
        const float r = ParticleRandomFloat(particles.randomSeed[i], kRotationBySpeedRandomOffset, 1);
        particles.rotationalSpeed[i] += sweep.Evaluate(t, r);
    }
}

void RotationModule::UpdateProcedural(ParticleArrays& particles) const
{
    const IntegratedMinMaxCurve integral(curve, false);
    const size_t count = particles.Size();
    for (size_t i = 0; i < count; ++i)
    {
        const float r = ParticleRandomFloat(particles.randomSeed[i], kRotationRandomOffset, 1);
        // The integral runs over normalized age, so the lifetime turns it back into seconds: a
        // constant 2 rad/s at half of a 4 second life gives 1 · 4 = 4 radians.
        particles.rotation[i] += particles.startLifetime[i] * integral.Evaluate(NormalizedAge(particles, i), r);
    }
}
