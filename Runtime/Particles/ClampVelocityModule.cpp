/*
 * Pulls particle velocities back towards a speed limit read from curves over the particle's age.
 * The speed tested is that of the stored and animated velocity together, but only the stored part
 * is written. Either one limit covers the whole length or each axis has its own.
 */
#include "Runtime/Particles/ClampVelocityModule.h"

#include <cmath>
#include "Runtime/Particles/ParticleModuleMath.h"
#include "Runtime/Particles/XorShiftRandom.h"
#include "Runtime/Particles/ParticleSystemTypes.h"
#include "Runtime/Particles/ParticleSystemUtils.h"

namespace
{
    const std::uint32_t kClampRandomOffset = 0x13371337u;

    // Dampen is the share of the excess removed.
    inline float ClampSpeed(float s, float limit, float dampen)
    {
        // With speed 10, limit 4 and dampen 0.25 the result is 0.75 * 10 + 0.25 * 4 = 8.5; dampen
        // 1 lands on the limit.
        return s > limit ? (1.0f - dampen) * s + dampen * limit : s;
    }
}

void ClampVelocityModule::Update(const ParticleSystemSettings& settings, const ParticleSystemRuntime& runtime,
                                 ParticleArrays& particles, size_t first, size_t end) const
{
    if (!separateAxis)
    {
        const MinMaxCurveSweep sweep(magnitude);
        for (size_t i = first; i < end; ++i)
        {
            const Vector3f v = particles.velocity[i] + particles.animatedVelocity[i];
            const float s = Magnitude(v);
            // A near-zero vector gets a zero direction, which avoids dividing by zero.
            const Vector3f n = s > 0.00001f ? v / s : Vector3f(0.0f, 0.0f, 0.0f);
            const float r = ParticleRandomFloat(particles.randomSeed[i], kClampRandomOffset, 1);
            const float limit = sweep.Evaluate(NormalizedAge(particles, i), r);
            // The animated part is taken off again so that adding it back gives the clamped total.
            particles.velocity[i] = n * ClampSpeed(s, limit, dampen) - particles.animatedVelocity[i];
        }
        return;
    }

    Matrix4x4f into, back;
    const bool convert = GetSpaceConversionPair(!settings.moveWithTransform, inWorldSpace, runtime.localToWorld, into, back);
    for (size_t i = first; i < end; ++i)
    {
        Vector3f v = particles.velocity[i] + particles.animatedVelocity[i];
        if (convert)
            v = into.MultiplyVector3(v);
        float r[3];
        ParticleRandomFloat3(particles.randomSeed[i], kClampRandomOffset, r);
        const float t = NormalizedAge(particles, i);
        const float limits[3] = { x.Evaluate(t, r[0]), y.Evaluate(t, r[1]), z.Evaluate(t, r[2]) };
        float c[3] = { v.x, v.y, v.z };
        // Limits compare with absolute values and copysign restores the direction: -10 becomes
        // -8.5 with limit 4 and dampen 0.25.
        for (int a = 0; a < 3; ++a)
            c[a] = std::copysign(ClampSpeed(std::fabs(c[a]), limits[a], dampen), c[a]);
        Vector3f w = Vector3f(c[0], c[1], c[2]) - particles.animatedVelocity[i];
        if (convert)
            w = back.MultiplyVector3(w);
        particles.velocity[i] = w;
    }
}
