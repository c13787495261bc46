/*
 * Calls the force, clamp, rotation and velocity modules directly on small hand-filled particle
 * arrays and compares the results with values worked out by hand; the last test drives a whole
 * system instead. Force and clamp change velocity, the velocity module adds to animatedVelocity,
 * and the rotation modules write rotationalSpeed. Curves that a test changes are rebuilt before
 * Update reads them. Where spaces matter, a quarter turn about y makes a missed or reversed
 * conversion show up on another axis or with another sign.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Particles/ClampVelocityModule.h"
#include "Runtime/Particles/ForceModules.h"
#include "Runtime/Particles/ParticleArrays.h"
#include "Runtime/Particles/ParticleSystemTypes.h"
#include "Runtime/Particles/RotationModules.h"
#include "Runtime/Particles/VelocityModule.h"
#include "Tests/Runtime/Particles/ParticleTestSupport.h"

namespace
{
    // Particles at half their life of 2 s, with the given velocities and seeds 1, 2, 3, ...
    void MakeParticles(ParticleArrays& p, const std::vector<Vector3f>& velocities, bool rotational = false)
    {
        // The flag goes first because rotationalSpeed has elements only in arrays that use it;
        // without the flag it stays empty, as the rotation test checks, and the loop must not
        // write to it.
        if (rotational)
            p.SetUsesRotationalSpeed();
        p.Resize(velocities.size());
        for (size_t i = 0; i < velocities.size(); ++i)
        {
            p.position[i] = Vector3f(0, 0, 0);
            p.velocity[i] = velocities[i];
            p.animatedVelocity[i] = Vector3f(0, 0, 0);
            p.rotation[i] = 0.0f;
            if (rotational)
                p.rotationalSpeed[i] = 0.0f;
            p.size[i] = 1.0f;
            p.color[i] = ColorRGBA32(255, 255, 255, 255);
            p.randomSeed[i] = std::uint32_t(i + 1);
            // lifetime is the time left, not the age: 1 s left of 2 s puts the particle at a
            // normalised age of 0.5.
            p.lifetime[i] = 1.0f;
            p.startLifetime[i] = 2.0f;
        }
    }

    AnimationCurve Line(float v0, float v1)
    {
        Keyframe keys[2] = {Keyframe(0.0f, v0), Keyframe(1.0f, v1)};
        // Tangents equal to the rise over a span of 1 turn the cubic between the keys into a
        // straight line, so Line(0, 1) gives 0.5 at 0.5. Equal ends give slope 0 and a constant.
        keys[0].inSlope = keys[0].outSlope = keys[1].inSlope = keys[1].outSlope = v1 - v0;
        AnimationCurve curve;
        curve.Assign(keys, keys + 2);
        return curve;
    }

    void SetScalar(MinMaxCurve& c, float v)
    {
        c.minMaxState = kMMCScalar;
        c.scalar = v;
        // Comes last, so that whatever it prepares is based on the new state and scalar.
        c.BuildPolynomials();
    }

    // The system's local +z points along world +x.
    ParticleSystemRuntime TurnedAboutY()
    {
        ParticleSystemRuntime r;
        // The angle is in radians, a quarter turn. It takes local +z to world +x and local +x to
        // world -z, the two mappings the expected values rest on.
        r.localToWorld.SetTRS(Vector3f(0, 0, 0), AxisAngleToQuaternion(Vector3f(0, 1, 0), 1.5707964f), Vector3f(1, 1, 1));
        Matrix4x4f::InvertAffine(r.localToWorld, r.worldToLocal);
        return r;
    }

    // The tolerance is absolute and per component, since the quarter turn leaves tiny remainders
    // where zeros are expected. A failure is recorded and the test goes on.
    void ExpectNear(const Vector3f& expected, const Vector3f& actual, const char* what)
    {
        EXPECT_NEAR(expected.x, actual.x, 1e-5) << what;
        EXPECT_NEAR(expected.y, actual.y, 1e-5) << what;
        EXPECT_NEAR(expected.z, actual.z, 1e-5) << what;
    }
}

TEST(ParticleForceModule, ConstantForcesAndTheirSpace)
{
    ParticleSystemSettings settings;
    ForceModule force;
    SetScalar(force.x, 0.0f);
    SetScalar(force.y, -9.8f);
    SetScalar(force.z, 0.0f);
    ParticleSystemRuntime plain;
    ParticleArrays p;
    MakeParticles(p, {Vector3f(1, 2, 3), Vector3f(0, 0, 0)});
    // Velocity gains force times step: -9.8 x 0.5 = -4.9, so y goes from 2 to -2.9 and from 0 to
    // -4.9.
    force.Update(settings, plain, p, 0, 2, 0.5f);
    ExpectNear(Vector3f(1, -2.9f, 3), p.velocity[0], "(0, -9.8, 0) over 0.5 s");
    ExpectNear(Vector3f(0, -4.9f, 0), p.velocity[1], "(0, -9.8, 0) over 0.5 s");

    // A world force on a local simulation turned about y: world +x is local +z.
    SetScalar(force.x, 1.0f);
    SetScalar(force.y, 0.0f);
    force.inWorldSpace = true;
    // moveWithTransform selects simulation in local space, so a world force has to be turned
    // before it is added to the velocity.
    settings.moveWithTransform = true;
    const ParticleSystemRuntime turned = TurnedAboutY();
    ParticleArrays q;
    MakeParticles(q, {Vector3f(0, 0, 0)});
    force.Update(settings, turned, q, 0, 1, 1.0f);
    ExpectNear(Vector3f(0, 0, 1), q.velocity[0], "world +x in local space");

    force.inWorldSpace = false;
    ParticleArrays same;
    MakeParticles(same, {Vector3f(0, 0, 0)});
    force.Update(settings, turned, same, 0, 1, 1.0f);
    ExpectNear(Vector3f(1, 0, 0), same.velocity[0], "local force, local simulation: no conversion");
}

TEST(ParticleForceModule, RandomFactorsAreFixedPerParticleUnlessDrawnEveryStep)
{
    ParticleSystemSettings settings;
    settings.moveWithTransform = false;
    ParticleSystemRuntime runtime;
    ForceModule force;
    for (MinMaxCurve* c : {&force.x, &force.y, &force.z})
    {
        c->minMaxState = kMMCTwoScalars;
        c->scalar = 1.0f;
        // Both bounds are flat, so age has no influence: the force on an axis depends only on the
        // random factor and lies between -1 and 1.
        c->minCurve = Line(-1.0f, -1.0f);
        c->maxCurve = Line(1.0f, 1.0f);
        c->BuildPolynomials();
    }
    for (bool perFrame : {false, true})
    {
        force.randomizePerFrame = perFrame;
        ParticleArrays p;
    MakeParticles(p, {Vector3f(0, 0, 0)});
        force.Update(settings, runtime, p, 0, 1, 1.0f);
        const Vector3f first = p.velocity[0];
        force.Update(settings, runtime, p, 0, 1, 1.0f);
        // Velocity accumulates, so the second step's own gain is the total minus the first gain: a
        // fixed factor giving 0.3 per step yields 0.6 - 0.3 = 0.3 again.
        const Vector3f second = p.velocity[0] - first;
        EXPECT_LE(std::fabs(first.x), 1.0f);
        if (perFrame)
            EXPECT_NE(first.x, second.x) << "a new factor each step";
        else
            ExpectNear(first, second, "one factor for the whole life");
    }
}

TEST(ParticleClampVelocityModule, LimitsAndDampen)
{
    struct Case
    {
        bool separateAxis;
        float dampen;
        float limit;
        Vector3f velocity;
        Vector3f after1;
        Vector3f after2;
    };
    // Dampen is the share of the excess over the limit removed per call; no time step is passed.
    // With 0.5, limit 2 and speed 5, the excess of 3 shrinks to 1.5 (speed 3.5), then to 0.75
    // (speed 2.75). The row at rest covers a zero speed, which has no direction to scale along.
    const Case cases[] = {
        {false, 1.0f, 2.0f, Vector3f(5, 0, 0), Vector3f(2, 0, 0), Vector3f(2, 0, 0)},
        {false, 0.5f, 2.0f, Vector3f(0, 5, 0), Vector3f(0, 3.5f, 0), Vector3f(0, 2.75f, 0)},
        {false, 1.0f, 2.0f, Vector3f(0, 0, 0), Vector3f(0, 0, 0), Vector3f(0, 0, 0)},    // at rest
        {false, 0.0f, 2.0f, Vector3f(0, 0, 5), Vector3f(0, 0, 5), Vector3f(0, 0, 5)},    // no dampen
        {false, 1.0f, 10.0f, Vector3f(3, 4, 0), Vector3f(3, 4, 0), Vector3f(3, 4, 0)},   // under the limit
        {true, 1.0f, 2.0f, Vector3f(-4, 1, 0), Vector3f(-2, 1, 0), Vector3f(-2, 1, 0)},  // signs kept
    };
    ParticleSystemSettings settings;
    ParticleSystemRuntime runtime;
    for (const Case& c : cases)
    {
        ClampVelocityModule clamp;
        clamp.separateAxis = c.separateAxis;
        clamp.dampen = c.dampen;
        // The per-axis and the magnitude curves all get the limit, so a row can switch
        // separateAxis without caring which of them is read.
        for (MinMaxCurve* curve : {&clamp.x, &clamp.y, &clamp.z, &clamp.magnitude})
            SetScalar(*curve, c.limit);
        ParticleArrays p;
    MakeParticles(p, {c.velocity});
        clamp.Update(settings, runtime, p, 0, 1);
        ExpectNear(c.after1, p.velocity[0], "first step");
        clamp.Update(settings, runtime, p, 0, 1);
        ExpectNear(c.after2, p.velocity[0], "second step");
    }

    // The animated velocity counts towards the speed and is taken out again.
    ClampVelocityModule clamp;
    SetScalar(clamp.magnitude, 2.0f);
    ParticleArrays p;
    MakeParticles(p, {Vector3f(3, 0, 0)});
    // The limit applies to the sum: 3 + 1 = 4 is cut to 2, and taking the animated 1 away again
    // leaves 1 in velocity. Dampen and separateAxis keep their defaults here.
    p.animatedVelocity[0] = Vector3f(1, 0, 0);
    clamp.Update(settings, runtime, p, 0, 1);
    ExpectNear(Vector3f(1, 0, 0), p.velocity[0], "velocity + animated velocity = 2");

    clamp.dampen = 1.5f;
    // A dampen above 1 would take off more than the excess and push the speed below the limit.
    clamp.CheckConsistency();
    EXPECT_EQ(1.0f, clamp.dampen);
}

TEST(ParticleRotationModules, SpeedsOverAgeAndOverSpeed)
{
    RotationModule rotation;
    rotation.enabled = true;
    ParticleArrays p;
    MakeParticles(p, {Vector3f(0, 0, 0), Vector3f(5, 0, 0), Vector3f(0, 30, 0)}, true);
    rotation.Update(p, 0, 3);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(1.0f, p.rotationalSpeed[i]) << "default: 1 radian per second";

    RotationBySpeedModule bySpeed;
    bySpeed.curve.minMaxState = kMMCCurve;
    bySpeed.curve.scalar = 1.0f;
    bySpeed.curve.maxCurve = Line(0.0f, 1.0f);
    bySpeed.curve.BuildPolynomials();
    // Speeds are mapped from this range to 0..1 and clamped. The curve's value is added to the 1
    // left by the rotation module, so the expected sums need that Update to have run first: 1 + 5
    // / 10 = 1.5.
    bySpeed.range = {0.0f, 10.0f};
    bySpeed.Update(p, 0, 3);
    EXPECT_NEAR(1.0f, p.rotationalSpeed[0], 1e-5) << "at rest: curve at 0, added to the age speed";
    EXPECT_NEAR(1.5f, p.rotationalSpeed[1], 1e-5) << "speed 5: curve at 0.5";
    EXPECT_NEAR(2.0f, p.rotationalSpeed[2], 1e-5) << "speed 30: curve at 1";

    ParticleArrays none;
    MakeParticles(none, {Vector3f(0, 0, 0)});
    rotation.Update(none, 0, 1);
    EXPECT_EQ(0u, none.rotationalSpeed.size()) << "no rotation speeds, nothing written";

    // Each row holds the two ends as set, then the two expected. The lower end stays and the upper
    // is raised to at least 0.001 above it, so the width that speeds are scaled by is neither zero
    // nor negative.
    const float ranges[][4] = {{4, 2, 4, 4.001f}, {3, 3, 3, 3.001f}, {0, 10, 0, 10}};
    for (const auto& r : ranges)
    {
        bySpeed.range = {r[0], r[1]};
        bySpeed.CheckConsistency();
        EXPECT_EQ(r[2], bySpeed.range.x);
        EXPECT_FLOAT_EQ(r[3], bySpeed.range.y);
    }
}

TEST(ParticleVelocityModule, AddsToTheAnimatedVelocityInTheSimulationSpace)
{
    struct Case
    {
        bool simulateLocal;
        bool inWorldSpace;
        Vector3f expected;
    };
    // Turned about y, local +x is world -z.
    const Case cases[] = {
        {true, false, Vector3f(2, 0, 0)},
        {false, true, Vector3f(2, 0, 0)},
        {false, false, Vector3f(0, 0, -2)},
        {true, true, Vector3f(0, 0, 2)},
    };
    // Rows whose curve space matches the simulation space need no conversion. Local curves in a
    // world simulation turn +x into -z; world curves in a local simulation go the opposite way and
    // give +z.
    const ParticleSystemRuntime turned = TurnedAboutY();
    for (const Case& c : cases)
    {
        ParticleSystemSettings settings;
        settings.moveWithTransform = c.simulateLocal;
        VelocityModule velocity;
        SetScalar(velocity.x, 2.0f);
        SetScalar(velocity.y, 0.0f);
        SetScalar(velocity.z, 0.0f);
        velocity.inWorldSpace = c.inWorldSpace;
        ParticleArrays p;
    MakeParticles(p, {Vector3f(7, 0, 0)});
        velocity.Update(settings, turned, p, 0, 1);
        ExpectNear(c.expected, p.animatedVelocity[0], c.inWorldSpace ? "world curves" : "local curves");
        ExpectNear(Vector3f(7, 0, 0), p.velocity[0], "velocity untouched");
    }

    // Two curves: each particle keeps its factor, between the minimum and the maximum.
    ParticleSystemSettings settings;
    ParticleSystemRuntime runtime;
    VelocityModule velocity;
    for (MinMaxCurve* c : {&velocity.x, &velocity.y, &velocity.z})
    {
        c->minMaxState = kMMCTwoCurves;
        c->scalar = 1.0f;
        c->minCurve = Line(0.0f, 0.0f);
        c->maxCurve = Line(4.0f, 4.0f);
        c->BuildPolynomials();
    }
    ParticleArrays p;
    MakeParticles(p, {Vector3f(0, 0, 0), Vector3f(0, 0, 0)});
    velocity.Update(settings, runtime, p, 0, 2);
    const Vector3f first = p.animatedVelocity[0];
    EXPECT_NE(first.x, p.animatedVelocity[1].x) << "different seeds, different factors";
    // The normalised age moves from 0.5 to 0.9 while the flat curves keep their value.
    // animatedVelocity isn't cleared between the calls, so an unchanged factor adds the same
    // amount again and doubles the first result.
    p.lifetime[0] = 0.2f;
    velocity.Update(settings, runtime, p, 0, 1);
    ExpectNear(first * 2.0f, p.animatedVelocity[0], "same factor at another age");
    EXPECT_GE(first.x, 0.0f);
    EXPECT_LE(first.x, 4.0f);
}

TEST_F(ParticleTest, TheStepIntegratesModuleRotationSpeeds)
{
    ParticleSystem& ps = MakeSystem();
    ps.GetShapeModule().enabled = false;
    ps.GetSettings().playOnAwake = false;
    // 50 per second over 0.5 s gives about 25 particles, well above the 10 asserted before the
    // loop, which would prove nothing on an empty array.
    ps.GetEmissionModule().rate.scalar = 50.0f;
    ps.GetRotationModule().enabled = true;
    SetScalar(ps.GetRotationModule().curve, 2.0f);
    SetScalar(ps.GetInitialModule().startRotation, 0.0f);
    ps.AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    ps.Play();
    ps.UpdateImmediate(0.5f, true);
    const ParticleArrays& p = ps.GetParticles();
    ASSERT_GT(p.Size(), 10u);
    ASSERT_TRUE(p.usesRotationalSpeed);
    // Age is the start lifetime minus the time left. From a start rotation of 0, a particle aged
    // 0.3 s must stand at 0.6.
    for (size_t i = 0; i < p.Size(); ++i)
        EXPECT_NEAR(2.0f * (p.startLifetime[i] - p.lifetime[i]), p.rotation[i], 1e-4) << "2 radians per second of age";
}
