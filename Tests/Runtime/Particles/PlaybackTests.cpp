/*
 * Drives systems by hand through playing, stopping, clearing, deactivation and bounds updates.
 * Emitting prepares a system that is awake but not playing; the tests then call Play, advance time
 * with UpdateImmediate and look at the runtime state, the particles and the static list of active
 * systems.
 */
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Particles/SizeModules.h"
#include "Tests/Runtime/Particles/ParticleTestSupport.h"

namespace
{
    ParticleSystem& Emitting(ParticleSystem& ps)
    {
        ps.GetShapeModule().enabled = false;
        ps.GetInitialModule().startSpeed.scalar = 0.0f;
        ps.GetEmissionModule().rate.scalar = 100.0f;
        // Has to be off before the awakening, because a system created from code would otherwise
        // start playing there, and the tests need to call Play themselves.
        ps.GetSettings().playOnAwake = false;
        ps.AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        return ps;
    }
}

TEST_F(ParticleTest, PlayRestartsTheTimelineAndKeepsParticles)
{
    ParticleSystem& ps = Emitting(MakeSystem());
    EXPECT_FALSE(ps.IsPlaying());
    EXPECT_FALSE(ps.IsAlive()) << "new: stopped, not playing, no particles";
    ps.GetSettings().startDelay = 0.5f;
    ps.Play();
    EXPECT_TRUE(ps.IsListed());
    EXPECT_EQ(0.5f, ps.GetRuntime().delayRemaining);
    // Without a delay the next update emits at once, which gives the particles that the third Play
    // has to keep.
    ps.GetSettings().startDelay = 0.0f;
    ps.Play();
    ps.UpdateImmediate(0.1f, true);
    const size_t born = ps.GetParticles().Size();
    ASSERT_GT(born, 0u);
    ps.GetSettings().startDelay = 0.25f;
    ps.Play();
    EXPECT_EQ(0.0f, ps.GetRuntime().time);
    EXPECT_EQ(0.25f, ps.GetRuntime().delayRemaining);
    EXPECT_EQ(born, ps.GetParticles().Size());

    ps.GetSettings().prewarm = true;
    // Zeroed by hand so that no old delay remains. startDelay is still 0.25, so Play would set
    // that value here if prewarm did not override it.
    ps.GetRuntime().delayRemaining = 0.0f;
    ps.Play();
    EXPECT_EQ(0.0f, ps.GetRuntime().delayRemaining) << "the delay is ignored when prewarming";
}

TEST_F(ParticleTest, PlayIsRefusedForInactiveObjectsAndSubEmitters)
{
    ParticleSystem& ps = Emitting(MakeSystem());
    ps.GetGameObject().Deactivate();
    ps.Play();
    EXPECT_FALSE(ps.IsPlaying());
    ParticleSystem& sub = Emitting(MakeSystem("Sub"));
    // The object stays active, so the flag alone is the reason for the refusal.
    sub.GetRuntime().isSubEmitter = true;
    sub.Play();
    EXPECT_FALSE(sub.IsPlaying());
    EXPECT_FALSE(sub.IsListed());
}

TEST_F(ParticleTest, StopLetsParticlesLiveAndClearEndsAStoppedSystem)
{
    ParticleSystem& ps = Emitting(MakeSystem());
    ps.Play();
    ps.UpdateImmediate(0.1f, true);
    const size_t born = ps.GetParticles().Size();
    ps.Stop();
    // Stopping ends emission only. The system counts as playing while it still has particles.
    EXPECT_TRUE(ps.IsPlaying());
    EXPECT_TRUE(ps.IsAlive());
    ps.UpdateImmediate(0.1f, true);
    // Equal counts also need every particle to outlive the 0.2 s simulated so far.
    EXPECT_EQ(born, ps.GetParticles().Size()) << "no new particles";
    // With emission stopped and the particles gone nothing is left to wait for, so the system
    // leaves the list inside this call, without another update.
    ps.Clear(true);
    EXPECT_FALSE(ps.IsPlaying());
    EXPECT_FALSE(ps.IsAlive());
    EXPECT_FALSE(ps.IsListed());
    EXPECT_EQ(Vector3f(0, 0, 0), ps.GetRuntime().boundsMax) << "empty bounds at once";

    ParticleSystem& other = Emitting(MakeSystem("Other"));
    other.Play();
    other.UpdateImmediate(0.1f, true);
    other.Clear(true);
    EXPECT_TRUE(other.IsPlaying()) << "a playing system stays playing, empty";
    EXPECT_EQ(0u, other.GetParticles().Size());
}

TEST_F(ParticleTest, DeactivationAndDestructionUnlist)
{
    ParticleSystem& a = Emitting(MakeSystem("A"));
    ParticleSystem& b = Emitting(MakeSystem("B"));
    ParticleSystem& c = Emitting(MakeSystem("C"));
    a.Play();
    b.Play();
    c.Play();
    ASSERT_EQ(3u, ParticleSystem::GetActiveSystems().size());
    a.GetGameObject().Deactivate();
    EXPECT_FALSE(a.IsListed());
    ASSERT_EQ(2u, ParticleSystem::GetActiveSystems().size());
    // Removal does not keep the order: A, B, C becomes C, B. An index into the list may therefore
    // name another system after a removal.
    EXPECT_EQ(&c, ParticleSystem::GetActiveSystems()[0]) << "the last system takes the freed place";
    DestroyObjectHighLevel(&c.GetGameObject(), true);
    ASSERT_EQ(1u, ParticleSystem::GetActiveSystems().size());
    EXPECT_EQ(&b, ParticleSystem::GetActiveSystems()[0]);
}

TEST_F(ParticleTest, BoundsHoldTheParticlesAndTheirSize)
{
    ParticleSystem& ps = Emitting(MakeSystem());
    ps.GetInitialModule().startSize.scalar = 2.0f;
    ps.GetInitialModule().startSpeed.scalar = 1.0f;
    // World space: a system that could be simulated in closed form takes closed-form bounds.
    ps.GetSettings().moveWithTransform = false;
    ps.Play();
    ps.UpdateImmediate(0.5f, true);
    const ParticleArrays& p = ps.GetParticles();
    ASSERT_GT(p.Size(), 1u);
    // Particles start at z = 0 and move towards positive z, so -1 lies below all of them.
    float zmax = -1;
    for (size_t i = 0; i < p.Size(); ++i)
        zmax = std::max(zmax, p.position[i].z);
    EXPECT_NEAR(zmax + 2.0f * 0.71f, ps.GetRuntime().boundsMax.z, 1e-5);
    // Nothing moves along x, so this side shows the margin alone: 2 * 0.71 = 1.42.
    EXPECT_NEAR(-2.0f * 0.71f, ps.GetRuntime().boundsMin.x, 1e-5);

    ps.GetSizeModule().enabled = true;
    ps.GetSizeModule().curve.scalar = 3.0f;
    // Called directly, so the particles stay where they are and only the margin changes: 1.42 * 3
    // = 4.26.
    ps.UpdateBounds(p);
    EXPECT_NEAR(-2.0f * 0.71f * 3.0f, ps.GetRuntime().boundsMin.x, 1e-5);
    // The floor replaces a smaller margin and is not added to it: 10 exceeds 4.26, so the bound is
    // -10.
    ps.GetRuntime().sizeMarginFloor = 10.0f;
    ps.UpdateBounds(p);
    EXPECT_NEAR(-10.0f, ps.GetRuntime().boundsMin.x, 1e-5);
}
