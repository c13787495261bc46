/*
 * Tests particle collision against planes and against a fake ray-cast world. Most tests put
 * hand-made particles into a system, run a collision pass over them and compare the resulting
 * position, velocity, lifetime or events with worked numbers. The pass does not move particles
 * along first: they are given where they stand after the step, and the collision looks back along
 * the velocity for the contact. The fake world records how many rays each batch held and whether
 * it was limited to static colliders. Message tests add a probe component whose log and destroy
 * target are static, so the fixture resets them before a test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Geometry/IRaycast.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Particles/CollisionModule.h"
#include "Tests/Runtime/Particles/CollisionProbe.h"
#include "Tests/Runtime/Particles/ParticleTestSupport.h"

namespace
{
    // Horizontal floors at fixed heights, each over an x range; rays shorter than 0.000001
    // hit nothing, as the physics service answers. hitAll answers every ray with a hit at its
    // start, normal up.
    struct FakeWorld : IRaycast
    {
        struct Floor
        {
            float height, minX, maxX;
            int collider, body;
            bool isStatic;
        };
        std::vector<Floor> floors;
        bool hitAll = false;
        std::vector<int> rayCounts;
        std::vector<bool> staticOnlyFlags;

        // Hits are packed at the front of results, so an entry's place says nothing about its ray:
        // the stored index i does. With three rays of which only the last hits, results[0] carries
        // index 2 and the return value is 1. The unnamed argument is ignored.
        int BatchIntersect(const BatchedRaycast* rays, int count, BatchedRaycastResult* results, uint32_t, bool staticOnly) override
        {
            rayCounts.push_back(count);
            staticOnlyFlags.push_back(staticOnly);
            int n = 0;
            for (int i = 0; i < count; ++i)
            {
                const BatchedRaycast& r = rays[i];
                if (hitAll)
                {
                    results[n++] = {UInt32(i), r.from, Vector3f(0, 1, 0), 7, 8};
                    continue;
                }
                if (Magnitude(r.to - r.from) <= 0.000001f)
                    continue;
                float best = 2.0f;
                const Floor* hit = nullptr;
                for (const Floor& f : floors)
                {
                    // A level ray would divide by zero below. The x range is tested at the start
                    // of the ray, not at the crossing.
                    if ((staticOnly && !f.isStatic) || r.from.x < f.minX || r.from.x > f.maxX || r.from.y == r.to.y)
                        continue;
                    // The fraction of the ray travelled at the floor: from 0.15 down to 0.05 a
                    // floor at 0.1 is met at t = 0.5. The smallest t wins, and on a tie the floor
                    // listed first.
                    const float t = (f.height - r.from.y) / (r.to.y - r.from.y);
                    if (t >= 0.0f && t <= 1.0f && t < best)
                    {
                        best = t;
                        hit = &f;
                    }
                }
                if (hit != nullptr)
                    results[n++] = {UInt32(i), r.from + (r.to - r.from) * best, Vector3f(0, 1, 0), hit->collider, hit->body};
            }
            return n;
        }
    };

    struct P
    {
        Vector3f position, velocity;
        float lifetime;
    };

    class CollisionTest : public ParticleTest
    {
    protected:
        void SetUp() override
        {
            ParticleTest::SetUp();
            // The interface holds a pointer to a member of this fixture, so TearDown has to take
            // it back before the fixture goes.
            SetRaycastInterface(&world);
            ParticleCollisionProbe::Log().clear();
            ParticleCollisionProbe::DestroyTarget() = nullptr;
        }
        void TearDown() override
        {
            SetRaycastInterface(nullptr);
            ParticleTest::TearDown();
        }

        ParticleSystem& System(int type, const Vector3f& at = Vector3f(0, 0, 0))
        {
            ParticleSystem& ps = MakeSystem("Effect");
            ps.QueryComponent<Transform>()->SetPosition(at);
            ps.GetSettings().playOnAwake = false;
            ps.GetEmissionModule().enabled = false;
            ps.AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
            CollisionModule& c = ps.GetCollisionModule();
            c.enabled = true;
            // Type 0 collides with the planes set on the module, type 1 with the world behind the
            // ray-cast interface.
            c.type = type;
            return ps;
        }

        static void Put(ParticleSystem& ps, const std::vector<P>& list)
        {
            ParticleArrays& a = ps.GetParticles();
            a.Resize(list.size());
            for (size_t i = 0; i < list.size(); ++i)
            {
                a.position[i] = list[i].position;
                a.velocity[i] = list[i].velocity;
                a.animatedVelocity[i] = Vector3f(0, 0, 0);
                a.lifetime[i] = list[i].lifetime;
                a.startLifetime[i] = 1.0f;
                a.size[i] = 1.0f;
                a.color[i] = ColorRGBA32(255, 255, 255, 255);
                a.randomSeed[i] = UInt32(i);
            }
        }

        // PreparePlanes builds the planes in the runtime, Update collides against them and
        // FreePlanes gives them back, so a pass leaves none behind. budget is the number of rays
        // medium quality may spend, and 0 leaves it with what is cached; high quality casts its
        // rays even with 0.
        static void Pass(ParticleSystem& ps, float dt, int budget = 0)
        {
            CollisionModule& c = ps.GetCollisionModule();
            ps.GetRuntime().collisionBudget = budget;
            c.PreparePlanes(ps.GetSettings(), ps.GetRuntime());
            c.Update(ps.GetSettings(), ps.GetRuntime(), ps.GetParticles(), 0, dt);
            CollisionModule::FreePlanes(ps.GetRuntime());
        }

        Transform& PlaneAt(const Vector3f& p, const Quaternionf& q = Quaternionf())
        {
            GameObject* go = CreateGameObject("Plane", "Transform", nullptr);
            made.push_back(go->GetInstanceID());
            Transform& t = *go->QueryComponent<Transform>();
            t.SetPosition(p);
            t.SetRotation(q);
            return t;
        }

        ParticleCollisionProbe& Probe(GameObject& go)
        {
            return *static_cast<ParticleCollisionProbe*>(AddComponent(go, ClassID_ParticleCollisionProbe, nullptr, nullptr));
        }

        FakeWorld world;
    };

    void ExpectNear(const Vector3f& expected, const Vector3f& actual, const char* what)
    {
        EXPECT_NEAR(expected.x, actual.x, 1e-5f) << what;
        EXPECT_NEAR(expected.y, actual.y, 1e-5f) << what;
        EXPECT_NEAR(expected.z, actual.z, 1e-5f) << what;
    }
}

TEST_F(CollisionTest, PlanesKeepSlotOrderWithoutGapsAndTheFirstWithinReachWins)
{
    ParticleSystem& ps = System(0);
    CollisionModule& c = ps.GetCollisionModule();
    // Slots 0, 2 and 3 stay empty, yet the two planes end up side by side at 0 and 1 in the
    // runtime list.
    c.planes[1] = &PlaneAt(Vector3f(0, 0, 0));
    // Up turned to +x: a wall at x = 0.
    c.planes[4] = &PlaneAt(Vector3f(0, 0, 0), AxisAngleToQuaternion(Vector3f(0, 0, 1), -1.5707964f));
    c.PreparePlanes(ps.GetSettings(), ps.GetRuntime());
    ASSERT_EQ(2, ps.GetRuntime().collisionPlaneCount);
    ExpectNear(Vector3f(0, 1, 0), ps.GetRuntime().collisionPlanes[0].normal, "slot 1");
    ExpectNear(Vector3f(1, 0, 0), ps.GetRuntime().collisionPlanes[1].normal, "slot 4");
    CollisionModule::FreePlanes(ps.GetRuntime());

    // The particle is 0.005 from both planes, within the reach of 0.01, and the floor comes first
    // in the list. Traced back 0.005 s it touches at (0.01, 0.01, 0); from there the reflected
    // velocity (-1, 1, 0) takes it to (0.005, 0.015, 0) in the same time.
    Put(ps, {{Vector3f(0.005f, 0.005f, 0), Vector3f(-1, -1, 0), 1.0f}});
    Pass(ps, 0.02f);
    ExpectNear(Vector3f(-1, 1, 0), ps.GetParticles().velocity[0], "reflected by the floor only");
    ExpectNear(Vector3f(0.005f, 0.015f, 0), ps.GetParticles().position[0], "mirrored through the contact point");
}

TEST_F(CollisionTest, ParticlesCollideWithinTheRadiusOrBehindAndOnlyWhenMovingAcross)
{
    struct Case { Vector3f position, velocity; bool collides; };
    // The reach is 0.01 and includes its end. A particle behind the plane counts even at a depth
    // of 1.0, far more than the 0.02 it covers in one step.
    const Case cases[] = {
        {{0, 0.01f, 0}, {0, -1, 0}, true},
        {{0, 0.0101f, 0}, {0, -1, 0}, false},
        {{0, -1.0f, 0}, {0, -1, 0}, true},   // behind the plane
        {{0, 0.005f, 0}, {1, 0, 0}, false},  // sliding along it: no crossing time
    };
    for (const Case& k : cases)
    {
        ParticleSystem& ps = System(0);
        ps.GetCollisionModule().planes[0] = &PlaneAt(Vector3f(0, 0, 0));
        Put(ps, {{k.position, k.velocity, 1.0f}});
        Pass(ps, 0.02f);
        EXPECT_EQ(k.collides, ps.GetParticles().velocity[0] != k.velocity) << k.position.y << " " << k.velocity.x;
    }
}

TEST_F(CollisionTest, ResponseMirrorsSlidesOrStopsByBounceAndDampen)
{
    // Contact at (-0.005, 0.01, 0) for a particle at (0, 0.005, 0) moving (1, -1, 0).
    struct Case { float bounce, dampen; Vector3f position, velocity; };
    // The contact lies 0.005 s back. Bounce scales the normal part of the velocity, dampen takes
    // its share off the whole. In the last case (1, 1) becomes (1, 0.5) and then (0.5, 0.25);
    // 0.005 s at that velocity from the contact gives (-0.0025, 0.01125).
    const Case cases[] = {
        {1.0f, 0.0f, {0, 0.015f, 0}, {1, 1, 0}},
        {0.0f, 0.0f, {0, 0.01f, 0}, {1, 0, 0}},
        {1.0f, 1.0f, {-0.005f, 0.01f, 0}, {0, 0, 0}},
        {0.5f, 0.5f, {-0.0025f, 0.01125f, 0}, {0.5f, 0.25f, 0}},
    };
    for (const Case& k : cases)
    {
        ParticleSystem& ps = System(0);
        ps.GetCollisionModule().planes[0] = &PlaneAt(Vector3f(0, 0, 0));
        ps.GetCollisionModule().bounce = k.bounce;
        ps.GetCollisionModule().dampen = k.dampen;
        Put(ps, {{Vector3f(0, 0.005f, 0), Vector3f(1, -1, 0), 1.0f}});
        Pass(ps, 0.02f);
        ASSERT_EQ(1u, ps.GetParticles().Size());
        ExpectNear(k.position, ps.GetParticles().position[0], "position");
        ExpectNear(k.velocity, ps.GetParticles().velocity[0], "velocity");
    }
}

TEST_F(CollisionTest, LifetimeLossAndSlownessKillOnlyCollidedParticles)
{
    struct Case { float minKillSpeed, energyLoss, dampen, lifetime; size_t survivors; float remaining; };
    // A particle dies when its speed after the hit is below minKillSpeed or its lifetime drops
    // under 0. Third case: 0.5 - 1 = -0.5, dead; fourth: 1 - 1 = 0, alive. remaining is compared
    // just for survivors.
    const Case cases[] = {
        {0.0f, 0.0f, 1.0f, 1.0f, 1, 1.0f},  // at rest after the hit, but no kill speed
        {0.5f, 0.0f, 1.0f, 1.0f, 0, 0.0f},
        {0.0f, 1.0f, 0.0f, 0.5f, 0, 0.0f},
        {0.0f, 1.0f, 0.0f, 1.0f, 1, 0.0f},  // exactly 0 left survives the pass
        {0.0f, 0.25f, 0.0f, 1.0f, 1, 0.75f},
    };
    for (const Case& k : cases)
    {
        ParticleSystem& ps = System(0);
        CollisionModule& c = ps.GetCollisionModule();
        c.planes[0] = &PlaneAt(Vector3f(0, 0, 0));
        c.minKillSpeed = k.minKillSpeed;
        c.energyLossOnCollision = k.energyLoss;
        c.dampen = k.dampen;
        Put(ps, {{Vector3f(0, 0, 0), Vector3f(0, -1, 0), k.lifetime}});
        Pass(ps, 0.02f);
        ASSERT_EQ(k.survivors, ps.GetParticles().Size()) << k.minKillSpeed << " " << k.energyLoss;
        if (k.survivors == 1)
        {
            EXPECT_FLOAT_EQ(k.remaining, ps.GetParticles().lifetime[0]);
        }
    }

    // A dying particle's slot takes the last particle with that particle's own candidate.
    ParticleSystem& ps = System(0);
    ps.GetCollisionModule().planes[0] = &PlaneAt(Vector3f(0, 0, 0));
    ps.GetCollisionModule().minKillSpeed = 10.0f;
    // The first and third particles hit the plane at speed 1, below the kill speed of 10. The
    // second is as slow but 5 units up, so it has no hit and stays. Were a hit left with its slot
    // instead of moving with the particle, the survivor could be removed on being moved into slot
    // 0.
    Put(ps, {{Vector3f(1, 0, 0), Vector3f(0, -1, 0), 1.0f},
             {Vector3f(2, 5, 0), Vector3f(0, -1, 0), 1.0f},
             {Vector3f(3, 0, 0), Vector3f(0, -1, 0), 1.0f}});
    Pass(ps, 0.02f);
    ASSERT_EQ(1u, ps.GetParticles().Size());
    EXPECT_EQ(2.0f, ps.GetParticles().position[0].x);
}

TEST_F(CollisionTest, ExactHitsSkipTheCrossingTestsButNotAResting)
{
    ParticleSystem& ps = System(1);
    world.hitAll = true;
    // The first ray starts one step back, at 0.9, and hits there. The reflected velocity (0, -1,
    // 0) then runs for the 0.1 s of the step: 0.9 - 0.1 = 0.8.
    Put(ps, {{Vector3f(0, 1, 0), Vector3f(0, 1, 0), 1.0f}, {Vector3f(5, 1, 0), Vector3f(0, 0, 0), 1.0f}});
    Pass(ps, 0.1f);
    ASSERT_EQ(std::vector<int>({2}), world.rayCounts);
    EXPECT_FALSE(world.staticOnlyFlags[0]) << "high quality casts against every collider";
    const ParticleArrays& a = ps.GetParticles();
    ExpectNear(Vector3f(0, -1, 0), a.velocity[0], "moving away from the hit, yet reflected");
    EXPECT_NEAR(0.8f, a.position[0].y, 1e-4f);
    // A resting particle has no crossing time: it must keep its place rather than become NaN.
    ExpectNear(Vector3f(5, 1, 0), a.position[1], "resting particle");
}

TEST_F(CollisionTest, MediumQualityRaycastsASlidingWindowAndServesTheRestFromTheCache)
{
    ParticleSystem& ps = System(1);
    ps.GetCollisionModule().quality = 1;
    world.floors.push_back({0.1f, -100.0f, 100.0f, 11, 12, true});
    world.floors.push_back({0.12f, -100.0f, 100.0f, 13, 14, false}); // dynamic: never cached
    std::vector<P> list;
    for (int i = 0; i < 10; ++i)
        list.push_back({Vector3f(0.04f * float(i), 0.05f, 0), Vector3f(0, -1, 0), 1.0f});
    Put(ps, list);
    // Four rays are spent on particles 0 to 3; the window then starts at 4 and the budget is used
    // up. The other six bounce off the cached plane at 0.1 all the same.
    Pass(ps, 0.1f, 4);
    EXPECT_EQ(std::vector<int>({4}), world.rayCounts);
    EXPECT_TRUE(world.staticOnlyFlags[0]);
    EXPECT_EQ(4u, ps.GetRuntime().raycastWindowStart);
    EXPECT_EQ(0, ps.GetRuntime().collisionBudget);
    for (size_t i = 0; i < 10; ++i)
        EXPECT_NEAR(1.0f, ps.GetParticles().velocity[i].y, 1e-5f) << "particle " << i;

    // Not yet at the cached plane: ignored.
    Put(ps, {{Vector3f(0.1f, 0.5f, 0), Vector3f(0, -1, 0), 1.0f}});
    Pass(ps, 0.1f, 0);
    EXPECT_EQ(-1.0f, ps.GetParticles().velocity[0].y);

    // The window slides and wraps once it passes the end.
    Put(ps, list);
    world.rayCounts.clear();
    ps.GetRuntime().raycastWindowStart = 4;
    std::vector<unsigned> starts;
    for (int k = 0; k < 3; ++k)
    {
        Pass(ps, 0.0f, 4);
        starts.push_back(ps.GetRuntime().raycastWindowStart);
    }
    // With ten particles: from 4, rays for 4 to 7, start 8; from 8 there are just 8 and 9 left, so
    // two rays, yet the start moves by the whole budget to 12; 12 is past the end, so the third
    // pass begins at 0 and ends at 4.
    EXPECT_EQ(std::vector<int>({4, 2, 4}), world.rayCounts);
    EXPECT_EQ(std::vector<unsigned>({8, 12, 4}), starts);
}

TEST_F(CollisionTest, EventsBecomeOneMessagePairPerReceiverAndSkipTheDestroyed)
{
    ParticleSystem& ps = System(1);
    ps.GetCollisionModule().collisionMessages = true;
    Probe(ps.GetGameObject());
    GameObject* a = CreateGameObject("A", "Transform", nullptr);
    GameObject* b = CreateGameObject("B", "Transform", nullptr);
    GameObject* c = CreateGameObject("C", "Transform", nullptr);
    for (GameObject* go : {a, b, c})
        made.push_back(go->GetInstanceID());
    const int ida = Probe(*a).GetInstanceID(), idb = Probe(*b).GetInstanceID(), idc = Probe(*c).GetInstanceID();
    // The floors carry the probes' IDs as bodies, which makes A, B and C the receivers. Their x
    // ranges do not overlap: particles at 0, 0.5 and -0.5 hit A, the one at 10 hits B and the one
    // at 20 hits C.
    world.floors.push_back({0.1f, -1.0f, 1.0f, 1001, ida, true});
    world.floors.push_back({0.1f, 9.0f, 11.0f, 1002, idb, true});
    world.floors.push_back({0.1f, 19.0f, 21.0f, 1003, idc, true});
    Put(ps, {{Vector3f(0, 0.05f, 0), Vector3f(0, -1, 0), 1.0f},
             {Vector3f(10, 0.05f, 0), Vector3f(0, -1, 0), 1.0f},
             {Vector3f(0.5f, 0.05f, 0), Vector3f(0, -1, 0), 1.0f},
             {Vector3f(20, 0.05f, 0), Vector3f(0, -1, 0), 1.0f},
             {Vector3f(-0.5f, 0.05f, 0), Vector3f(0, -1, 0), 1.0f}});
    Pass(ps, 0.1f);
    ASSERT_EQ(5u, ps.GetParticles().collisionEvents.CurrentCount());
    const dynamic_array<ParticleCollisionEvent>& recorded = ps.GetParticles().collisionEvents.GetCurrent();
    for (size_t i = 1; i < recorded.size(); ++i)
        EXPECT_LE(recorded[i - 1].receiverInstanceID, recorded[i].receiverInstanceID) << "sorted by receiver";
    EXPECT_NEAR(0.1f, recorded[0].intersection.y, 1e-4f);

    // C goes after its hit was recorded but before delivery, so its event names an object that can
    // no longer be found.
    DestroyObjectHighLevel(c);
    // SendCollisionMessages takes no system and goes through the active ones; this system was
    // never played, so it is added by hand.
    ps.AddToActiveList();
    ParticleSystem::SendCollisionMessages();
    std::vector<std::string> log = ParticleCollisionProbe::Log();
    std::sort(log.begin(), log.end());
    EXPECT_EQ(std::vector<std::string>({"A Effect", "B Effect", "Effect A", "Effect B"}), log);

    ParticleCollisionProbe::Log().clear();
    ParticleSystem::SendCollisionMessages();
    EXPECT_TRUE(ParticleCollisionProbe::Log().empty()) << "hits are delivered once";

    // A receiver destroying the system from its handler ends the delivery safely.
    Pass(ps, 0.1f);
    ParticleCollisionProbe::DestroyTarget() = &ps.GetGameObject();
    ParticleSystem::SendCollisionMessages();
    EXPECT_EQ(2u, ParticleCollisionProbe::Log().size()) << "the first receiver destroyed the system";
}

TEST_F(CollisionTest, PlaneHitsRecordNoEventsAndSwitchingMessagesOffDropsPending)
{
    ParticleSystem& ps = System(0);
    CollisionModule& c = ps.GetCollisionModule();
    c.collisionMessages = true;
    c.planes[0] = &PlaneAt(Vector3f(0, 0, 0));
    Put(ps, {{Vector3f(0, 0, 0), Vector3f(0, -1, 0), 1.0f}});
    Pass(ps, 0.02f);
    EXPECT_EQ(1.0f, ps.GetParticles().velocity[0].y);
    EXPECT_EQ(0u, ps.GetParticles().collisionEvents.CurrentCount());

    c.type = 1;
    world.hitAll = true;
    Put(ps, {{Vector3f(0, 1, 0), Vector3f(0, -1, 0), 1.0f}});
    Pass(ps, 0.1f);
    ASSERT_EQ(1u, ps.GetParticles().collisionEvents.CurrentCount());
    // Setting the field changes nothing by itself; the next pass empties the current and the
    // delivered list, although hitAll gives it a hit.
    c.collisionMessages = false;
    Pass(ps, 0.1f);
    EXPECT_EQ(0u, ps.GetParticles().collisionEvents.CurrentCount());
    EXPECT_EQ(0u, ps.GetParticles().collisionEvents.GetDelivered().size());
}

TEST_F(CollisionTest, LocalSimulationCastsInWorldAndCollidesInLocalSpace)
{
    ParticleSystem& ps = System(1, Vector3f(0, 5, 0));
    ps.GetCollisionModule().collisionMessages = true;
    world.floors.push_back({0.1f, -1.0f, 1.0f, 21, 22, true});
    // Local y -4.95 is 0.05 in the world, since the system stands at 5. The floor at 0.1 mirrors
    // it to 0.15, which is -4.85 back in local space.
    Put(ps, {{Vector3f(0, -4.95f, 0), Vector3f(0, -1, 0), 1.0f}});
    Pass(ps, 0.1f);
    EXPECT_NEAR(1.0f, ps.GetParticles().velocity[0].y, 1e-5f);
    EXPECT_NEAR(-4.85f, ps.GetParticles().position[0].y, 1e-4f);
    ASSERT_EQ(1u, ps.GetParticles().collisionEvents.CurrentCount());
    EXPECT_NEAR(0.1f, ps.GetParticles().collisionEvents.GetCurrent()[0].intersection.y, 1e-4f) << "events are in world space";

    // Planes come into local space the same way.
    ParticleSystem& planar = System(0, Vector3f(0, 5, 0));
    planar.GetCollisionModule().planes[0] = &PlaneAt(Vector3f(0, 0, 0));
    Put(planar, {{Vector3f(0, -4.995f, 0), Vector3f(0, -1, 0), 1.0f}});
    Pass(planar, 0.02f);
    EXPECT_EQ(1.0f, planar.GetParticles().velocity[0].y);
}

// An enormous start speed sends positions to infinity; the cached world pass must still end
// (no stepping along the ray, saturated voxel keys) and leave no NaN velocity behind a hit.
TEST_F(CollisionTest, HugeStartSpeedsAndNonPositiveVoxelSizesFinish)
{
    for (float voxel : {0.5f, 0.0f, -2.0f})
    {
        ParticleSystem& ps = System(1);
        ps.GetCollisionModule().quality = 1;
        ps.GetCollisionModule().voxelSize = voxel;
        ps.GetEmissionModule().enabled = true;
        ps.GetEmissionModule().rate.scalar = 100.0f;
        // Close to the largest float, about 3.4e38, so squaring the speed already overflows to
        // infinity.
        ps.GetInitialModule().startSpeed.scalar = 3e38f;
        world.floors.assign(1, {0.0f, -1e30f, 1e30f, 31, 32, true});
        ps.Play();
        for (int frame = 0; frame < 5; ++frame)
            ps.UpdateImmediate(0.1f, false, 50);
        EXPECT_GT(ps.GetParticles().Size(), 0u) << voxel;
        ps.Stop();
        ps.Clear();
    }
}
