/*
 * Adds a curve-driven velocity to particles in two ways. Update contributes the current value to
 * the animated velocity for a range of particles, while UpdateProcedural also computes the whole
 * displacement since birth directly from the integrated curves. Both draw their factors with the
 * same offset, so a particle follows the same curve blend either way. GetProceduralBounds derives
 * its box from the ranges of those integrals.
 */
#include "Runtime/Particles/VelocityModule.h"

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Particles/IntegratedCurve.h"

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
    // The matrix is used only when this returns true; otherwise the curve values are taken as they
    // are.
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
        // Added rather than assigned, so contributions already in the animated velocity survive.
        particles.animatedVelocity[i] += velocity;
    }
}

// Position must hold the birth position on entry: the displacement covers the whole life so far,
// so a second call on the same positions would count it twice.
void VelocityModule::UpdateProcedural(const ParticleSystemSettings& settings, const ParticleSystemRuntime& runtime,
                                      ParticleArrays& particles) const
{
    Matrix4x4f m;
    const bool convert = GetSpaceConversion(!settings.moveWithTransform, inWorldSpace, runtime.localToWorld, m);
    const IntegratedMinMaxCurve ix(x, false), iy(y, false), iz(z, false);
    const MinMaxCurve* curves[3] = {&x, &y, &z};
    const size_t count = particles.Size();
    for (size_t i = 0; i < count; ++i)
    {
        float r[3];
        ParticleRandomFloat3(particles.randomSeed[i], kVelocityRandomOffset, r);
        const float t = NormalizedAge(particles, i);
        const float L = particles.startLifetime[i];
        // The integral runs over normalized age, so the lifetime L turns it into distance. A
        // constant 2 at t = 0.5 integrates to 1; with L = 4 the particle has moved 4, the same as
        // 2 per second for 2 seconds.
        Vector3f d(L * ix.Evaluate(t, r[0]), L * iy.Evaluate(t, r[1]), L * iz.Evaluate(t, r[2]));
        Vector3f v(curves[0]->Evaluate(t, r[0]), curves[1]->Evaluate(t, r[1]), curves[2]->Evaluate(t, r[2]));
        if (convert)
        {
            // Displacement and velocity are both vectors, so they take the same conversion,
            // without translation.
            d = m.MultiplyVector3(d);
            v = m.MultiplyVector3(v);
        }
        particles.position[i] += d;
        particles.animatedVelocity[i] += v;
    }
}

void VelocityModule::GetProceduralBounds(Vector3f& minimum, Vector3f& maximum, const Matrix4x4f& localToWorld, float longest) const
{
    float lo[3], hi[3];
    x.GetIntegratedRange(lo[0], hi[0]);
    y.GetIntegratedRange(lo[1], hi[1]);
    z.GetIntegratedRange(lo[2], hi[2]);
    // The integrals are per unit of lifetime: a range of -1 to 2 with a longest life of 3 seconds
    // gives -3 to 6.
    minimum = Vector3f(lo[0], lo[1], lo[2]) * longest;
    maximum = Vector3f(hi[0], hi[1], hi[2]) * longest;
    if (inWorldSpace)
    {
        Matrix4x4f worldToLocal;
        Matrix4x4f::InvertAffine(localToWorld, worldToLocal);
        const AABB box = TransformAABB(AABB((minimum + maximum) * 0.5f, (maximum - minimum) * 0.5f), worldToLocal);
        minimum = box.GetMin();
        maximum = box.GetMax();
    }
}
