/*
 * Checks the closed form of particle systems, in which a particle's place follows from its age
 * instead of being stepped frame by frame. The fixture pins gravity at 10 downwards through a
 * replaceable source and hands out a system whose numbers are easy to work out. The tests change
 * single settings to see whether the closed form is still allowed, compare rebuilt particles and
 * bounds with the formulas, and run the batch bookkeeping and the modules' integrals on hand-made
 * data. Curves whose scalar is changed after the system has awoken are rebuilt with
 * BuildPolynomials before a closed form reads them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>
#include "Runtime/Particles/ClampVelocityModule.h"
#include "Runtime/Particles/CollisionModule.h"
#include "Runtime/Particles/ForceModules.h"
#include "Runtime/Particles/RotationModules.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Particles/SubModule.h"
#include "Runtime/Particles/VelocityModule.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Tests/Runtime/Particles/ParticleTestSupport.h"

namespace
{
    class ClosedFormTest : public ParticleTest
    {
    protected:
        void SetUp() override
        {
            ParticleTest::SetUp();
            // The source is global, so TearDown has to take it out again or later tests would fall
            // with it too. With 10, the fall after a seconds is 5a².
            SetParticleGravitySource([] { return Vector3f(0, -10, 0); });
        }
        void TearDown() override
        {
            SetParticleGravitySource(nullptr);
            ParticleTest::TearDown();
        }

        // Speed 2 along z, life 5, gravity on, no shape, 10 particles a second.
        ParticleSystem& Falling()
        {
            ParticleSystem& ps = MakeSystem();
            ps.GetSettings().playOnAwake = false;
            ps.GetShapeModule().enabled = false;
            ps.GetInitialModule().startSpeed.scalar = 2.0f;
            ps.GetInitialModule().startLifetime.scalar = 5.0f;
            ps.GetInitialModule().gravityModifier = 1.0f;
            ps.GetEmissionModule().rate.scalar = 10.0f;
            ps.AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
            return ps;
        }
    };
}

TEST_F(ClosedFormTest, OnlyAgeDrivenLocalSystemsAreProcedural)
{
    struct Case
    {
        const char* what;
        std::function<void(ParticleSystem&)> change;
    };
    const std::vector<Case> cases = {
        {"world space", [](ParticleSystem& ps) { ps.GetSettings().moveWithTransform = false; }},
        {"random lifetime", [](ParticleSystem& ps) { ps.GetInitialModule().startLifetime.minMaxState = kMMCTwoScalars; }},
        {"distance emission", [](ParticleSystem& ps) { ps.GetEmissionModule().type = kEmissionOverDistance; }},
        {"collision", [](ParticleSystem& ps) { ps.GetCollisionModule().enabled = true; }},
        {"sub-emitters", [](ParticleSystem& ps) { ps.GetSubModule().enabled = true; }},
        {"external forces", [](ParticleSystem& ps) { ps.GetExternalForcesModule().enabled = true; }},
        {"velocity clamp", [](ParticleSystem& ps) { ps.GetClampVelocityModule().enabled = true; }},
        {"rotation by speed", [](ParticleSystem& ps) { ps.GetRotationBySpeedModule().enabled = true; }},
        {"force drawn every frame", [](ParticleSystem& ps) {
             ps.GetForceModule().enabled = true;
             ps.GetForceModule().randomizePerFrame = true;
         }},
    };
    for (const Case& c : cases)
    {
        // A fresh system for each case keeps the changes from adding up. Force, velocity and
        // rotation are on from the start, which shows that these modules alone do not rule the
        // closed form out.
        ParticleSystem& ps = Falling();
        ps.GetForceModule().enabled = true;
        ps.GetVelocityModule().enabled = true;
        ps.GetRotationModule().enabled = true;
        ASSERT_TRUE(ps.CanSimulateProcedurally()) << "baseline for " << c.what;
        ps.Play();
        EXPECT_TRUE(ps.IsProcedural());
        // The change is made while the system plays, so the answer must follow the settings as
        // they are now, not as they were at Play.
        c.change(ps);
        EXPECT_FALSE(ps.CanSimulateProcedurally()) << c.what;
        EXPECT_FALSE(ps.IsProcedural()) << c.what;
    }
}

TEST_F(ClosedFormTest, AStretchedRendererKeepsTheCapabilityButStepsAndBoundsByParticles)
{
    ParticleSystem& ps = Falling();
    ps.Play();
    ps.UpdateImmediate(0.5f, true);
    ASSERT_TRUE(ps.IsProcedural());
    const Vector3f closedMax = ps.GetRuntime().boundsMax;
    // Speed 2 for the full life of 5 plus the margin 0.71: the bounds cover where particles can
    // get, not where they are after half a second.
    EXPECT_NEAR(10.71f, closedMax.z, 1e-4f);

    static_cast<ParticleSystemRenderer*>(AddComponent(*ps.GetGameObjectPtr(), ClassID_ParticleSystemRenderer))
        ->SetRenderMode(kParticleRenderStretched);
    EXPECT_TRUE(ps.GetRuntime().proceduralCapable);
    EXPECT_FALSE(ps.IsProcedural());
    // Taken from the particles, the bound is at most 2 × 0.5 + 0.71 = 1.71, well under the 10.71
    // of the closed form.
    ps.UpdateBounds(ps.GetParticles());
    EXPECT_LT(ps.GetRuntime().boundsMax.z, 2.0f) << "from the particles, which travelled 1 unit at most";
}

TEST_F(ClosedFormTest, SimulatingRebuildsParticlesAtTheirClosedFormPlaces)
{
    ParticleSystem& ps = Falling();
    ps.Simulate(1.0f, true);
    const ParticleArrays& p = ps.GetParticles();
    ASSERT_GE(p.Size(), 9u);
    ASSERT_LE(p.Size(), 11u);
    for (size_t i = 0; i < p.Size(); ++i)
    {
        // Age is the lifetime used up so far. At age 0.5 the formulas give z = 1, y = -1.25 and a
        // downward speed of 5.
        const float a = p.startLifetime[i] - p.lifetime[i];
        ASSERT_GT(a, 0.0f);
        ASSERT_LE(a, 1.0001f);
        EXPECT_NEAR(2.0f * a, p.position[i].z, 1e-4f) << i;
        EXPECT_NEAR(-5.0f * a * a, p.position[i].y, 1e-4f) << i;
        EXPECT_NEAR(-10.0f * a, p.velocity[i].y, 1e-4f) << i;
    }
    EXPECT_FALSE(ps.GetRuntime().proceduralBatches.empty());
}

TEST_F(ClosedFormTest, BatchesHonourTheLimitAndVanishOnceTheirParticlesDie)
{
    ParticleSystem& ps = Falling();
    ps.GetInitialModule().maxNumParticles = 5;
    // With a limit of 5 the first batch takes 3, the second is cut from 4 to the 2 places left,
    // and the third finds none and is not recorded.
    ps.RecordProceduralBatch(0.02f, 0.1f, 3, 3);
    ps.RecordProceduralBatch(0.02f, 0.2f, 4, 4);
    ps.RecordProceduralBatch(0.02f, 0.3f, 1, 1);
    dynamic_array<ProceduralEmitBatch>& batches = ps.GetRuntime().proceduralBatches;
    ASSERT_EQ(2u, batches.size());
    EXPECT_EQ(2, batches[1].count);
    EXPECT_EQ(0.0f, batches[1].age);

    batches[0].age = 6.0f; // longer than the life of 5
    batches[1].age = 1.0f;
    // The first batch is past its life and goes; emission time 0.2 identifies the one that
    // remains, with its 2 particles.
    ps.UpdateProcedural(ps.GetParticles());
    ASSERT_EQ(1u, batches.size());
    EXPECT_EQ(0.2f, batches[0].emissionTime);
    EXPECT_EQ(2u, ps.GetParticles().Size());
}

TEST_F(ClosedFormTest, ClosedFormBoundsFollowTheSettingsNotTheParticles)
{
    ParticleSystem& ps = Falling();
    ps.Play();
    ps.UpdateImmediate(0.3f, true);
    ParticleArrays& p = ps.GetParticles();
    ASSERT_GT(p.Size(), 0u);
    // A particle far outside would stretch the bounds if they were gathered from the particles.
    p.position[0] = Vector3f(1000, 1000, 1000);
    ps.UpdateBounds(p);
    // Travel 2 × 5 along z, gravity ½ · 10 · 5² down, the size margin 0.71 all round.
    const Vector3f lo = ps.GetRuntime().boundsMin, hi = ps.GetRuntime().boundsMax;
    EXPECT_NEAR(-0.71f, lo.x, 1e-4f);
    EXPECT_NEAR(-125.71f, lo.y, 1e-3f);
    EXPECT_NEAR(-0.71f, lo.z, 1e-4f);
    EXPECT_NEAR(0.71f, hi.x, 1e-4f);
    EXPECT_NEAR(0.71f, hi.y, 1e-4f);
    EXPECT_NEAR(10.71f, hi.z, 1e-4f);

    ps.GetVelocityModule().enabled = true;
    ps.GetVelocityModule().x.scalar = 3.0f;
    ps.GetVelocityModule().x.BuildPolynomials();
    ps.UpdateBounds(p);
    EXPECT_NEAR(15.71f, ps.GetRuntime().boundsMax.x, 1e-3f) << "3 units a second for 5 seconds";
}

TEST_F(ClosedFormTest, ModuleClosedFormsIntegrateFromBirth)
{
    ParticleSystem& ps = Falling();
    ParticleArrays& p = ps.GetParticles();
    p.SetUsesRotationalSpeed();
    p.Resize(1);
    p.position[0] = Vector3f(0, 0, 0);
    p.velocity[0] = Vector3f(0, 0, 0);
    p.animatedVelocity[0] = Vector3f(0, 0, 0);
    p.rotation[0] = 0.0f;
    p.randomSeed[0] = 1;
    // Age 1.5 of a life of 3: that is the time the integrals below run over.
    p.startLifetime[0] = 3.0f;
    p.lifetime[0] = 1.5f;

    RotationModule& rotation = ps.GetRotationModule();
    rotation.curve.scalar = 2.0f;
    rotation.curve.BuildPolynomials();
    rotation.UpdateProcedural(p);
    EXPECT_NEAR(3.0f, p.rotation[0], 1e-4f) << "2 rad/s for 1.5 s";

    VelocityModule& velocity = ps.GetVelocityModule();
    velocity.x.scalar = 1.0f;
    velocity.y.scalar = 0.0f;
    velocity.z.scalar = 0.0f;
    for (MinMaxCurve* c : {&velocity.x, &velocity.y, &velocity.z})
        c->BuildPolynomials();
    // The three modules work on the same particle in turn, but the velocity moves it along x and
    // the force along z, so the results do not mix.
    velocity.UpdateProcedural(ps.GetSettings(), ps.GetRuntime(), p);
    EXPECT_NEAR(1.5f, p.position[0].x, 1e-4f);
    EXPECT_NEAR(1.0f, p.animatedVelocity[0].x, 1e-5f);

    ForceModule& force = ps.GetForceModule();
    force.x.scalar = 0.0f;
    force.y.scalar = 0.0f;
    force.z.scalar = 4.0f;
    for (MinMaxCurve* c : {&force.x, &force.y, &force.z})
        c->BuildPolynomials();
    force.IntegrateLifetime(ps.GetSettings(), ps.GetRuntime(), p);
    EXPECT_NEAR(6.0f, p.velocity[0].z, 1e-4f) << "4 for 1.5 s";
    EXPECT_NEAR(4.5f, p.position[0].z, 1e-4f) << "½ · 4 · 1.5²";
}
