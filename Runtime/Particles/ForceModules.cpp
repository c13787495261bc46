#include "Runtime/Particles/ForceModules.h"

#include "Runtime/Particles/ParticleModuleMath.h"
#include "Runtime/Particles/ParticleSystemTypes.h"
#include "Runtime/Particles/ParticleSystemUtils.h"

namespace
{
    const std::uint32_t kForceRandomOffset = 0x12460F3Bu;
}

void ForceModule::Update(const ParticleSystemSettings& settings, const ParticleSystemRuntime& runtime, ParticleArrays& particles,
                         size_t first, size_t end, float dt)
{
    Matrix4x4f m;
    const bool convert = GetSpaceConversion(!settings.moveWithTransform, inWorldSpace, runtime.localToWorld, m);
    const MinMaxCurveSweep3 sweep(x, y, z);
    for (size_t i = first; i < end; ++i)
    {
        const float t = NormalizedAge(particles, i);
        float f[3];
        if (randomizePerFrame)
        {
            const float r1 = random.NextFloat();
            const float r2 = random.NextFloat();
            const float r3 = random.NextFloat();
            f[0] = x.Evaluate(t, r1);
            f[1] = y.Evaluate(t, r2);
            f[2] = z.Evaluate(t, r3);
        }
        else
        {
            float r[3];
            ParticleRandomFloat3(particles.randomSeed[i], kForceRandomOffset, r);
            sweep.Evaluate(t, r, f);
        }
        Vector3f force(f[0], f[1], f[2]);
        if (convert)
            force = m.MultiplyVector3(force);
        particles.velocity[i] += force * dt;
    }
}
