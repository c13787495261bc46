/*
 * Changes particle motion by a force over age and by wind zones. ForceModule adds its force step
 * by step in Update, or in one go up to the age reached in IntegrateLifetime, and GetBounds gives
 * the range the force can move a particle. For wind, PrepareWind copies the registered zones into
 * records in the runtime, Update reads only those records, and ReleaseWind frees them, so a
 * changed zone takes effect with the next PrepareWind.
 */
#include "Runtime/Particles/ForceModules.h"

#include <cmath>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Sphere.h"
#include "Runtime/Particles/ParticleArrays.h"
#include "Runtime/Particles/IntegratedCurve.h"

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
            // Drawn into named values first, which fixes the order of the three draws and so the
            // result for a given generator state.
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
            // The seed and offset do not change, so a particle gets the same three values at each
            // step; IntegrateLifetime uses the same offset to agree with this.
            ParticleRandomFloat3(particles.randomSeed[i], kForceRandomOffset, r);
            sweep.Evaluate(t, r, f);
        }
        Vector3f force(f[0], f[1], f[2]);
        if (convert)
            force = m.MultiplyVector3(force);
        particles.velocity[i] += force * dt;
    }
}

void ForceModule::IntegrateLifetime(const ParticleSystemSettings& settings, const ParticleSystemRuntime& runtime,
                                    ParticleArrays& particles) const
{
    Matrix4x4f m;
    const bool convert = GetSpaceConversion(!settings.moveWithTransform, inWorldSpace, runtime.localToWorld, m);
    const IntegratedMinMaxCurve vx(x, false), vy(y, false), vz(z, false);
    const IntegratedMinMaxCurve px(x, true), py(y, true), pz(z, true);
    const size_t count = particles.Size();
    for (size_t i = 0; i < count; ++i)
    {
        float r[3];
        ParticleRandomFloat3(particles.randomSeed[i], kForceRandomOffset, r);
        const float a = NormalizedAge(particles, i);
        const float L = particles.startLifetime[i];
        Vector3f dv(vx.Evaluate(a, r[0]), vy.Evaluate(a, r[1]), vz.Evaluate(a, r[2]));
        Vector3f dp(px.Evaluate(a, r[0]), py.Evaluate(a, r[1]), pz.Evaluate(a, r[2]));
        // The curves run over age 0 to 1, so one integration needs a factor L and two need L
        // squared. A constant force of 2 with L = 4 at age 0.5 gives 1 * 4 = 4 for the velocity
        // and 0.25 * 16 = 4 for the position.
        dv = dv * L;
        dp = dp * (L * L);
        if (convert)
        {
            dv = m.MultiplyVector3(dv);
            dp = m.MultiplyVector3(dp);
        }
        // Adds the force's share alone; movement from the velocity the particle already had is not
        // part of it.
        particles.position[i] += dp;
        particles.velocity[i] += dv;
    }
}

void ForceModule::GetBounds(Vector3f& minimum, Vector3f& maximum, const Matrix4x4f& localToWorld, float longest) const
{
    float lo[3], hi[3];
    x.GetDoubleIntegratedRange(lo[0], hi[0]);
    y.GetDoubleIntegratedRange(lo[1], hi[1]);
    z.GetDoubleIntegratedRange(lo[2], hi[2]);
    // Displacement grows with the square of the lifetime, so the longest one gives the widest
    // range: 3 seconds scale it by 9.
    const float L2 = longest * longest;
    minimum = Vector3f(lo[0], lo[1], lo[2]) * L2;
    maximum = Vector3f(hi[0], hi[1], hi[2]) * L2;
    if (inWorldSpace)
    {
        Matrix4x4f worldToLocal;
        Matrix4x4f::InvertAffine(localToWorld, worldToLocal);
        const AABB box = TransformAABB(AABB((minimum + maximum) * 0.5f, (maximum - minimum) * 0.5f), worldToLocal);
        minimum = box.GetMin();
        maximum = box.GetMax();
    }
}

