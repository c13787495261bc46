/*
 * Checks how a particle system is stored, loaded and awoken, using the ParticleTest fixture. The
 * storage tests set fields on a detached system, write it to bytes, read those into a fresh system
 * and compare. Some of them peek at or patch the stream at fixed offsets, so they depend on the
 * field order that FieldsInSerializedOrder pins down. The later tests put systems on game objects
 * to check playing on awake, seeding, the renderer that comes with the component, and the start
 * value accessors.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Particles/ClampVelocityModule.h"
#include "Runtime/Particles/CollisionModule.h"
#include "Runtime/Particles/ColorModules.h"
#include "Runtime/Particles/ForceModules.h"
#include "Runtime/Particles/ParticleSystemUtils.h"
#include "Runtime/Particles/RotationModules.h"
#include "Runtime/Particles/SizeModules.h"
#include "Runtime/Particles/SubModule.h"
#include "Runtime/Particles/UVModule.h"
#include "Runtime/Particles/VelocityModule.h"
#include "Tests/Runtime/Particles/ParticleTestSupport.h"
#include "Tests/Support/ReportCapture.h"

namespace
{
    // The mode a load from a file passes.
    const AwakeFromLoadMode kLoadedFromFile = AwakeFromLoadMode(1);
    // The header follows m_GameObject (two SInt32).
    const size_t kHeaderOffset = 8;

    // Copies the raw four bytes in the machine's own byte order, so the offset needs no alignment.
    // Nothing checks the range: offset + 4 must not pass the end of the vector.
    void PutFloat(std::vector<UInt8>& bytes, size_t offset, float value) { std::memcpy(&bytes[offset], &value, 4); }

    // A value other than the default in every module.
    void Customise(ParticleSystem& ps, int transformID, int otherSystemID)
    {
        // Values set here have to lie inside the limits applied on reading.
        // RoundTripsWithItsSixteenModules compares whole byte streams, so a value that reading
        // changes, such as a shape angle above 90, would make the second stream differ from the
        // first.
        ParticleSystemSettings& s = ps.GetSettings();
        s.lengthInSec = 3.5f;
        s.startDelay = 0.25f;
        s.speed = 2.0f;
        s.randomSeed = 99;
        s.looping = false;
        s.prewarm = true;
        s.playOnAwake = false;
        s.moveWithTransform = false;
        InitialModule& init = ps.GetInitialModule();
        init.startLifetime.scalar = 7.0f;
        init.startSpeed.minMaxState = kMMCTwoScalars;
        init.startColor.maxColor = ColorRGBA32(1, 2, 3, 4);
        init.startSize.scalar = 0.5f;
        init.startRotation.scalar = 1.25f;
        init.gravityModifier = 0.3f;
        init.inheritVelocity = 0.6f;
        init.maxNumParticles = 321;
        ShapeModule& shape = ps.GetShapeModule();
        shape.type = kShapeBox;
        shape.radius = 2.5f;
        shape.angle = 40.0f;
        shape.length = 3.0f;
        shape.boxX = 4.0f;
        shape.placementMode = 2;
        shape.randomDirection = true;
        EmissionModule& emission = ps.GetEmissionModule();
        emission.type = kEmissionOverDistance;
        emission.rate.scalar = 12.0f;
        // Index 2 lies beyond the burstCount of 2 set below, so the round trip also shows that
        // burst entries past the count are stored.
        emission.burstParticleCount[2] = 7;
        emission.burstTime[1] = 0.5f;
        emission.burstCount = 2;
        ps.GetSizeModule().enabled = true;
        ps.GetSizeModule().curve.scalar = 2.0f;
        ps.GetRotationModule().curve.minMaxState = kMMCCurve;
        ps.GetColorModule().gradient.minMaxState = kMMGRandomBetweenTwoColors;
        ps.GetUVModule().tilesX = 4;
        ps.GetUVModule().randomRow = false;
        ps.GetVelocityModule().inWorldSpace = true;
        ps.GetVelocityModule().y.scalar = -3.0f;
        ps.GetForceModule().randomizePerFrame = true;
        ps.GetExternalForcesModule().multiplier = 5.0f;
        ps.GetClampVelocityModule().separateAxis = true;
        ps.GetClampVelocityModule().dampen = 0.25f;
        // The lower end stays below the upper one in all three speed ranges, because reading moves
        // an end when they are equal or reversed.
        ps.GetSizeBySpeedModule().range = {1.0f, 4.0f};
        ps.GetRotationBySpeedModule().range = {2.0f, 6.0f};
        ps.GetColorBySpeedModule().range = {0.5f, 8.0f};
        CollisionModule& collision = ps.GetCollisionModule();
        collision.type = 1;
        // The round trip only compares instance IDs, so the number needs no transform behind it.
        collision.planes[4] = PPtr<Transform>::FromInstanceID(transformID);
        collision.bounce = 0.5f;
        collision.collidesWith.m_Bits = 0x0F0F;
        collision.quality = 2;
        collision.voxelSize = 0.75f;
        collision.collisionMessages = true;
        ps.GetSubModule().enabled = true;
        ps.GetSubModule().subEmitterDeath1 = PPtr<ParticleSystem>::FromInstanceID(otherSystemID);
    }
}

TEST_F(ParticleTest, FieldsInSerializedOrder)
{
    ParticleSystem& ps = MakeDetached();
    // The order is the stream layout. After m_GameObject come four 4-byte values and then four
    // bools, which puts lengthInSec at header offset 0, startDelay at 4, speed at 8, looping at 16
    // and prewarm at 17. Moving a header field breaks the offsets used by the tests below.
    const std::vector<std::string> expected = {
        "m_GameObject PPtr<GameObject>", "lengthInSec float", "startDelay float", "speed float", "randomSeed UInt32",
        "looping bool", "prewarm bool", "playOnAwake bool", "moveWithTransform bool",
        "InitialModule InitialModule", "ShapeModule ShapeModule", "EmissionModule EmissionModule", "SizeModule SizeModule",
        "RotationModule RotationModule", "ColorModule ColorModule", "UVModule UVModule", "VelocityModule VelocityModule",
        "ForceModule ForceModule", "ExternalForcesModule ExternalForcesModule", "ClampVelocityModule ClampVelocityModule",
        "SizeBySpeedModule SizeBySpeedModule", "RotationBySpeedModule RotationBySpeedModule",
        "ColorBySpeedModule ColorBySpeedModule", "CollisionModule CollisionModule", "SubModule SubModule"};
    EXPECT_EQ(expected, ParticleFieldLines(ps));
}

TEST_F(ParticleTest, RoundTripsWithItsSixteenModules)
{
    // Made first because its instance ID becomes the death sub-emitter reference of the source.
    ParticleSystem& other = MakeDetached();
    ParticleSystem& source = MakeDetached();
    Customise(source, 1234, other.GetInstanceID());
    const std::vector<UInt8> bytes = WriteParticleObject(source);

    // The header is 20 bytes, and the shape module 48 (enabled padded, ten words, reference).
    float length;
    std::memcpy(&length, &bytes[kHeaderOffset], 4);
    EXPECT_EQ(3.5f, length);
    // Customise sets looping to false and prewarm to true, so two neighbouring bytes with
    // different values show that the bools are packed one byte each and in this order.
    EXPECT_EQ(0, bytes[kHeaderOffset + 16]) << "looping";
    EXPECT_EQ(1, bytes[kHeaderOffset + 17]) << "prewarm";

    ParticleSystem& copy = MakeDetached();
    ASSERT_TRUE(ReadParticleObject(copy, bytes));
    // Equal streams cover the stored fields that have no check of their own. A field left out of
    // the transfer would be missing from both streams and go unnoticed here, which is why the
    // checks below compare the copy with the values from Customise.
    EXPECT_EQ(bytes, WriteParticleObject(copy));

    EXPECT_EQ(3.5f, copy.GetSettings().lengthInSec);
    EXPECT_EQ(99u, copy.GetSettings().randomSeed);
    EXPECT_FALSE(copy.GetSettings().moveWithTransform);
    EXPECT_EQ(321, copy.GetInitialModule().maxNumParticles);
    EXPECT_EQ(kMMCTwoScalars, copy.GetInitialModule().startSpeed.minMaxState);
    // Customise changed only the state of this curve and built nothing, so the fast form has to
    // come from the read.
    EXPECT_TRUE(copy.GetInitialModule().startSpeed.IsOptimized()) << "reading builds the fast forms";
    EXPECT_EQ(ColorRGBA32(1, 2, 3, 4), copy.GetInitialModule().startColor.maxColor);
    EXPECT_EQ(kShapeBox, copy.GetShapeModule().type);
    EXPECT_TRUE(copy.GetShapeModule().randomDirection);
    EXPECT_EQ(2, copy.GetEmissionModule().burstCount);
    EXPECT_EQ(7, copy.GetEmissionModule().burstParticleCount[2]);
    EXPECT_EQ(0.5f, copy.GetEmissionModule().burstTime[1]);
    EXPECT_EQ(2.0f, copy.GetSizeModule().curve.scalar);
    EXPECT_EQ(4, copy.GetUVModule().tilesX);
    EXPECT_EQ(-3.0f, copy.GetVelocityModule().y.scalar);
    EXPECT_TRUE(copy.GetForceModule().randomizePerFrame);
    EXPECT_EQ(5.0f, copy.GetExternalForcesModule().multiplier);
    EXPECT_EQ(0.25f, copy.GetClampVelocityModule().dampen);
    EXPECT_EQ(4.0f, copy.GetSizeBySpeedModule().range.y);
    EXPECT_EQ(6.0f, copy.GetRotationBySpeedModule().range.y);
    EXPECT_EQ(0.5f, copy.GetColorBySpeedModule().range.x);
    EXPECT_EQ(1234, copy.GetCollisionModule().planes[4].GetInstanceID());
    EXPECT_EQ(0x0F0Fu, copy.GetCollisionModule().collidesWith.m_Bits);
    EXPECT_TRUE(copy.GetCollisionModule().collisionMessages);
    EXPECT_EQ(other.GetInstanceID(), copy.GetSubModule().subEmitterDeath1.GetInstanceID());
    EXPECT_TRUE(copy.GetSubModule().enabled);
}

TEST_F(ParticleTest, ReadingClampsEveryModule)
{
    // The module values below are out of range on purpose and are set directly on the fields. The
    // expectations after the read give the limit each one lands on.
    ParticleSystem& source = MakeDetached();
    InitialModule& init = source.GetInitialModule();
    init.startLifetime.scalar = 0.0f;
    init.startSize.scalar = -2.0f;
    init.maxNumParticles = -5;
    ShapeModule& shape = source.GetShapeModule();
    // Shape type 12 comes back as 9 and placement mode -1 as 0, so integers used as choices are
    // brought to the nearest end of their range.
    shape.type = 12;
    shape.placementMode = -1;
    shape.angle = 100.0f;
    shape.radius = 0.0f;
    shape.length = -1.0f;
    shape.boxY = -3.0f;
    EmissionModule& emission = source.GetEmissionModule();
    emission.rate.scalar = -4.0f;
    // With a count of 2, the negative time at index 1 belongs to a burst in use.
    emission.burstCount = 2;
    emission.burstTime[1] = -1.0f;
    UVModule& uv = source.GetUVModule();
    // Cycles are cut to a whole number, not rounded to the nearest: 2.7 becomes 2.
    uv.cycles = 2.7f;
    uv.tilesY = 4;
    // The row limit depends on tilesY: with 4 rows the last index is 3, so 9 becomes 3.
    uv.rowIndex = 9;
    uv.animationType = 5;
    uv.tilesX = 0;
    uv.frameOverTime.scalar = 3.0f;
    source.GetClampVelocityModule().dampen = 1.5f;
    source.GetClampVelocityModule().magnitude.scalar = -1.0f;
    // A speed range must not be empty. The equal ends 5 and 5 become 4.999 and 5, while the
    // reversed ends 4 and 2 in the next module become 4 and 4.001. Either way a gap of 0.001 is
    // left, so the width is never zero.
    source.GetSizeBySpeedModule().range = {5.0f, 5.0f};
    source.GetRotationBySpeedModule().range = {4.0f, 2.0f};
    source.GetColorBySpeedModule().range = {3.0f, 3.0f};
    CollisionModule& collision = source.GetCollisionModule();
    collision.dampen = -1.0f;
    collision.bounce = 3.0f;
    collision.energyLossOnCollision = 2.0f;
    collision.particleRadius = 0.0f;
    collision.minKillSpeed = -7.0f;

    std::vector<UInt8> bytes = WriteParticleObject(source);
    // The header is made consistent before writing; put unsafe values in the stream itself.
    PutFloat(bytes, kHeaderOffset + 0, 0.05f);
    // Offsets 0, 4 and 8 are lengthInSec, startDelay and speed. Reading turns 0.05 into the
    // minimum length of 0.1 and both negative values into 0.
    PutFloat(bytes, kHeaderOffset + 4, -1.0f);
    PutFloat(bytes, kHeaderOffset + 8, -2.0f);

    ParticleSystem& ps = MakeDetached();
    ASSERT_TRUE(ReadParticleObject(ps, bytes));
    EXPECT_FLOAT_EQ(0.1f, ps.GetSettings().lengthInSec);
    EXPECT_EQ(0.0f, ps.GetSettings().startDelay);
    EXPECT_EQ(0.0f, ps.GetSettings().speed);
    // A lifetime of zero is raised to 0.05, whereas a negative start size may become exactly zero.
    EXPECT_FLOAT_EQ(0.05f, ps.GetInitialModule().startLifetime.scalar);
    EXPECT_EQ(0.0f, ps.GetInitialModule().startSize.scalar);
    EXPECT_EQ(0, ps.GetInitialModule().maxNumParticles);
    EXPECT_EQ(9, ps.GetShapeModule().type);
    EXPECT_EQ(0, ps.GetShapeModule().placementMode);
    EXPECT_EQ(90.0f, ps.GetShapeModule().angle);
    EXPECT_FLOAT_EQ(0.01f, ps.GetShapeModule().radius);
    EXPECT_EQ(0.0f, ps.GetShapeModule().length);
    EXPECT_EQ(0.0f, ps.GetShapeModule().boxY);
    EXPECT_EQ(0.0f, ps.GetEmissionModule().rate.scalar);
    EXPECT_EQ(0.0f, ps.GetEmissionModule().burstTime[1]);
    EXPECT_EQ(2.0f, ps.GetUVModule().cycles);
    EXPECT_EQ(3, ps.GetUVModule().rowIndex);
    EXPECT_EQ(1, ps.GetUVModule().animationType);
    EXPECT_EQ(1, ps.GetUVModule().tilesX);
    EXPECT_EQ(1.0f, ps.GetUVModule().frameOverTime.scalar);
    EXPECT_EQ(1.0f, ps.GetClampVelocityModule().dampen);
    EXPECT_EQ(0.0f, ps.GetClampVelocityModule().magnitude.scalar);
    EXPECT_FLOAT_EQ(4.999f, ps.GetSizeBySpeedModule().range.x);
    EXPECT_FLOAT_EQ(4.001f, ps.GetRotationBySpeedModule().range.y);
    EXPECT_FLOAT_EQ(2.999f, ps.GetColorBySpeedModule().range.x);
    EXPECT_EQ(0.0f, ps.GetCollisionModule().dampen);
    // Bounce may go up to 2, unlike the energy loss, which stops at 1.
    EXPECT_EQ(2.0f, ps.GetCollisionModule().bounce);
    EXPECT_EQ(1.0f, ps.GetCollisionModule().energyLossOnCollision);
    EXPECT_FLOAT_EQ(0.01f, ps.GetCollisionModule().particleRadius);
    EXPECT_EQ(-7.0f, ps.GetCollisionModule().minKillSpeed) << "not clamped";

    // Not-a-number values read from a file land on the lower limits.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Comparisons with not-a-number are false, so the order of operands in a clamp decides whether
    // such a value passes through, or which limit it takes. These checks fix the result at the
    // lower limit: the angle that went from 100 to 90 above goes from not-a-number to 0.
    ParticleSystem& bad = MakeDetached();
    bad.GetInitialModule().startLifetime.scalar = nan;
    bad.GetShapeModule().angle = nan;
    bad.GetEmissionModule().rate.scalar = nan;
    bytes = WriteParticleObject(bad);
    // The two header floats are patched into the stream for the same reason as before: the write
    // would already have corrected them.
    PutFloat(bytes, kHeaderOffset + 0, nan);
    PutFloat(bytes, kHeaderOffset + 8, nan);
    ParticleSystem& read = MakeDetached();
    ASSERT_TRUE(ReadParticleObject(read, bytes));
    EXPECT_FLOAT_EQ(0.1f, read.GetSettings().lengthInSec);
    EXPECT_EQ(0.0f, read.GetSettings().speed);
    EXPECT_FLOAT_EQ(0.05f, read.GetInitialModule().startLifetime.scalar);
    EXPECT_EQ(0.0f, read.GetShapeModule().angle);
    EXPECT_EQ(0.0f, read.GetEmissionModule().rate.scalar);

    // Cycles out of int's range stay a whole number.
    UVModule big;
    // 3e9 is above the largest 32-bit int, 2147483647, and converting such a float to int is
    // undefined in C++. The value is already whole and exactly representable as a float, so it has
    // to come back unchanged.
    big.cycles = 3e9f;
    big.CheckConsistency();
    EXPECT_EQ(3e9f, big.cycles);
    // Cutting 0.5 to a whole number would give 0, so the lower limit of 1 has to hold as well.
    big.cycles = 0.5f;
    big.CheckConsistency();
    EXPECT_EQ(1.0f, big.cycles);
}

TEST_F(ParticleTest, AwakeningPlaysAndListsOnlyActiveSystems)
{
    // A system starts only when playOnAwake is set, its object is active and the mode is a real
    // load. The first case meets all three, and each later case drops exactly one of them.
    struct Case { bool playOnAwake; bool active; AwakeFromLoadMode mode; bool listed; };
    const Case cases[] = {
        {true, true, kLoadedFromFile, true},
        {false, true, kLoadedFromFile, false},
        {true, false, kLoadedFromFile, false},
        {true, true, kDefaultAwakeFromLoad, false},
    };
    for (const Case& k : cases)
    {
        ParticleSystem& ps = MakeSystem();
        ps.GetSettings().playOnAwake = k.playOnAwake;
        // Deactivation has to come before the awakening, since the active state is what the
        // awakening is meant to see.
        if (!k.active)
            ps.GetGameObject().Deactivate();
        ps.AwakeAfterLoad(k.mode);
        EXPECT_EQ(k.listed, ps.IsListed()) << k.playOnAwake << k.active << int(k.mode);
        EXPECT_EQ(k.listed, ps.IsPlaying());
        // Destroying the object here takes its system off the static list before the next case.
        // The ID stays in made, where TearDown finds no loaded object for it and skips it.
        DestroyObjectHighLevel(&ps.GetGameObject(), true);
    }
}

TEST_F(ParticleTest, UnseededSystemsDrawFromTheSeedCounter)
{
    // The counter is raised before it is returned, so setting 4919 gives 4920 first.
    SetParticleSeedCounter(4919);
    EXPECT_EQ(4920u, NextParticleSeed());
    EXPECT_EQ(4921u, NextParticleSeed());
    // Set back so that the awakening draws the same two seeds just seen.
    SetParticleSeedCounter(4919);
    ParticleSystem& ps = MakeSystem();
    ps.AwakeAfterLoad(kLoadedFromFile);
    // The initial module takes the first seed, the shape module the next.
    EXPECT_EQ(XorShiftRandom(4920).x, ps.GetInitialModule().random.x);
    // Seeds are handed out in the order the modules ask for them. Swapping the two modules would
    // swap 4920 and 4921 and change the random sequence of both.
    EXPECT_EQ(XorShiftRandom(4921).w, ps.GetShapeModule().random.w);
}

TEST_F(ParticleTest, AddingTheComponentAsksForItsRenderer)
{
    GameObject* go = CreateGameObject("Sparks", "Transform", nullptr);
    // The object is not made through MakeSystem, so it has to be listed by hand for TearDown to
    // destroy it.
    made.push_back(go->GetInstanceID());
    // Has to exist before AddComponent runs, so that anything reported while the component is
    // added is counted.
    ReportCapture capture;
    std::string error;
    Component* added = AddComponent(*go, ClassID_ParticleSystem, nullptr, &error);
    ASSERT_NE(nullptr, added) << error;
    EXPECT_EQ(0u, capture.Count());
    Component* renderer = go->FindComponentDerivedFrom(ClassID_ParticleSystemRenderer);
    ASSERT_NE(nullptr, renderer) << "the system's renderer comes with it";
    EXPECT_EQ(ClassID_ParticleSystemRenderer, renderer->GetClassID());
    EXPECT_TRUE(static_cast<ParticleSystem*>(added)->IsPlaying()) << "created from code and active: plays on awake";
}

TEST_F(ParticleTest, StartValuesThroughTheScriptAccessors)
{
    ParticleSystem& ps = MakeSystem();
    ps.SetStartSize(3.0f);
    EXPECT_EQ(3.0f, ps.GetStartSize());
    // The setter has to rebuild the fast form itself, since no read follows it.
    EXPECT_TRUE(ps.GetInitialModule().startSize.IsOptimized());
    // Channels are clamped to 0..1 and stored as bytes: 1.5 gives 255, 0.5 * 255 = 127.5 rounds up
    // to 128, -1 gives 0 and 0.2 * 255 gives 51.
    ps.SetStartColor(ColorRGBAf(1.5f, 0.5f, -1.0f, 0.2f));
    EXPECT_EQ(ColorRGBA32(255, 128, 0, 51), ps.GetInitialModule().startColor.maxColor);
    const ColorRGBAf c = ps.GetStartColor();
    // The getter returns the stored byte, not the float that was set: green is 128 / 255, about
    // 0.502, and red is 1 instead of 1.5.
    EXPECT_FLOAT_EQ(128.0f / 255.0f, c.g);
    EXPECT_EQ(1.0f, c.r);
}
