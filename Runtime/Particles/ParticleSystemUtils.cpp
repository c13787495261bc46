#include "Runtime/Particles/ParticleSystemUtils.h"

#include "Runtime/Particles/ParticleArrays.h"
#include "Runtime/Particles/ParticleSystemTypes.h"

namespace
{
    // Only the main thread draws seeds (awake and restart), so no atomic is needed.
    std::uint32_t gParticleSeed = 0x1337;
}

std::uint32_t NextParticleSeed()
{
    return ++gParticleSeed;
}

void SetParticleSeedCounter(std::uint32_t value)
{
    gParticleSeed = value;
}

void ScaleOffsetForRange(float min, float max, float& scale, float& offset)
{
    scale = 1.0f / (max - min);
    offset = -min * scale;
}

bool GetSpaceConversion(bool simulationInWorldSpace, bool moduleInWorldSpace, const Matrix4x4f& localToWorld,
                        Matrix4x4f& out)
{
    if (simulationInWorldSpace == moduleInWorldSpace)
    {
        out.SetIdentity();
        return false;
    }
    if (simulationInWorldSpace)
        out = localToWorld;
    else
        Matrix4x4f::InvertAffine(localToWorld, out);
    return true;
}

bool GetSpaceConversionPair(bool simulationInWorldSpace, bool moduleInWorldSpace, const Matrix4x4f& localToWorld,
                            Matrix4x4f& first, Matrix4x4f& second)
{
    if (simulationInWorldSpace == moduleInWorldSpace)
    {
        first.SetIdentity();
        second.SetIdentity();
        return false;
    }
    Matrix4x4f inverse;
    Matrix4x4f::InvertAffine(localToWorld, inverse);
    first = simulationInWorldSpace ? localToWorld : inverse;
    second = simulationInWorldSpace ? inverse : localToWorld;
    return true;
}

void GetParticleWorldState(const ParticleSystemSettings& settings, const ParticleSystemRuntime& runtime,
                           const ParticleArrays& particles, size_t index, Vector3f& position, Vector3f& velocity)
{
    position = particles.position[index];
    velocity = particles.velocity[index] + particles.animatedVelocity[index];
    if (settings.moveWithTransform)
    {
        position = runtime.localToWorld.MultiplyPoint3(position);
        velocity = runtime.localToWorld.MultiplyVector3(velocity);
    }
}

void KillParticle(const ParticleSystemSettings&, ParticleSystemRuntime&, ParticleArrays& particles, size_t index,
                  size_t& count)
{
    const size_t last = count - 1;
    if (index != last)
        particles.CopyParticle(index, last);
    count = last;
}
