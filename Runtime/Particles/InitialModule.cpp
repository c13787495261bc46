/*
 * Gives new particles their start values and applies gravity in each step. Particles are born on
 * two paths: InitParticlesAt fills slots the caller has already added, while EmitBatch adds slots
 * itself, replays a recorded step and drops those already dead. Both read the start curves at the
 * emitter's normalised time and take two words from the module's generator per particle, in the
 * same order, so a change to the draws in one must be made in the other. Update adds gravity to
 * the lasting velocity and zeroes the per-step values.
 */
#include "Runtime/Particles/InitialModule.h"

#include <algorithm>
#include "Runtime/Particles/ParticleArrays.h"
#include "Runtime/Particles/ParticleSystemTypes.h"
#include "Runtime/Particles/ParticleSystemUtils.h"

namespace
{
    ParticleGravitySource* gGravitySource = nullptr;

    // The axis a particle starts with, as the storage creates it; the shape module or the
    // mesh render mode turns it.
    const Vector3f kInitialAxis(0.0f, 1.0f, 0.0f);
}

void SetParticleGravitySource(ParticleGravitySource* source)
{
    gGravitySource = source;
}

InitialModule::InitialModule()
    : ParticleSystemModule(true), gravityModifier(0.0f), inheritVelocity(0.0f), maxNumParticles(1000)
{
}

void InitialModule::ResetSeed(const ParticleSystemSettings& settings)
{
    // A seed of 0 in the settings means a new one is fetched at each reset; any other value makes
    // the sequence repeat.
    random.Seed(settings.randomSeed != 0 ? settings.randomSeed : NextParticleSeed());
}

Vector3f InitialModule::GetGravity(const ParticleSystemSettings& settings, const ParticleSystemRuntime& runtime) const
{
    const Vector3f gravity = (gGravitySource != nullptr ? gGravitySource() : Vector3f(0.0f, 0.0f, 0.0f)) * gravityModifier;
    // Particles that move with the transform are simulated in local space, so the world gravity is
    // turned into that space before it is added to their velocities.
    return settings.moveWithTransform ? runtime.worldToLocal.MultiplyVector3(gravity) : gravity;
}

void InitialModule::InitParticlesAt(const ParticleSystemSettings& settings, ParticleArrays& particles,
                                    const Matrix4x4f& frame, size_t first, float time)
{
    // The curves run over 0 to 1: at 2.5 seconds of a 5 second system they are read at 0.5.
    const float nt = time / settings.lengthInSec;
    const Vector3f origin = frame.GetPosition();
    const Vector3f forward = frame.MultiplyVector3(Vector3f(0.0f, 0.0f, 1.0f));
    const size_t count = particles.Size();
    for (size_t i = first; i < count; ++i)
    {
        // One word yields both the colour byte and the blend factor, so a particle's colour, size,
        // lifetime and rotation vary together. The seed below is the second draw.
        const std::uint32_t w = random.Next();
        const int byte = XorShiftRandom::ToByte(w);
        const float r = XorShiftRandom::ToFloat(w);
        const ColorRGBA32 color = startColor.Evaluate(nt, byte);
        const float size = std::max(startSize.Evaluate(nt, r), 0.0f);
        const float life = std::max(startLifetime.Evaluate(nt, r), 0.0f);
        const float rotation = startRotation.Evaluate(nt, r);

        particles.position[i] = origin;
        // Only the direction of emission; startSpeed is not applied here.
        particles.velocity[i] = forward;
        particles.animatedVelocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
        particles.lifetime[i] = life;
        particles.startLifetime[i] = life;
        particles.size[i] = size;
        particles.rotation[i] = rotation;
        if (particles.usesRotationalSpeed)
            particles.rotationalSpeed[i] = 0.0f;
        particles.color[i] = color;
        particles.randomSeed[i] = random.Next();
        if (particles.usesAxisOfRotation)
            particles.axisOfRotation[i] = kInitialAxis;
        for (int k = 0; k < particles.numEmitAccumulators; ++k)
            particles.emitAccumulator[k][i] = 0.0f;
    }
}

