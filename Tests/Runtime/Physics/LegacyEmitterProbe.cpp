/*
 * Gives newly emitted particles fixed, predictable start values and registers the legacy particle
 * classes for the tests.
 */
#include "Tests/Runtime/Physics/LegacyEmitterProbe.h"

IMPLEMENT_CLASS(LegacyEmitterProbe)

void LegacyEmitterProbe::RegisterLegacyClasses()
{
    ParticleAnimator::RegisterClass();
    WorldParticleCollider::RegisterClass();
    LegacyEmitterProbe::RegisterClass();
}

void LegacyEmitterProbe::SetupParticles(LegacyParticleArray& particles, const Vector3f& velocity, const Matrix3x3f&,
                                        size_t first)
{
    lastStartVelocity = velocity;
    // Entries before first are particles already alive and keep their state; energy equals
    // startEnergy, so a new one has age zero.
    for (size_t i = first; i < particles.size(); ++i)
    {
        LegacyParticle& p = particles[i];
        p.position = worldSpace ? emitterPosition : Vector3f(0, 0, 0);
        p.velocity = velocity;
        p.energy = p.startEnergy = startEnergy;
        p.size = startSize;
        p.color = ColorRGBA32(255, 255, 255, 255);
    }
}
