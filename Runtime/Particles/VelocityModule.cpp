#include "Runtime/Particles/VelocityModule.h"

#include "Runtime/Particles/ParticleModuleMath.h"
#include "Runtime/Particles/XorShiftRandom.h"
#include "Runtime/Particles/ParticleSystemTypes.h"
#include "Runtime/Particles/ParticleSystemUtils.h"

namespace
{
    const std::uint32_t kVelocityRandomOffset = 0xE0FBD834u;
}

void VelocityModule::Update(const ParticleSystemSettings& settings, const ParticleSystemRuntime& runtime,
                            ParticleArrays& particles, size_t first, size_t end) const
{
    Matrix4x4f m;
    const bool convert = GetSpaceConversion(!settings.moveWithTransform, inWorldSpace, runtime.localToWorld, m);
    const MinMaxCurveSweep3 sweep(x, y, z);
    for (size_t i = first; i < end; ++i)
    {
        float r[3], v[3];
        ParticleRandomFloat3(particles.randomSeed[i], kVelocityRandomOffset, r);
        sweep.Evaluate(NormalizedAge(particles, i), r, v);
        Vector3f velocity(v[0], v[1], v[2]);
        if (convert)
            velocity = m.MultiplyVector3(velocity);
        particles.animatedVelocity[i] += velocity;
    }
}