IntrusiveList<ParticleWindZone>& GetParticleWindZones()
{
    // Built on the first call, so the list exists for a caller that runs during static
    // initialization.
    static IntrusiveList<ParticleWindZone> zones;
    return zones;
}

void ExternalForcesModule::PrepareWind(ParticleSystemRuntime& runtime, double timeSinceLevelLoad)
{
    // Drops the records of an earlier call before new ones are allocated; with no zones the count
    // stays 0 and Update returns at once.
    ReleaseWind(runtime);
    IntrusiveList<ParticleWindZone>& zones = GetParticleWindZones();
    const size_t count = zones.size();
    if (count == 0)
        return;
    runtime.windRecords = new WindForceRecord[count];
    const float T = float(timeSinceLevelLoad);
    int n = 0;
    for (ParticleWindZone& zone : zones)
    {
        // A zone without a component or Transform gets the identity, which puts it at the origin,
        // facing +Z.
        Transform* transform = zone.component != nullptr ? zone.component->QueryComponent<Transform>() : nullptr;
        WindForceRecord& r = runtime.windRecords[n++];
        const Matrix4x4f m = transform != nullptr ? transform->GetLocalToWorldMatrix() : Matrix4x4f().SetIdentity();
        r.position = m.GetPosition();
        r.direction = m.GetAxisZ();
        r.mode = zone.mode;
        r.radius = zone.radius;
        const float a = T * 3.1415927f * zone.pulseFrequency;
        // The cosines add up to between -3 and 3, so strength stays near mainStrength times 1 plus
        // or minus pulseMagnitude: at T = 0, a mainStrength of 2 and a pulseMagnitude of 0.5 give
        // about 3.
        r.strength = zone.mainStrength * (zone.pulseMagnitude * ((std::cos(a) + std::cos(0.05f * a) + std::cos(0.375f * a)) * 0.333f) + 1.0f);
    }
    runtime.windRecordCount = n;
}

void ExternalForcesModule::ReleaseWind(ParticleSystemRuntime& runtime)
{
    delete[] runtime.windRecords;
    runtime.windRecords = nullptr;
    runtime.windRecordCount = 0;
}

void ExternalForcesModule::Update(const ParticleSystemSettings& settings, const ParticleSystemRuntime& runtime,
                                  ParticleArrays& particles, size_t first, size_t end, float dt) const
{
    if (runtime.windRecordCount == 0)
        return;
    Matrix4x4f M;
    M.SetIdentity();
    // The records are in world space; for a local system each record is converted once, which
    // spares converting the particles.
    if (settings.moveWithTransform)
        M = runtime.worldToLocal;
    const AABB bounds((runtime.boundsMin + runtime.boundsMax) * 0.5f, (runtime.boundsMax - runtime.boundsMin) * 0.5f);
    for (int k = 0; k < runtime.windRecordCount; ++k)
    {
        const WindForceRecord& w = runtime.windRecords[k];
        const Vector3f P = M.MultiplyPoint3(w.position);
        const float s = w.strength * multiplier;
        if (w.mode == 0)
        {
            const Vector3f step = M.MultiplyVector3(w.direction) * (dt * s);
            for (size_t i = first; i < end; ++i)
                particles.velocity[i] += step;
        }
        else if (w.mode == 1)
        {
            // Leaves out the particle loop for a zone whose sphere misses the system's bounds.
            if (!IntersectAABBSphere(bounds, Sphere(P, w.radius)))
                continue;
            for (size_t i = first; i < end; ++i)
            {
                const Vector3f d = P - particles.position[i];
                const float dist = Magnitude(d);
                // So close to the centre there is no usable direction; the zero vector avoids
                // dividing by zero.
                const Vector3f n = dist > 0.00001f ? d / dist : Vector3f(0, 0, 0);
                const float q = std::min(std::max(dist / w.radius, 0.0f), 1.0f);
                // The last factor falls from 1 at the centre to 0 at the radius and beyond: at
                // half the radius it is 1 - 0.25 = 0.75.
                particles.velocity[i] += n * (dt * s * (1.0f - q * q));
            }
        }
    }
}
