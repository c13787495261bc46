/*
 * Applies a ShapeModule to 400 identical particles and checks where it puts them and which way
 * they fly, without a particle system or a scene. Kind makes a module of a given type, and the
 * constructor of Shaped seeds and starts it, so most tests only read the arrays afterwards. The
 * expected values come from the geometry (radius, cone angle, box size), so they hold for whatever
 * random numbers are drawn. The bounds are checked apart from this, as ExpandBounds needs no
 * particles.
 */
#include <gtest/gtest.h>

#include <cmath>
#include "Runtime/Particles/ParticleArrays.h"
#include "Runtime/Particles/ParticleSystemTypes.h"
#include "Runtime/Particles/ShapeModule.h"

namespace
{
    const int kCount = 400;

    // kCount particles as the initial module leaves them at the origin: unit velocity along z.
    struct Shaped
    {
        ParticleArrays p;
        ParticleSystemRuntime runtime;
        Matrix4x4f frame;

        // The module is taken by non-const reference because its generator is seeded and then
        // advanced here. The axis array is turned on before Resize and Start, so that it is in use
        // when Start runs.
        explicit Shaped(ShapeModule& shape, const Vector3f& scale = Vector3f(1, 1, 1), bool withAxes = false)
        {
            frame.SetIdentity();
            runtime.emitterScale = scale;
            if (withAxes)
                p.SetUsesAxisOfRotation();
            p.Resize(kCount);
            for (int i = 0; i < kCount; ++i)
            {
                p.position[i] = Vector3f(0, 0, 0);
                // A speed other than 1 shows whether a shape keeps it: a module that wrote a bare
                // unit direction would leave a length of 1.
                p.velocity[i] = Vector3f(0, 0, 3);
            }
            // With the same seed each time, two modules with equal settings make the same draws,
            // and particle i of one can be compared with particle i of the other.
            shape.random.Seed(42);
            shape.Start(runtime, p, frame, 0);
        }
    };

    ShapeModule Kind(int type)
    {
        ShapeModule s;
        s.type = type;
        return s;
    }
}

TEST(ShapeModule, DefaultConeTiltsWithTheDistanceFromTheAxis)
{
    ShapeModule shape;
    EXPECT_EQ(kShapeCone, shape.type);
    EXPECT_EQ(25.0f, shape.angle);
    Shaped s(shape);
    // Sideways over forward speed must be rho * tan 25: about 0.466 at the rim, 0.233 halfway out
    // and 0 on the axis.
    const float tan25 = std::tan(25.0f / 180.0f * 3.1415927f);
    for (int i = 0; i < kCount; ++i)
    {
        const Vector3f& pos = s.p.position[i];
        const Vector3f& v = s.p.velocity[i];
        const float rho = std::sqrt(pos.x * pos.x + pos.y * pos.y);
        EXPECT_EQ(0.0f, pos.z);
        EXPECT_LE(rho, 1.0f + 1e-6f);
        EXPECT_NEAR(3.0f, Magnitude(v), 1e-5) << "only the direction changes";
        EXPECT_NEAR(rho * tan25, std::sqrt(v.x * v.x + v.y * v.y) / v.z, 1e-4) << "tilted in proportion, 25 degrees at the rim";
    }
}

TEST(ShapeModule, KindsPlaceAndAim)
{
    ShapeModule shell = Kind(kShapeSphereShell);
    shell.radius = 2.0f;
    Shaped a(shell);
    ShapeModule hemi = Kind(kShapeHemiSphere);
    Shaped b(hemi);
    ShapeModule box = Kind(kShapeBox);
    // With no width in x every particle must lie at exactly x = 0, so this can be compared without
    // a tolerance.
    box.boxX = 0.0f;
    Shaped c(box);
    for (int i = 0; i < kCount; ++i)
    {
        EXPECT_NEAR(2.0f, Magnitude(a.p.position[i]), 1e-5);
        // Dividing by the radius 2 and the speed 3 makes both vectors unit length, and a dot
        // product of 1 then means that they are parallel.
        EXPECT_NEAR(1.0f, Dot(a.p.position[i] / 2.0f, a.p.velocity[i] / 3.0f), 1e-5) << "straight outward";
        EXPECT_GE(b.p.position[i].z, 0.0f);
        EXPECT_LE(Magnitude(b.p.position[i]), 1.0f + 1e-6f);
        EXPECT_EQ(0.0f, c.p.position[i].x);
        EXPECT_EQ(Vector3f(0, 0, 3), c.p.velocity[i]);
    }
}

