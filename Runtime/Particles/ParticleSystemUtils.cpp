/*
 * Draws seeds, converts vectors between a module's space and simulation space, and carries
 * particle births, hits and deaths into sub-emitters. KillParticle emits into each death target
 * through EmitSubEmitter before it overwrites the dying slot. EmitSubEmitter reads the particle
 * through GetParticleWorldState, so its records hold world-space values, and either emits at once
 * or queues the record in the runtime, depending on threadedUpdate.
 */
#include "Runtime/Particles/ParticleSystemUtils.h"

#include <algorithm>

#include "Runtime/Particles/ParticleArrays.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemTypes.h"
#include "Runtime/Particles/SubModule.h"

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
    // The two ends must differ, since their difference is the divisor. For min 2 and max 6 the
    // scale is 0.25 and the offset -0.5, so 4 maps to 0.5.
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
    // One inversion serves both results, since the pair is the same two matrices in either order.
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
        // The position takes the matrix's translation, while the velocity is turned and scaled
        // only.
        position = runtime.localToWorld.MultiplyPoint3(position);
        velocity = runtime.localToWorld.MultiplyVector3(velocity);
    }
}

void EmitSubEmitter(EmissionState& state, const SubEmitterSnapshot& snapshot, const ParticleSystemSettings& settings,
                    ParticleSystemRuntime& runtime, const ParticleArrays& particles, int kind, int index, size_t particle,
                    float t0, float dt, float duration)
{
    Vector3f p, v;
    GetParticleWorldState(settings, runtime, particles, particle, p, v);
    // The step's end is clipped to the duration but dt is passed on whole: t0 4.9, dt 0.2 and
    // duration 5 give t1 5.
    const float t1 = std::min(t0 + dt, duration);
    int rateCount = 0;
    const int count = snapshot.ComputeEmissionCount(state, rateCount, v, t0, t1, dt, duration);
    if (count == 0)
        return;
    SubEmitterEmitRecord record;
    record.interval = state.interval;
    record.accumulator = state.accumulator;
    record.position = p;
    record.velocity = v;
    record.kind = kind;
    record.index = index;
    record.count = count;
    record.rateCount = rateCount;
    record.stepLength = dt;
    record.startTime = t0;
    // Starts at zero; AdvanceTime adds each later step to the records already queued.
    record.preSimulationTime = 0.0f;
    if (!runtime.threadedUpdate)
        snapshot.target->EmitFromRecord(record, true);
    else if (runtime.pendingSubEmitCount < runtime.pendingSubEmitCapacity)
        runtime.pendingSubEmits[runtime.pendingSubEmitCount++] = record;
}

void KillParticle(const ParticleSystemSettings& settings, ParticleSystemRuntime& runtime, ParticleArrays& particles,
                  size_t index, size_t& count)
{
    for (int k = 0; k < runtime.subEmitterCount[2]; ++k)
    {
        // A new state for each target keeps a fraction left by one death out of the next.
        EmissionState fresh;
        EmitSubEmitter(fresh, runtime.subEmitters[2][k], settings, runtime, particles, 2, k, index, 0.0f, 0.0001f, 1.0f);
    }
    // The count must be at least 1, or the unsigned subtraction wraps. Killing index 1 of 5 copies
    // slot 4 into slot 1 and leaves 4, so a forward sweep has to look at the same index again.
    const size_t last = count - 1;
    if (index != last)
        particles.CopyParticle(index, last);
    count = last;
}