void InitialModule::Update(const ParticleSystemSettings& settings, const ParticleSystemRuntime& runtime,
                           ParticleArrays& particles, size_t first, size_t end, float dt) const
{
    const Vector3f d = GetGravity(settings, runtime) * dt;
    // Skips the loop when the change in speed is below about 0.0001. Gravity of 9.81 over 0.02
    // seconds gives 0.196, squared 0.038, and is added.
    if (!(SqrMagnitude(d) < 9.999999e-9f))
        for (size_t i = first; i < end; ++i)
            particles.velocity[i] += d;
    // Runs even when gravity was skipped, or the previous step's values would be carried into this
    // one.
    for (size_t i = first; i < end; ++i)
        particles.animatedVelocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
    if (particles.usesRotationalSpeed)
        for (size_t i = first; i < end; ++i)
            particles.rotationalSpeed[i] = 0.0f;
}

void InitialModule::CheckConsistency()
{
    // Written so that a NaN read from a file lands on the lower limit too.
    const float life = startLifetime.scalar;
    startLifetime.scalar = life > 0.05f ? std::min(life, 100000000.0f) : 0.05f;
    // The scalar is baked into the polynomial coefficients, so they must be rebuilt after it is
    // clamped.
    startLifetime.BuildPolynomials();
    startSize.scalar = startSize.scalar > 0.0f ? startSize.scalar : 0.0f;
    startSize.BuildPolynomials();
    if (maxNumParticles < 1)
        maxNumParticles = 0;
}

void InitialModule::EmitBatch(const ParticleSystemSettings& settings, const ParticleSystemRuntime& runtime,
                              ParticleArrays& particles, const ProceduralEmitBatch& batch)
{
    Matrix4x4f frame;
    if (settings.moveWithTransform)
        frame.SetIdentity();
    else
        frame = runtime.localToWorld;
    const float nt = batch.emissionTime / settings.lengthInSec;
    const Vector3f origin = frame.GetPosition();
    const Vector3f forward = frame.MultiplyVector3(Vector3f(0.0f, 0.0f, 1.0f));
    size_t i = particles.Size();
    // Makes room for the whole batch at once; the clamp keeps a negative count from becoming a
    // huge unsigned size.
    particles.Resize(i + size_t(std::max(batch.count, 0)));
    for (int k = 0; k < batch.count; ++k)
    {
        // The draws of a particle that has died already are made all the same, so the
        // survivors get the values they had when they were born.
        const std::uint32_t w = random.Next();
        const int byte = XorShiftRandom::ToByte(w);
        const float r = XorShiftRandom::ToFloat(w);
        const ColorRGBA32 color = startColor.Evaluate(nt, byte);
        const float size = std::max(startSize.Evaluate(nt, r), 0.0f);
        const float life = std::max(startLifetime.Evaluate(nt, r), 0.0f);
        const float rotation = startRotation.Evaluate(nt, r);
        const std::uint32_t seed = random.Next();
        // The first rateCount particles were born at spaced moments, the rest together. With life
        // 1, age 0.3, spacing 0.1 and accumulator 0.5, particle 2 has 1 - 0.3 - 0.25 = 0.45 left;
        // one past rateCount has 0.7.
        const float remaining = life - batch.age - (k < batch.rateCount ? batch.spacing * (float(k) + batch.accumulator) : 0.0f);
        // The write index i stays put, so the next survivor takes this slot and the arrays stay
        // dense.
        if (remaining < 0.0f)
            continue;
        particles.position[i] = origin;
        particles.velocity[i] = forward;
        particles.animatedVelocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
        particles.lifetime[i] = remaining;
        particles.startLifetime[i] = life;
        particles.size[i] = size;
        particles.rotation[i] = rotation;
        if (particles.usesRotationalSpeed)
            particles.rotationalSpeed[i] = 0.0f;
        particles.color[i] = color;
        particles.randomSeed[i] = seed;
        if (particles.usesAxisOfRotation)
            particles.axisOfRotation[i] = kInitialAxis;
        for (int a = 0; a < particles.numEmitAccumulators; ++a)
            particles.emitAccumulator[a][i] = 0.0f;
        ++i;
    }
    // Cuts off the slots reserved for particles that did not survive.
    particles.Resize(i);
}
