/*
 * Checks the ways of moving a system through a stretch of time at once: Simulate, which leaves it
 * paused, and prewarming, which fills it when Play is called. Quiet gives each system a fixed life
 * and rate and no speed, so the expected count is simply rate times time, give or take one
 * particle. The last two tests look at the calculation behind prewarming: how long a window must
 * be simulated, sub emitters included, and at which loop time it starts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include "Runtime/Particles/SubModule.h"
#include "Tests/Runtime/Particles/ParticleTestSupport.h"

namespace
{
    // AwakeAfterLoad comes last so that it sees the values above it. With playOnAwake off the
    // system starts only when a test calls Play.
    ParticleSystem& Quiet(ParticleSystem& ps, float lifetime, float rate)
    {
        ps.GetShapeModule().enabled = false;
        ps.GetInitialModule().startSpeed.scalar = 0.0f;
        ps.GetInitialModule().startLifetime.scalar = lifetime;
        ps.GetEmissionModule().rate.scalar = rate;
        ps.GetSettings().playOnAwake = false;
        ps.AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        return ps;
    }
}

TEST_F(ParticleTest, SimulatePastTheLastParticleLeavesAClearedFinishedSystem)
{
    ParticleSystem& ps = Quiet(MakeSystem(), 1.0f, 10.0f);
    ps.GetSettings().looping = false;
    ps.GetSettings().lengthInSec = 2.0f;
    ps.Play();
    ps.UpdateImmediate(0.5f, true);
    ASSERT_GT(ps.GetParticles().Size(), 0u);
    // The last birth is at 2 s and the last death at 3 s, so 4 s from a restart run past both. The
    // half second before it makes sure that there are particles to clear.
    ps.Simulate(4.0f, true);
    EXPECT_EQ(0u, ps.GetParticles().Size());
    EXPECT_FALSE(ps.IsPlaying());
    EXPECT_FALSE(ps.IsAlive());
    EXPECT_FALSE(ps.IsListed());
    EXPECT_TRUE(ps.GetRuntime().stopped);
}

TEST_F(ParticleTest, SimulateLeavesThePausedSystemAliveAndPlayResumes)
{
    ParticleSystem& ps = Quiet(MakeSystem(), 5.0f, 10.0f);
    ps.Play();
    ps.Simulate(1.0f, true);
    EXPECT_FALSE(ps.IsPlaying());
    EXPECT_FALSE(ps.IsListed());
    EXPECT_TRUE(ps.IsAlive()) << "paused";
    EXPECT_NEAR(10.0, double(ps.GetParticles().Size()), 1.0) << "10 per second for 1 s";
    // The tolerance is just over one fixed step of 0.02 s, as a remainder shorter than a step may
    // be left unsimulated.
    EXPECT_NEAR(1.0f, ps.GetRuntime().time, 0.021f);

    const float t = ps.GetRuntime().time;
    const size_t n = ps.GetParticles().Size();
    ps.Play();
    EXPECT_TRUE(ps.IsPlaying());
    EXPECT_TRUE(ps.IsListed());
    EXPECT_EQ(t, ps.GetRuntime().time) << "a paused system resumes";
    EXPECT_EQ(n, ps.GetParticles().Size());

    // Clear removes the particles but not the time, so the half second below brings 5 new
    // particles while the time goes on from t.
    ps.Clear(true);
    ps.Simulate(0.5f, false);
    EXPECT_FALSE(ps.IsPlaying());
    EXPECT_TRUE(ps.IsAlive());
    EXPECT_NEAR(5.0, double(ps.GetParticles().Size()), 1.0) << "continued without a restart";
    EXPECT_NEAR(t + 0.5f, ps.GetRuntime().time, 0.021f);
}

TEST_F(ParticleTest, PrewarmStartsWithEveryAgeUpToTheLongestLife)
{
    ParticleSystem& ps = MakeSystem();
    ps.GetSettings().prewarm = true;
    ps.GetSettings().startDelay = 3.0f;
    Quiet(ps, 1.0f, 20.0f);
    ps.Play();
    EXPECT_TRUE(ps.IsPlaying());
    EXPECT_TRUE(ps.IsListed());
    EXPECT_EQ(0.0f, ps.GetRuntime().time);
    EXPECT_EQ(0.0f, ps.GetRuntime().delayRemaining) << "no start delay when prewarming";
    const ParticleArrays& p = ps.GetParticles();
    ASSERT_NEAR(20.0, double(p.Size()), 1.0) << "20 per second over a life of 1 s";
    float youngest = 1.0f, oldest = 0.0f;
    for (size_t i = 0; i < p.Size(); ++i)
    {
        // The lifetime array counts down from startLifetime, so the difference is the age.
        const float age = p.startLifetime[i] - p.lifetime[i];
        youngest = std::min(youngest, age);
        oldest = std::max(oldest, age);
    }
    // Births are 1 / 20 = 0.05 s apart, so one particle must be younger than that and one within
    // that distance of the full life of 1 s. The limits allow 0.01 s more.
    EXPECT_LT(youngest, 0.06f);
    EXPECT_GT(oldest, 0.94f);
    EXPECT_LE(oldest, 1.0f);

    ParticleSystem& once = MakeSystem("Once");
    once.GetSettings().prewarm = true;
    once.GetSettings().looping = false;
    Quiet(once, 1.0f, 20.0f);
    once.Play();
    EXPECT_EQ(0u, once.GetParticles().Size()) << "prewarm needs looping";
}

TEST_F(ParticleTest, SubEmitterChainsEndAtASystemAlreadyOnTheChain)
{
    ParticleSystem& a = Quiet(MakeSystem("A"), 1.0f, 10.0f);
    ParticleSystem& b = Quiet(MakeSystem("B"), 2.0f, 10.0f);
    ParticleSystem& c = Quiet(MakeSystem("C"), 4.0f, 10.0f);
    a.GetSubModule().enabled = true;
    a.GetSubModule().subEmitterBirth = &b;
    a.GetSubModule().subEmitterDeath = &a; // itself: skipped
    b.GetSubModule().enabled = true;
    b.GetSubModule().subEmitterDeath = &a;
    // The argument is A's own life: 1 + 2 for B makes 3, and going back to A adds nothing. Without
    // the stop at a repeat the chain would have no end.
    EXPECT_FLOAT_EQ(3.0f, a.GetSubEmitterChainLifetime(1.0f)) << "A -> B -> A stops at the repeat";
    b.GetSubModule().subEmitterCollision = &c;
    // The longest branch counts: 1 + 2 + 4 = 7 through C, against 3 through the branch that
    // returns to A.
    EXPECT_FLOAT_EQ(7.0f, a.GetSubEmitterChainLifetime(1.0f)) << "A -> B -> C";

    float window = 0.0f;
    a.GetSettings().prewarm = true;
    ASSERT_TRUE(a.ComputeSimulationWindow(window, 0.0f));
    EXPECT_FLOAT_EQ(7.0f, window) << "the window covers the chain";
}

TEST_F(ParticleTest, ThePrewarmWindowStartsAWholeNumberOfLoopsBeforeTime0)
{
    struct Case
    {
        float lifetime;
        float length;
        float time;
    };
    // The start time is the smallest whole number of loops that covers the life, minus the life.
    // For 2.25 over loops of 1 that is 3 - 2.25 = 0.75, for 1 over 5 it is 4, and for 3 over 1.5
    // two loops fit exactly and leave 0. Simulating the window from there ends on a loop boundary.
    const Case cases[] = {{2.25f, 1.0f, 0.75f}, {1.0f, 5.0f, 4.0f}, {3.0f, 1.5f, 0.0f}};
    for (const Case& c : cases)
    {
        ParticleSystem& ps = MakeSystem();
        ps.GetSettings().prewarm = true;
        ps.GetSettings().lengthInSec = c.length;
        Quiet(ps, c.lifetime, 10.0f);
        float window = 0.0f;
        ASSERT_TRUE(ps.ComputeSimulationWindow(window, 0.0f));
        EXPECT_FLOAT_EQ(c.lifetime, window);
        EXPECT_NEAR(c.time, ps.GetRuntime().time, 1e-5) << c.lifetime << " over loops of " << c.length;
        EXPECT_GE(ps.GetRuntime().time, 0.0f);
    }
}
