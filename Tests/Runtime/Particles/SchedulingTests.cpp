/*
 * Runs whole frames of particle updates through BeginUpdateAll and EndUpdateAll, mostly with a job
 * scheduler installed, and checks the systems' time, particles and place on the active list
 * afterwards. The scheduler, the raycast budget source and the active list are shared by all
 * systems, so the fixture installs the first two and withdraws them again, and tests that list
 * systems by hand also unlist them. Systems come from Emitting with a fixed seed and are stepped
 * by Frame, or by the two halves where a test looks in between. The budget tests call
 * DistributeCollisionBudget directly and simulate nothing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Geometry/IRaycast.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Particles/ClampVelocityModule.h"
#include "Runtime/Particles/ParticleEntryPoints.h"
#include "Runtime/Particles/CollisionModule.h"
#include "Runtime/Particles/ForceModules.h"
#include "Runtime/Particles/RotationModules.h"
#include "Runtime/Particles/VelocityModule.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Tests/Runtime/Particles/ParticleTestSupport.h"
#include "Tests/Support/ReportCapture.h"

namespace
{
    // Two systems that both count against this budget start with a share of 100 each, which the
    // expected values below build on.
    int Budget200() { return 200; }

    // A floor at y = -0.5 under everything; keeps no state, so job threads may share it.
    struct FloorWorld : IRaycast
    {
        // Hits are packed at the front of results: n advances only on a hit, and the ray's index i
        // is stored with it so that the caller can match the two. The return value counts hits,
        // not rays.
        int BatchIntersect(const BatchedRaycast* rays, int count, BatchedRaycastResult* results, uint32_t, bool) override
        {
            int n = 0;
            for (int i = 0; i < count; ++i)
            {
                const Vector3f a = rays[i].from, b = rays[i].to;
                // The product is zero or negative when the ends lie on different sides of the
                // floor or touch it. The negated test also skips rays with a NaN, for which every
                // comparison is false. Level rays are skipped because the division below would be
                // by zero.
                if (!((a.y + 0.5f) * (b.y + 0.5f) <= 0.0f) || a.y == b.y)
                    continue;
                // The fraction of the way to the floor: from y = 0.5 to y = -1.5 it is -1 / -2 =
                // 0.5, and the hit lies at y = -0.5.
                const float t = (-0.5f - a.y) / (b.y - a.y);
                results[n++] = {UInt32(i), a + (b - a) * t, Vector3f(0, 1, 0), 1, 1};
            }
            return n;
        }
    };

    // Installs a scheduler for the particle jobs and a raycast budget for the test's life.
    class SchedulingTest : public ParticleTest
    {
    protected:
        // After the model is set up: its class registration installs the player's source.
        void SetUp() override
        {
            ParticleTest::SetUp();
            previousBudget = SetParticleRaycastBudgetSource(&Budget200);
        }

        void TearDown() override
        {
            // The order matters: pending jobs finish while their scheduler exists, the static
            // pointer is cleared, and only then is the scheduler destroyed. The budget source goes
            // back before the base class takes down what SetUp built on.
            ParticleSystem::SyncJobs();
            ParticleSystem::SetJobScheduler(nullptr);
            scheduler.reset();
            SetParticleRaycastBudgetSource(previousBudget);
            ParticleTest::TearDown();
        }

        // May be called repeatedly in one test, between frames. The old scheduler is unhooked
        // before reset deletes it, so the particle systems don't hold a pointer to a dead one.
        void UseScheduler(int workers, int groups)
        {
            ParticleSystem::SetJobScheduler(nullptr);
            scheduler.reset(new JobScheduler(workers, groups));
            ParticleSystem::SetJobScheduler(scheduler.get());
        }

        // The values are set before AwakeAfterLoad, so the system wakes with them. With
        // playOnAwake off, the test decides when it starts. The rate gives about 3 particles per
        // frame of 0.03 s.
        ParticleSystem& Emitting(const char* name, UInt32 seed)
        {
            ParticleSystem& ps = MakeSystem(name);
            ps.GetSettings().playOnAwake = false;
            ps.GetSettings().randomSeed = seed;
            ps.GetEmissionModule().rate.scalar = 100.0f;
            ps.AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
            return ps;
        }

        void Frame(float dt)
        {
            ParticleSystem::BeginUpdateAll(dt);
            ParticleSystem::EndUpdateAll();
        }

        std::unique_ptr<JobScheduler> scheduler;
        ParticleRaycastBudgetSource* previousBudget = nullptr;
    };

    // Copies the raw memory, so a later comparison is stricter than one of floats: 0.0 and -0.0
    // count as different. An empty array adds nothing.
    template<class T>
    void Append(std::vector<unsigned char>& out, const dynamic_array<T>& a)
    {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(a.data());
        out.insert(out.end(), p, p + a.size() * sizeof(T));
    }

    // Joins the arrays in a fixed order. Two systems match only if each particle also sits at the
    // same index, so a changed order shows up as well as a changed value.
    std::vector<unsigned char> Bytes(ParticleSystem& ps)
    {
        const ParticleArrays& p = ps.GetParticles();
        std::vector<unsigned char> out;
        Append(out, p.position);
        Append(out, p.velocity);
        Append(out, p.animatedVelocity);
        Append(out, p.rotation);
        Append(out, p.rotationalSpeed);
        Append(out, p.size);
        Append(out, p.color);
        Append(out, p.randomSeed);
        Append(out, p.lifetime);
        Append(out, p.startLifetime);
        return out;
    }
}

TEST_F(SchedulingTest, ATinyDeltaSimulatesNothing)
{
    UseScheduler(3, 4);
    ParticleSystem& ps = Emitting("Effect", 7);
    ps.Play();
    ParticleSystem::BeginUpdateAll(0.00005f);
    EXPECT_FALSE(ParticleSystem::AreJobsPending());
    ParticleSystem::SyncJobs();
    ParticleSystem::EndUpdateAll();
    EXPECT_EQ(0u, ps.GetParticles().Size());
    EXPECT_EQ(0.0f, ps.GetRuntime().time);

    // The time after this frame is 0.03 and not 0.03005, so the tiny delta before it was dropped
    // rather than carried over.
    Frame(0.03f);
    EXPECT_FALSE(ParticleSystem::AreJobsPending());
    EXPECT_NEAR(3.0, double(ps.GetParticles().Size()), 1.0) << "100 per second for 0.03 s";
    EXPECT_FLOAT_EQ(0.03f, ps.GetRuntime().time);
}

// Resize gives each system its particle count without simulating, since the distribution looks at
// how many particles want a ray.
TEST_F(SchedulingTest, TheRaycastBudgetIsSharedAmongWorldCollidingSystems)
{
    struct Case
    {
        int quality[2];
        int particles[2];
        int budget[2];
    };
    // First row: 200 / 2 gives shares of 100, the second system needs only 50, and the other 50
    // raise the first to 150 of its 300. In the last row both stay under their share and get no
    // more than their particle count.
    const Case cases[] = {
        {{1, 1}, {300, 50}, {150, 50}}, // shares of 100; the first system takes the leftover
        {{1, 1}, {50, 300}, {50, 150}},
        {{0, 1}, {300, 50}, {300, 50}}, // high quality is not limited and not counted
        {{1, 1}, {80, 90}, {80, 90}},
    };
    for (const Case& c : cases)
    {
        ParticleSystem* systems[2];
        for (int k = 0; k < 2; ++k)
        {
            ParticleSystem& ps = MakeSystem();
            ps.GetCollisionModule().enabled = true;
            ps.GetCollisionModule().type = 1;
            ps.GetCollisionModule().quality = c.quality[k];
            ps.GetParticles().Resize(size_t(c.particles[k]));
            ps.AddToActiveList();
            systems[k] = &ps;
        }
        ParticleSystem::DistributeCollisionBudget();
        EXPECT_EQ(c.budget[0], systems[0]->GetCollisionBudget()) << c.particles[0] << "/" << c.particles[1];
        EXPECT_EQ(c.budget[1], systems[1]->GetCollisionBudget()) << c.particles[0] << "/" << c.particles[1];
        // Left on the list with their particles, these two would also claim shares of the next
        // case's 200.
        for (ParticleSystem* ps : systems)
        {
            ps->GetParticles().Resize(0);
            ps->RemoveFromActiveList();
        }
    }
}

// Ten particles are far below the budget of 200, so a budget of 0 here comes from the skipped
// frames and not from a shortage. Each call of DistributeCollisionBudget counts as a frame, and 15
// calls cover three full rounds.
TEST_F(SchedulingTest, LowQualityCollidesOneFrameInFive)
{
    ParticleSystem& ps = MakeSystem();
    ps.GetCollisionModule().enabled = true;
    ps.GetCollisionModule().type = 1;
    ps.GetCollisionModule().quality = 2;
    ps.GetParticles().Resize(10);
    ps.AddToActiveList();
    std::string frames;
    for (int frame = 0; frame < 15; ++frame)
    {
        ParticleSystem::DistributeCollisionBudget();
        frames += ps.GetCollisionBudget() > 0 ? 'x' : '.';
    }
    EXPECT_EQ("....x....x....x", frames);

    ps.GetCollisionModule().type = 0;
    ParticleSystem::DistributeCollisionBudget();
    EXPECT_EQ(0, ps.GetCollisionBudget()) << "plane collision needs no budget";
    ps.GetParticles().Resize(0);
    ps.RemoveFromActiveList();
}

// The youngest particle at Stop is at most about 0.01 s old, as births are 0.01 s apart. Three
// more frames bring it to 0.09 to 0.1 s, within its life of 0.1 s, and the fourth takes it past
// the end. The fifth leaves room for the system to be taken off the list.
TEST_F(SchedulingTest, AFinishedSystemLeavesTheList)
{
    UseScheduler(2, 4);
    ParticleSystem& ps = Emitting("Effect", 3);
    ps.GetInitialModule().startLifetime.scalar = 0.1f;
    ps.Play();
    Frame(0.03f);
    Frame(0.03f);
    ASSERT_GT(ps.GetParticles().Size(), 0u);
    ps.Stop();
    for (int i = 0; i < 3; ++i)
    {
        Frame(0.03f);
        EXPECT_TRUE(ps.IsListed()) << "particles still live after " << i + 1 << " frames";
    }
    Frame(0.03f);
    Frame(0.03f);
    EXPECT_EQ(0u, ps.GetParticles().Size());
    EXPECT_FALSE(ps.IsListed());
    EXPECT_FALSE(ps.IsPlaying());
    EXPECT_FALSE(ps.IsAlive());
}

TEST_F(SchedulingTest, TheInactiveAreDroppedWithoutSkippingTheirSuccessor)
{
    UseScheduler(0, 4);
    ParticleSystem& a = Emitting("A", 1);
    ParticleSystem& b = Emitting("B", 2);
    ParticleSystem& c = Emitting("C", 3);
    a.Play();
    b.Play();
    c.Play();
    // Inactive systems that stayed listed, at positions 0 and 2 around the active one.
    a.GetGameObject().Deactivate();
    a.AddToActiveList();
    c.GetGameObject().Deactivate();
    c.AddToActiveList();
    // Held by reference, so the size check after the update sees the changed list. The position
    // checks make sure that an inactive system stands both before and after the active one.
    const dynamic_array<ParticleSystem*>& list = ParticleSystem::GetActiveSystems();
    ASSERT_EQ(3u, list.size());
    ASSERT_EQ(&a, list[0]);
    ASSERT_EQ(&c, list[2]);
    // Once A leaves index 0 another system takes that place, and a loop that moved on to index 1
    // regardless would miss it.
    ParticleSystem::BeginUpdateAll(0.03f);
    ParticleSystem::EndUpdateAll();
    EXPECT_FALSE(a.IsListed());
    EXPECT_FALSE(c.IsListed());
    ASSERT_EQ(1u, list.size());
    EXPECT_GT(b.GetParticles().Size(), 0u) << "the system moved into the freed place was updated";
}

// Eight systems with the step modules on; the job threads must not change a single byte.
TEST_F(SchedulingTest, WorkersGiveByteIdenticalParticles)
{
    struct Setup
    {
        int workers;
        int groups;
    };
    // The first setup, with no workers, supplies the reference for the rest. The last has room for
    // a single job group, which forces the inline path checked below.
    const Setup setups[] = {{0, 4}, {7, 4}, {3, 4}, {2, 1}};
    std::vector<std::vector<unsigned char>> reference;
    FloorWorld floor;
    SetRaycastInterface(&floor);
    GameObject* plane = CreateGameObject("Plane", "Transform", nullptr);
    made.push_back(plane->GetInstanceID());
    plane->QueryComponent<Transform>()->SetPosition(Vector3f(0, -0.3f, 0));
    for (const Setup& setup : setups)
    {
        UseScheduler(setup.workers, setup.groups);
        ReportCapture capture;
        std::vector<ParticleSystem*> systems;
        for (int k = 0; k < 8; ++k)
        {
            // Seed, rate and modules depend on k alone, so system k is the same in every setup and
            // only the scheduler differs.
            ParticleSystem& ps = Emitting("Effect", UInt32(100 + k));
            ps.GetEmissionModule().rate.scalar = 200.0f + 50.0f * float(k);
            ps.GetSettings().moveWithTransform = (k % 2) == 0;
            ps.GetForceModule().enabled = true;
            ps.GetForceModule().y.scalar = -2.0f - float(k);
            // The conditions on k mix the modules: system 4, for example, runs force, velocity and
            // both rotation modules, but neither the clamp nor collision.
            ps.GetVelocityModule().enabled = k % 3 != 0;
            ps.GetClampVelocityModule().enabled = k % 2 != 0;
            ps.GetClampVelocityModule().magnitude.scalar = 3.0f;
            ps.GetClampVelocityModule().dampen = 0.5f;
            ps.GetRotationModule().enabled = true;
            ps.GetRotationBySpeedModule().enabled = k > 3;
            // Collision with a plane, and with the world at high and at medium quality.
            CollisionModule& collision = ps.GetCollisionModule();
            collision.enabled = k >= 5;
            collision.type = k == 5 ? 0 : 1;
            collision.quality = k == 7 ? 1 : 0;
            collision.planes[0] = plane->QueryComponent<Transform>();
            collision.bounce = 0.5f;
            // Born at the origin, above the floors.
            if (collision.enabled)
                ps.GetShapeModule().enabled = false;
            ps.Play();
            systems.push_back(&ps);
        }
        for (int frame = 0; frame < 30; ++frame)
        {
            // The delta cycles through 0.021, 0.025, 0.029, 0.033 and 0.037 s. Its round of five
            // against the sync every fourth frame means that each of these lengths is also run
            // with a sync in the middle.
            ParticleSystem::BeginUpdateAll(0.021f + 0.004f * float(frame % 5));
            if (frame % 4 == 0)
            {
                // A script touching a system mid-frame finishes the frame; later waits do nothing.
                ParticleSystem::SyncJobs();
                ParticleSystem::SyncJobs();
            }
            ParticleSystem::EndUpdateAll();
        }
        std::vector<std::vector<unsigned char>> bytes;
        for (ParticleSystem* ps : systems)
            bytes.push_back(Bytes(*ps));
        EXPECT_EQ(0, capture.CountContaining("Invalid job group ID"));
        if (setup.groups == 1)
        {
            EXPECT_GT(capture.Count("JobScheduler: too many job groups"), 0) << "no second group: the updates ran inline";
        }
        // The collisions happened: nothing of the plane and exact-world systems is below.
        for (int k : {5, 6})
        {
            const ParticleArrays& p = systems[size_t(k)]->GetParticles();
            ASSERT_GT(p.Size(), 0u);
            // System 5 falls onto the plane transform and system 6 onto FloorWorld, so each has
            // its own floor height.
            const float floorY = k == 5 ? -0.3f : -0.5f;
            // Starting at 0, the height of birth, this can only go down. The upper check then
            // needs a real fall: below -0.1 for system 5 and below -0.3 for system 6.
            float lowest = 0.0f;
            for (size_t i = 0; i < p.Size(); ++i)
                lowest = std::min(lowest, p.position[i].y);
            EXPECT_GE(lowest, floorY - 0.001f) << "system " << k;
            EXPECT_LT(lowest, floorY + 0.2f) << "system " << k << " reached its floor";
        }
        if (reference.empty())
            reference = bytes;
        else
            for (size_t k = 0; k < bytes.size(); ++k)
                EXPECT_TRUE(bytes[k] == reference[k]) << "system " << k << " with " << setup.workers << " workers";
        // Two empty arrays would compare equal, so there must be particles for the match to mean
        // something.
        EXPECT_GT(bytes[0].size(), 0u);
        // The next setup builds its own eight systems and must not have these updated beside them.
        for (ParticleSystem* ps : systems)
            DestroyObjectHighLevel(&ps->GetGameObject(), true);
    }
    SetRaycastInterface(nullptr);
}

TEST_F(SchedulingTest, ThePlayerLoopStepsTheSystemsWithTheFrameDelta)
{
    UseScheduler(2, 4);
    ParticleSystem& ps = Emitting("Effect", 9);
    ps.Play();
    // The module takes its delta from the time manager, so two SetTime calls are needed to make
    // the first one: 0.00005 - 0 s.
    time->SetTime(0.0);
    time->SetTime(0.00005);
    GetParticlesModule().ParticleSystemBeginUpdateAll();
    GetParticlesModule().ParticleSystemEndUpdateAll();
    EXPECT_EQ(0.0f, ps.GetRuntime().time) << "a frame of 0.00005 s simulates nothing";
    // The delta is now 0.05 - 0.00005 = 0.04995 s, which is the time expected below, and at 100
    // per second it gives about 5 particles.
    time->SetTime(0.05);
    GetParticlesModule().ParticleSystemBeginUpdateAll();
    EXPECT_TRUE(ParticleSystem::AreJobsPending());
    GetParticlesModule().ParticleSystemEndUpdateAll();
    EXPECT_FALSE(ParticleSystem::AreJobsPending());
    EXPECT_NEAR(0.04995f, ps.GetRuntime().time, 1e-5);
    EXPECT_NEAR(5.0, double(ps.GetParticles().Size()), 1.0);
}