TEST(ShapeModule, RandomDirectionStaysInTheConeButNotInTheBox)
{
    ShapeModule cone;
    cone.randomDirection = true;
    Shaped a(cone);
    ShapeModule box = Kind(kShapeBox);
    box.randomDirection = true;
    Shaped b(box);
    // About 0.906, so the forward part of the speed of 3 must stay at or above roughly 2.72.
    const float cos25 = std::cos(25.0f / 180.0f * 3.1415927f);
    int backwards = 0;
    for (int i = 0; i < kCount; ++i)
    {
        EXPECT_GE(a.p.velocity[i].z / 3.0f, cos25 - 1e-5f);
        backwards += b.p.velocity[i].z < 0.0f ? 1 : 0;
    }
    // Directions over the whole sphere send about 200 of the 400 backwards. Asking for more than
    // 100 leaves wide room for chance.
    EXPECT_GT(backwards, kCount / 4);
}

// Both modules draw the same numbers, so the scale is the only difference. Velocities are compared
// exactly: the direction has to come from the unscaled position.
TEST(ShapeModule, ScaleStretchesPositionsNotDirections)
{
    ShapeModule a = Kind(kShapeSphereShell), b = Kind(kShapeSphereShell);
    Shaped plain(a);
    Shaped stretched(b, Vector3f(2, 1, 1));
    for (int i = 0; i < kCount; ++i)
    {
        EXPECT_FLOAT_EQ(plain.p.position[i].x * 2.0f, stretched.p.position[i].x);
        EXPECT_FLOAT_EQ(plain.p.position[i].y, stretched.p.position[i].y);
        EXPECT_EQ(plain.p.velocity[i], stretched.p.velocity[i]);
    }
}

TEST(ShapeModule, AxesAreUnitAndFallBack)
{
    ShapeModule sphere = Kind(kShapeSphereShell);
    Shaped s(sphere, Vector3f(1, 1, 1), true);
    for (int i = 0; i < kCount; ++i)
        EXPECT_NEAR(1.0f, Magnitude(s.p.axisOfRotation[i]), 1e-5);
    // Along +z from the centre the cross products vanish: the axis is +y.
    ShapeModule box = Kind(kShapeBox);
    // A box without size puts every particle at the centre, with its velocity still straight along
    // +z.
    box.boxX = box.boxY = box.boxZ = 0.0f;
    Shaped b(box, Vector3f(1, 1, 1), true);
    EXPECT_EQ(Vector3f(0, 1, 0), b.p.axisOfRotation[0]);
}

TEST(ShapeModule, SameSeedSamePositions)
{
    ShapeModule a = Kind(kShapeConeVolume), b = Kind(kShapeConeVolume);
    Shaped x(a), y(b);
    for (int i = 0; i < kCount; ++i)
        EXPECT_EQ(x.p.position[i], y.p.position[i]);
    ParticleSystemSettings settings;
    settings.randomSeed = 5;
    // Both generators are reseeded from the same settings, and their state is compared through one
    // of its words.
    a.ResetSeed(settings);
    b.ResetSeed(settings);
    EXPECT_EQ(a.random.w, b.random.w);
}

TEST(ShapeModule, Bounds)
{
    ShapeModule sphere = Kind(kShapeSphere);
    Vector3f lo, hi;
    // The radius of 1 plus a flight of 10 gives 11 in every direction.
    sphere.ExpandBounds(lo, hi, Vector3f(1, 1, 1), 0.0f, 10.0f);
    EXPECT_EQ(Vector3f(-11, -11, -11), lo);
    EXPECT_EQ(Vector3f(11, 11, 11), hi);
    ShapeModule box = Kind(kShapeBox);
    // lo and hi still hold the sphere's -11 and 11, so the expected values show that the call
    // replaces them and does not grow them. A half size of 0.5 times the scale 2 reaches 1 each
    // way, and the flight of 4 is added to the upper z alone: 1 + 4 = 5.
    box.ExpandBounds(lo, hi, Vector3f(2, 2, 2), 1.0f, 4.0f);
    EXPECT_EQ(Vector3f(-1, -1, -1), lo);
    EXPECT_EQ(Vector3f(1, 1, 5), hi) << "a box flies along +z";
    ShapeModule mesh = Kind(kShapeMesh);
    mesh.ExpandBounds(lo, hi, Vector3f(1, 1, 1), 0.0f, 2.0f);
    EXPECT_EQ(Vector3f(-2, -2, -2), lo) << "no mesh: a point, in every direction";
}

TEST(ShapeModule, MeshWithoutAMeshLeavesParticles)
{
    ShapeModule mesh = Kind(kShapeMesh);
    // The checks below expect exactly the position and velocity that the constructor of Shaped
    // wrote before Start.
    Shaped s(mesh);
    EXPECT_EQ(Vector3f(0, 0, 0), s.p.position[0]);
    EXPECT_EQ(Vector3f(0, 0, 3), s.p.velocity[0]);
}
