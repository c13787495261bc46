/*
 * Pushes two resting particles with a directional and then a spherical wind zone and checks the
 * velocity each gains. The fixture fills the arrays and bounds by hand instead of playing the
 * system, and links its one zone into the global list. A step gathers the wind, applies it and
 * releases it, in that order.
 */
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Particles/ForceModules.h"
#include "Tests/Runtime/Particles/ParticleTestSupport.h"

// The external forces module over wind zones linked by the test (the engine adds none).

namespace
{
    class WindTest : public ParticleTest
    {
    protected:
        void TearDown() override
        {
            // The zone is a member of the fixture while the list is global, so it is unlinked
            // before it is destroyed with the fixture.
            zone.node.RemoveFromList();
            ParticleTest::TearDown();
        }
        ParticleSystem& System()
        {
            ParticleSystem& s = MakeSystem();
            s.GetSettings().moveWithTransform = false;
            s.GetExternalForcesModule().SetEnabled(true);
            s.GetExternalForcesModule().multiplier = 2.0f;
            ParticleArrays& p = s.GetParticles();
            p.Resize(2);
            for (size_t i = 0; i < 2; ++i)
            {
                p.velocity[i] = p.animatedVelocity[i] = Vector3f(0, 0, 0);
                p.position[i] = Vector3f(float(i) * 2.0f, 0, 0);
            }
            // Set by hand around the particles at x = 0 and x = 2, because a spherical zone is
            // tested against these bounds before it acts.
            s.GetRuntime().boundsMin = Vector3f(-1, -1, -1);
            s.GetRuntime().boundsMax = Vector3f(3, 1, 1);
            return s;
        }
        void Step(ParticleSystem& s)
        {
            // Update reads the wind that PrepareWind stored in the runtime, so it has to run
            // before ReleaseWind.
            ExternalForcesModule::PrepareWind(s.GetRuntime(), 0.0);
            s.GetExternalForcesModule().Update(s.GetSettings(), s.GetRuntime(), s.GetParticles(), 0, 2, 0.5f);
            ExternalForcesModule::ReleaseWind(s.GetRuntime());
        }
        Component& ZoneObject(const Vector3f& position)
        {
            GameObject* go = CreateGameObject("Wind", "Transform", nullptr);
            made.push_back(go->GetInstanceID());
            Transform* t = go->QueryComponent<Transform>();
            t->SetPosition(position);
            return *t;
        }

        ParticleWindZone zone;
    };
}

TEST_F(WindTest, DirectionalAndSphericalZonesPushParticles)
{
    ParticleSystem& s = System();
    Step(s);
    EXPECT_EQ(0.0f, s.GetParticles().velocity[0].z) << "no wind zones: nothing";

    zone.component = &ZoneObject(Vector3f(0, 0, 0));
    zone.mode = 0;
    zone.mainStrength = 3.0f;
    GetParticleWindZones().push_back(zone.node);
    // 0.5 s x strength 3 x multiplier 2 = 3 for both particles; a directional zone ignores
    // distance.
    Step(s);
    EXPECT_FLOAT_EQ(3.0f, s.GetParticles().velocity[0].z) << "dt x strength x multiplier along the zone's z axis";
    EXPECT_FLOAT_EQ(3.0f, s.GetParticles().velocity[1].z);

    // Update adds to the velocity, so the previous push is cleared before the next case.
    s.GetParticles().velocity[0] = s.GetParticles().velocity[1] = Vector3f(0, 0, 0);
    zone.mode = 1;
    zone.radius = 4.0f;
    Step(s);
    EXPECT_EQ(0.0f, Magnitude(s.GetParticles().velocity[0])) << "a particle at the centre gets no force";
    // dist 2 of radius 4: f = 1 - 0.25; towards the centre.
    EXPECT_FLOAT_EQ(-3.0f * 0.75f, s.GetParticles().velocity[1].x);

    // At x = 100 with radius 4 the sphere reaches down to 96, far from the bounds that end at 3.
    zone.component = &ZoneObject(Vector3f(100, 0, 0));
    s.GetParticles().velocity[1] = Vector3f(0, 0, 0);
    Step(s);
    EXPECT_EQ(0.0f, s.GetParticles().velocity[1].x) << "a sphere missing the bounds changes nothing";
}
