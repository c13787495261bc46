/*
 * Steps single systems with UpdateImmediate, without a scheduler, and checks how a delta is cut
 * into steps and what each step gives birth to, moves or removes. Quiet makes a system whose
 * particles stay put and outlive the test, so counts, ages and positions can be worked out from
 * the rate and the step. Passing true to UpdateImmediate selects fixed steps, used where an exact
 * count is expected. Time that does not fill a step, and any remaining delay, are kept in the
 * runtime from one update to the next. The last tests ask for far too many steps or particles and
 * check the limits.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Particles/RotationModules.h"
#include "Runtime/Particles/SizeModules.h"
#include "Runtime/Particles/SubModule.h"
#include "Tests/Runtime/Particles/ParticleTestSupport.h"
#include "Tests/Support/PeakMemory.h"
#include "Tests/Support/ReportCapture.h"

namespace
{
    // A still system: no shape, no speed, long lives, a constant rate.
    ParticleSystem& Quiet(ParticleSystem& ps, float rate)
    {
        // Overwrites the speed, life, rate and seed, so a test that wants other values for these
        // sets them after the call. With a life of 100 s no particle dies unless the test shortens
        // it.
        ps.GetShapeModule().enabled = false;
        ps.GetInitialModule().startSpeed.scalar = 0.0f;
        ps.GetInitialModule().startLifetime.scalar = 100.0f;
        ps.GetEmissionModule().rate.scalar = rate;
        ps.GetSettings().randomSeed = 7;
        ps.AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        return ps;
    }

    // Sorted from youngest to oldest, so the tests do not depend on the order of particles in the
    // arrays.
    std::vector<float> Ages(ParticleSystem& ps)
    {
        std::vector<float> out;
        ParticleArrays& p = ps.GetParticles();
        for (size_t i = 0; i < p.Size(); ++i)
            out.push_back(p.startLifetime[i] - p.lifetime[i]);
        std::sort(out.begin(), out.end());
        return out;
    }
}

TEST_F(ParticleTest, StepDurations)
{
    // Cut in two, 0.07 would give steps of 0.035, longer than the 0.03 that passes whole below, so
    // it is cut in three. Variable steps use up the whole delta, while the fixed step stays the
    // same for any delta.
    EXPECT_FLOAT_EQ(0.07f / 3.0f, ParticleSystem::GetStepDuration(false, 0.07f));
    EXPECT_EQ(0.03f, ParticleSystem::GetStepDuration(false, 0.03f));
    EXPECT_EQ(0.01f, ParticleSystem::GetStepDuration(false, 0.01f));
    EXPECT_EQ(0.02f, ParticleSystem::GetStepDuration(true, 0.5f)) << "the time manager's fixed step";
}

TEST_F(ParticleTest, StepTable)
{
    struct Case
    {
        const char* what;
        float speed, delay, length;
        bool looping, fixed;
        float startTime;
        // One UpdateImmediate call per entry; the fields after it are the runtime values expected
        // after the last call.
        std::vector<float> deltas;
        float time, accumulated, delayRemaining;
        int loops;
        bool stopped;
        float fixedStep;
    };
    // The delay cases use steps that binary floats hold exactly, so that no step is lost to
    // rounding at the end of an update.
    const Case cases[] = {
        {"variable steps divide the delta", 1, 0, 5, true, false, 0, {0.07f}, 0.07f, 0, 0, 0, false, 0.02f},
        {"one step of 0.03", 1, 0, 5, true, false, 0, {0.03f}, 0.03f, 0, 0, 0, false, 0.02f},
        {"fixed steps keep the remainder", 1, 0, 5, true, true, 0, {0.05f}, 0.04f, 0.01f, 0, 0, false, 0.02f},
        {"speed scales the delta", 2, 0, 5, true, true, 0, {0.05f}, 0.1f, 0, 0, 0, false, 0.02f},
        {"speed 0 stops the system", 0, 0, 5, true, false, 0, {0.5f}, 0, 0, 0, 0, false, 0.02f},
        {"the delay is consumed first", 1, 1, 5, true, true, 0, {0.375f, 0.375f}, 0, 0, 0.25f, 0, false, 0.03125f},
        {"then time runs", 1, 1, 5, true, true, 0, {0.375f, 0.375f, 0.375f}, 0.125f, 0, 0, 0, false, 0.03125f},
        {"a loop wraps once", 1, 0, 1, true, true, 0.99f, {0.02f}, 0.01f, 0, 0, 1, false, 0.02f},
        {"a duration ends", 1, 0, 2, false, true, 1.9f, {0.2f, 0.2f}, 2.0f, 0, 0, 0, true, 0.02f},
    };
    // Some rows traced: a fixed step of 0.02 fits twice into 0.05 and leaves 0.01 accumulated. Two
    // deltas of 0.375 use 0.75 of the delay of 1 and leave 0.25, and a third brings the time to
    // 1.125 - 1 = 0.125. In the loop row 0.99 + 0.02 = 1.01 wraps to 0.01 and counts one loop, and
    // without looping 1.9 + 0.2 is held at the length of 2.
    for (const Case& k : cases)
    {
        time->SetFixedDeltaTime(k.fixedStep);
        ParticleSystem& ps = Quiet(MakeSystem(), 0);
        ps.GetSettings().speed = k.speed;
        ps.GetSettings().startDelay = k.delay;
        ps.GetSettings().lengthInSec = k.length;
        ps.GetSettings().looping = k.looping;
        ps.Play();
        // Written straight into the runtime after Play, to get close to the end of a loop without
        // simulating up to it.
        ps.GetRuntime().time = k.startTime;
        for (float dt : k.deltas)
            ps.UpdateImmediate(dt, k.fixed);
        const ParticleSystemRuntime& r = ps.GetRuntime();
        EXPECT_NEAR(k.time, r.time, 2e-6) << k.what;
        EXPECT_NEAR(k.accumulated, r.accumulatedTime, 2e-6) << k.what;
        EXPECT_NEAR(k.delayRemaining, r.delayRemaining, 2e-6) << k.what;
        EXPECT_EQ(k.loops, r.loopCount) << k.what;
        // Stopped means both flags here: the system has ended and it no longer emits.
        EXPECT_EQ(k.stopped, r.stopped && r.stopEmitting) << k.what;
    }
}

TEST_F(ParticleTest, ZeroSpeedLeavesTheBounds)
{
    ParticleSystem& ps = Quiet(MakeSystem(), 0);
    ps.GetSettings().speed = -1.0f;
    // A value that an empty system at the origin would not arrive at, so any rewrite of the bounds
    // by the update would show.
    ps.GetRuntime().boundsMax = Vector3f(9, 9, 9);
    ps.UpdateImmediate(0.1f, false);
    EXPECT_EQ(Vector3f(9, 9, 9), ps.GetRuntime().boundsMax);
    EXPECT_EQ(0.0f, ps.GetRuntime().time);
}

TEST_F(ParticleTest, BirthAgesSpreadOverTheStep)
{
    // 500 per second over a fixed step of 0.02 s owes 10 particles: interval 0.1.
    ParticleSystem& ps = Quiet(MakeSystem(), 500);
    ps.GetInitialModule().startLifetime.scalar = 1.0f;
    ps.UpdateImmediate(0.02f, true);
    // The ten ages run from 0 to 0.018 s in steps of 0.002. Without this spread all births of a
    // step would share one age and appear in clumps.
    const std::vector<float> ages = Ages(ps);
    ASSERT_EQ(10u, ages.size());
    for (size_t k = 0; k < 10; ++k)
        EXPECT_NEAR(float(k) * 0.1f * 0.02f, ages[k], 1e-6) << k;

    ParticleSystem& burst = Quiet(MakeSystem("Burst"), 0);
    // The rate is 0, so all five particles come from the burst.
    burst.GetEmissionModule().burstCount = 1;
    burst.GetEmissionModule().burstParticleCount[0] = 5;
    burst.UpdateImmediate(0.02f, true);
    const std::vector<float> burstAges = Ages(burst);
    ASSERT_EQ(5u, burstAges.size()) << "a burst at time 0 fires on the first step";
    for (float a : burstAges)
        EXPECT_EQ(0.0f, a) << "burst particles start at the end of the step";
}

TEST_F(ParticleTest, ParticlesOlderThanTheirLifeDieAtBirth)
{
    // Ten particles over a step of 0.1 s, ages 0 to 0.09; a life of 0.055 keeps six.
    time->SetFixedDeltaTime(0.1f);
    ParticleSystem& ps = Quiet(MakeSystem(), 100);
    // Ages 0 to 0.05 are kept and 0.06 to 0.09 are not. The limit lies halfway between two ages,
    // so rounding cannot change the count.
    ps.GetInitialModule().startLifetime.scalar = 0.055f;
    ps.UpdateImmediate(0.1f, true);
    EXPECT_EQ(6u, ps.GetParticles().Size());
    for (float a : Ages(ps))
        EXPECT_LE(a, 0.055f);
}

TEST_F(ParticleTest, ParticleLimit)
{
    ParticleSystem& ps = Quiet(MakeSystem(), 500);
    // Each update owes 500 * 0.02 = 10 particles, so the third one is cut from 10 to 5 and the two
    // after it add none.
    ps.GetInitialModule().maxNumParticles = 25;
    for (int i = 0; i < 5; ++i)
        ps.UpdateImmediate(0.02f, true);
    EXPECT_EQ(25u, ps.GetParticles().Size());
    ps.GetInitialModule().maxNumParticles = 12;
    ps.UpdateImmediate(0.02f, true);
    EXPECT_EQ(12u, ps.GetParticles().Size()) << "the next emission truncates";
    ps.GetInitialModule().maxNumParticles = -3;
    ps.UpdateImmediate(0.02f, true);
    EXPECT_EQ(0u, ps.GetParticles().Size()) << "a negative limit counts as none";
}

TEST_F(ParticleTest, NonLoopingSystemStopsEmittingAtItsEnd)
{
    ParticleSystem& ps = Quiet(MakeSystem(), 50);
    ps.GetSettings().looping = false;
    ps.GetSettings().lengthInSec = 0.1f;
    // Five steps of 0.02 s reach the length of 0.1 s. Two more make sure that the end is passed
    // even if the sum of the steps falls slightly short.
    for (int i = 0; i < 7; ++i)
        ps.UpdateImmediate(0.02f, true);
    const size_t atEnd = ps.GetParticles().Size();
    EXPECT_TRUE(ps.GetRuntime().stopEmitting);
    for (int i = 0; i < 5; ++i)
        ps.UpdateImmediate(0.02f, true);
    // No particle dies in this time, so an equal count means that none was born either.
    EXPECT_EQ(atEnd, ps.GetParticles().Size());
    EXPECT_FLOAT_EQ(0.1f, ps.GetRuntime().time);
}

TEST_F(ParticleTest, WorldParticlesTrailAMovingEmitter)
{
    ParticleSystem& ps = Quiet(MakeSystem(), 200);
    ps.GetSettings().moveWithTransform = false;
    Transform& t = *ps.QueryComponent<Transform>();
    // This update gives the system a first position to measure movement from. Clear then removes
    // the particles born on the way, so that only those of the moving frame are counted.
    ps.UpdateImmediate(0.02f, false);
    ps.Clear(true);
    // 10 units per second along x over one frame of 0.1 s.
    t.SetPosition(Vector3f(1, 0, 0));
    ps.UpdateImmediate(0.1f, false);
    EXPECT_FLOAT_EQ(10.0f, ps.GetRuntime().emitterVelocity.x);
    const ParticleArrays& p = ps.GetParticles();
    ASSERT_NEAR(20.0, double(p.Size()), 1.0) << "5 per step of 0.025 s, up to rounding of the carried fraction";
    float lo = 2, hi = -2;
    for (size_t i = 0; i < p.Size(); ++i)
    {
        lo = std::min(lo, p.position[i].x);
        hi = std::max(hi, p.position[i].x);
    }
    // All births must lie on the path from x = 0 to x = 1. Twenty of them are about 0.05 apart, so
    // the first and last tenth of the path must each hold at least one. If all were born at the
    // emitter's final place, lo would be near 1.
    EXPECT_GE(lo, -1e-5f);
    EXPECT_LE(hi, 1.0f + 1e-5f);
    EXPECT_LT(lo, 0.1f) << "the first born lie near where the frame began";
    EXPECT_GT(hi, 0.9f);
}

TEST_F(ParticleTest, DistanceEmission)
{
    struct Case { bool moveWithTransform; Vector3f to; size_t expected; };
    // Rate 10 per unit: one unit of travel in 0.125 s owes 10 particles, once per update.
    const Case cases[] = {
        {false, Vector3f(0, 0, 0), 0},
        {false, Vector3f(0, 1, 0), 10},
        {true, Vector3f(0, 1, 0), 0},
    };
    for (const Case& k : cases)
    {
        ParticleSystem& ps = Quiet(MakeSystem(), 10);
        ps.GetEmissionModule().type = kEmissionOverDistance;
        // A burst is configured on purpose: the expected counts hold only if this emission type
        // ignores it.
        ps.GetEmissionModule().burstCount = 1;
        ps.GetSettings().moveWithTransform = k.moveWithTransform;
        ps.UpdateImmediate(0.02f, true);
        ps.QueryComponent<Transform>()->SetPosition(k.to);
        // The 0.125 s hold six fixed steps of 0.02 s. Charging the distance to every step would
        // give 60 particles instead of 10.
        ps.UpdateImmediate(0.125f, true);
        EXPECT_EQ(k.expected, ps.GetParticles().Size()) << "no bursts over distance";
    }
}

TEST_F(ParticleTest, GravityAndTheStepReset)
{
    ParticleSystem& ps = Quiet(MakeSystem(), 100);
    ps.GetRotationModule().enabled = true;
    ps.UpdateImmediate(0.02f, true);
    ParticleArrays& p = ps.GetParticles();
    ASSERT_EQ(2u, p.Size());
    ASSERT_TRUE(p.usesRotationalSpeed) << "an enabled rotation module turns the array on";
    // Values planted in particle 0 show what the step resets: animated velocity and rotational
    // speed go back to 0, while velocity is kept.
    p.animatedVelocity[0] = Vector3f(1, 2, 3);
    p.rotationalSpeed[0] = 4.0f;
    p.velocity[0] = Vector3f(0, 1, 0);
    // Called directly on the range from 0 up to but not including 1, so only particle 0 is
    // touched, with a step of 0.5 s.
    ps.GetInitialModule().Update(ps.GetSettings(), ps.GetRuntime(), p, 0, 1, 0.5f);
    EXPECT_EQ(Vector3f(0, 1, 0), p.velocity[0]) << "no gravity modifier, no change";
    EXPECT_EQ(Vector3f(0, 0, 0), p.animatedVelocity[0]);
    EXPECT_EQ(0.0f, p.rotationalSpeed[0]);

    SetParticleGravitySource([] { return Vector3f(0, -10, 0); });
    ps.GetInitialModule().gravityModifier = 0.5f;
    ps.GetInitialModule().Update(ps.GetSettings(), ps.GetRuntime(), p, 0, 1, 0.5f);
    // Gravity -10 times the modifier 0.5 over 0.5 s changes y by -2.5, from 1 to -1.5.
    EXPECT_EQ(Vector3f(0, -1.5f, 0), p.velocity[0]);
    // In local simulation gravity turns with the system.
    ps.QueryComponent<Transform>()->SetLocalEulerAngles(Vector3f(0, 0, 90));
    // An update of 0 s simulates no time but brings the new rotation into the runtime, which
    // GetGravity reads. After a quarter turn about z, world down is the system's -x, so the -5
    // moves from y to x.
    ps.UpdateImmediate(0.0f, true);
    const Vector3f g = ps.GetInitialModule().GetGravity(ps.GetSettings(), ps.GetRuntime());
    EXPECT_NEAR(-5.0f, g.x, 1e-5);
    EXPECT_NEAR(0.0f, g.y, 1e-5);
    // The source is shared by all systems, so it is taken out again before the next test runs.
    SetParticleGravitySource(nullptr);
}

TEST_F(ParticleTest, StartValuesShareOneDrawPerParticle)
{
    ParticleSystem& ps = MakeSystem();
    InitialModule& init = ps.GetInitialModule();
    init.startSize.minMaxState = kMMCTwoScalars;
    init.startSize.minCurve.GetKey(0).value = 1.0f;
    init.startSize.maxCurve.GetKey(0).value = 3.0f;
    init.startLifetime.minMaxState = kMMCTwoScalars;
    init.startLifetime.minCurve.GetKey(0).value = 2.0f;
    init.startLifetime.maxCurve.GetKey(0).value = 6.0f;
    Quiet(ps, 1000);
    // Quiet has set this scalar to 100. Back at 1, the lives are the curve values themselves, from
    // 2 to 6.
    init.startLifetime.scalar = 1.0f;
    ps.UpdateImmediate(0.02f, true);
    const ParticleArrays& p = ps.GetParticles();
    ASSERT_EQ(20u, p.Size());
    for (size_t i = 0; i < p.Size(); ++i)
    {
        // size = 1 + 2r and life = 2 + 4r for one r.
        const float r = (p.size[i] - 1.0f) / 2.0f;
        // A size of 2, for example, means r = 0.5 and so a life of 4. With separate draws for size
        // and life the two would not agree.
        EXPECT_NEAR(2.0f + 4.0f * r, p.startLifetime[i], 1e-5);
    }
}

TEST_F(ParticleTest, NewParticlesOweNoSubEmission)
{
    ParticleSystem& target = MakeSystem("Target");
    // A target that owes nothing, so the birth step leaves the new particles' fractions alone.
    target.GetEmissionModule().rate.scalar = 0.0f;
    ParticleSystem& ps = Quiet(MakeSystem(), 100);
    // Two birth slots that resolve, one that does not: two accumulators per particle.
    ps.GetSubModule().enabled = true;
    ps.GetSubModule().subEmitterBirth = &target;
    ps.GetSubModule().subEmitterBirth1 = &target;
    // No object has this ID, so the slot is set but leads to no system and must not be counted.
    ps.GetSubModule().subEmitterDeath = PPtr<ParticleSystem>::FromInstanceID(987654);
    EXPECT_EQ(0, ps.GetSubModule().GetSubEmitterCount(2));
    EXPECT_EQ(0, ps.GetSubModule().GetSubEmitterCount(3));
    ps.GetParticles().SetUsesAxisOfRotation();
    ps.GetShapeModule().enabled = false;
    ps.UpdateImmediate(0.02f, true);
    const ParticleArrays& p = ps.GetParticles();
    ASSERT_EQ(2u, p.Size());
    // Accumulators go by birth slot and not by target: both slots name the same system, and there
    // are still two.
    ASSERT_EQ(2, p.numEmitAccumulators);
    for (size_t i = 0; i < p.Size(); ++i)
    {
        EXPECT_EQ(0.0f, p.emitAccumulator[0][i]);
        EXPECT_EQ(0.0f, p.emitAccumulator[1][i]);
        EXPECT_EQ(Vector3f(0, 1, 0), p.axisOfRotation[i]) << "the axis a particle is created with";
    }
}

TEST_F(ParticleTest, FixedSeedConeSystemRepeatsItsPositions)
{
    // The default module set (cone shape, unit speed and life) at 10 per second with a fixed
    // seed, twice, and once with another seed.
    const auto run = [this](UInt32 seed) {
        ParticleSystem& ps = MakeSystem("Cone");
        ps.GetSettings().randomSeed = seed;
        ps.GetEmissionModule().rate.scalar = 10.0f;
        ps.AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        // Sixty updates of 1/30 s make 2 s, twice the life of a particle, so the result depends on
        // deaths and the reuse of places as well as on births.
        for (int i = 0; i < 60; ++i)
            ps.UpdateImmediate(1.0f / 30.0f, false);
        // The different weights make swapped coordinates change the sum. Adding in index order
        // keeps the sum exactly repeatable as long as the particles and their order are the same.
        double sum = 0;
        const ParticleArrays& p = ps.GetParticles();
        for (size_t i = 0; i < p.Size(); ++i)
            sum += double(p.position[i].x) * 3.0 + double(p.position[i].y) * 5.0 + double(p.position[i].z) * 7.0;
        return std::make_pair(p.Size(), sum);
    };
    const auto a = run(1234), b = run(1234), c = run(4321);
    EXPECT_NEAR(10.0, double(a.first), 1.0) << "10 per second, each living 1 s";
    EXPECT_EQ(a.first, b.first);
    EXPECT_EQ(a.second, b.second) << "bit for bit";
    EXPECT_NE(a.second, c.second);
}

// A huge "speed" or simulated time owes more steps than an update may run; once the owed time
// is large against the step, one step's subtraction does not even change it. The update must
// end, with the time it could not run dropped.
TEST_F(ParticleTest, AHugeSpeedOrSimulationEndsAfterTheStepLimit)
{
    ParticleSystem& ps = Quiet(MakeSystem(), 0);
    ps.GetSettings().playOnAwake = false;
    ps.GetSettings().speed = 1e9f;
    ps.Play();
    // This owes 1e9 * 0.02 = 2e7 s. Floats of that size lie 2 apart, so taking off a step of a few
    // hundredths leaves the value as it was, and a loop waiting for it to run out would not end.
    ps.UpdateImmediate(0.02f, false);
    EXPECT_LT(ps.GetRuntime().accumulatedTime, 0.03f);

    ps.GetSettings().speed = 1.0f;
    // Near 1e12 neighbouring floats are 65536 apart, so the same holds here for a simulated time
    // instead of a speed.
    ps.Simulate(1e12f, false);
    EXPECT_LT(ps.GetRuntime().accumulatedTime, 0.02f);
}

// A stored limit of 2^31-1 with a rate of 1e9 per second would owe 2e7 particles a step and
// grow without end: each emission adds at most the per-step bound, the live particles stop at
// the overall bound, the memory stays near what those need, and the system is reported once.
TEST_F(ParticleTest, ABillionParticlesAreCutToTheBoundsAndReportedOnce)
{
    ParticleSystem& ps = Quiet(MakeSystem("Storm"), 1e9f);
    ps.GetInitialModule().maxNumParticles = INT_MAX;
    // Where the peak cannot be reset, it may include memory from earlier tests, so the memory
    // check below is then skipped.
    const bool peakReset = ResetPeakResidentSize();
    const size_t before = ResidentBytes();
    // Has to be in place before the first update, because the report is made only once.
    ReportCapture capture;
    ps.UpdateImmediate(0.02f, true);
    EXPECT_EQ(size_t(ParticleSystem::kMaxParticlesPerEmission), ps.GetParticles().Size()) << "one fixed step";
    // With the bounds named in the message this is 1000000 / 100000 + 1 = 11 steps, of which one
    // has already run. The tenth reaches the overall bound and the eleventh shows that it holds.
    const int steps = ParticleSystem::kMaxParticleLimit / ParticleSystem::kMaxParticlesPerEmission + 1;
    for (int i = 1; i < steps; ++i)
        ps.UpdateImmediate(0.02f, true);
    EXPECT_EQ(size_t(ParticleSystem::kMaxParticleLimit), ps.GetParticles().Size());
    const std::string message = "The particle system of 'Storm' asks for more than 1000000 particles, or more than 100000 "
                                "in one step; it is limited to those";
    // The message appears once over all eleven steps, and the next check makes sure that nothing
    // else was reported.
    EXPECT_EQ(1, capture.Count(message));
    ASSERT_EQ(1u, capture.Count());
    EXPECT_EQ(ps.GetInstanceID(), capture.Reports()[0].instanceID);
    if (peakReset)
        EXPECT_LT(PeakResidentBytes() - before, size_t(512) << 20) << "a million particles take about 100 MB";

    // A per-step excess alone, within the overall limit, is reported too (on the next update).
    ParticleSystem& burst = Quiet(MakeSystem("Burst"), 1e9f);
    // Set exactly to the overall bound, so this limit is not in excess itself and only the number
    // owed per step can cause the report.
    burst.GetInitialModule().maxNumParticles = ParticleSystem::kMaxParticleLimit;
    ReportCapture second;
    burst.UpdateImmediate(0.02f, true);
    burst.UpdateImmediate(0.02f, true);
    EXPECT_EQ(size_t(2 * ParticleSystem::kMaxParticlesPerEmission), burst.GetParticles().Size());
    EXPECT_EQ(1, second.Count("The particle system of 'Burst' asks for more than 1000000 particles, or more than 100000 "
                              "in one step; it is limited to those"));
}
