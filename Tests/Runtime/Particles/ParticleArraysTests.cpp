/*
 * Checks that the parallel attribute arrays of a particle set stay in step when particles are
 * added, killed, swapped, copied or moved to outside storage. Fill writes a particle's index into
 * its attributes, and ExpectParticle later asks which original particle now sits at an index.
 * Optional arrays are checked only where they are switched on, so a test enables them before it
 * calls Fill.
 */
#include <gtest/gtest.h>

#include <vector>
#include "Runtime/Particles/ParticleArrays.h"
#include "Runtime/Particles/ParticleSystemTypes.h"
#include "Runtime/Particles/ParticleSystemUtils.h"

namespace
{
    // Particle i carries i in every attribute, so moves are visible everywhere.
    void Fill(ParticleArrays& a, size_t count)
    {
        a.Resize(count);
        for (size_t i = 0; i < count; ++i)
        {
            const float f = float(i);
            a.position[i] = Vector3f(f, 0, 0);
            a.velocity[i] = Vector3f(0, f, 0);
            a.animatedVelocity[i] = Vector3f(0, 0, f);
            a.rotation[i] = f;
            a.size[i] = f;
            a.color[i] = ColorRGBA32(std::uint8_t(i), 0, 0, 0);
            a.randomSeed[i] = std::uint32_t(i);
            a.lifetime[i] = f;
            a.startLifetime[i] = f;
            if (a.usesRotationalSpeed)
                a.rotationalSpeed[i] = f;
            if (a.usesAxisOfRotation)
                a.axisOfRotation[i] = Vector3f(f, f, f);
            // The accumulators lie 100 apart, so a mix-up of the two shows: particle 3 holds 3 in
            // the first and 103 in the second.
            for (int k = 0; k < a.numEmitAccumulators; ++k)
                a.emitAccumulator[k][i] = f + float(k) * 100.0f;
        }
    }

    void ExpectParticle(const ParticleArrays& a, size_t index, size_t original)
    {
        const float f = float(original);
        EXPECT_EQ(f, a.position[index].x);
        EXPECT_EQ(f, a.velocity[index].y);
        EXPECT_EQ(f, a.animatedVelocity[index].z);
        EXPECT_EQ(f, a.rotation[index]);
        EXPECT_EQ(f, a.size[index]);
        EXPECT_EQ(std::uint8_t(original), a.color[index].r);
        EXPECT_EQ(std::uint32_t(original), a.randomSeed[index]);
        EXPECT_EQ(f, a.lifetime[index]);
        EXPECT_EQ(f, a.startLifetime[index]);
        if (a.usesRotationalSpeed)
        {
            EXPECT_EQ(f, a.rotationalSpeed[index]);
        }
        if (a.usesAxisOfRotation)
        {
            EXPECT_EQ(f, a.axisOfRotation[index].y);
        }
        for (int k = 0; k < a.numEmitAccumulators; ++k)
            EXPECT_EQ(f + float(k) * 100.0f, a.emitAccumulator[k][index]);
    }
}

TEST(ParticleArrays, OptionalArraysFollowTheCount)
{
    ParticleArrays a;
    EXPECT_EQ(0u, a.Size());
    Fill(a, 3);
    EXPECT_TRUE(a.rotationalSpeed.empty()) << "absent until a module asks";
    a.Resize(5);
    // Switched on with five particles already present, so the defaults have to reach particles
    // that existed before the array did.
    a.SetUsesRotationalSpeed();
    a.SetUsesAxisOfRotation();
    ASSERT_EQ(5u, a.rotationalSpeed.size());
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(0.0f, a.rotationalSpeed[i]) << "old and new particles";
        EXPECT_EQ(Vector3f(0, 1, 0), a.axisOfRotation[i]);
    }
    a.SetNumEmitAccumulators(2);
    a.SetNumEmitAccumulators(1);
    EXPECT_EQ(2, a.numEmitAccumulators) << "the count is only raised";
    a.Resize(7);
    EXPECT_EQ(7u, a.emitAccumulator[1].size());
    EXPECT_EQ(7u, a.axisOfRotation.size());
    // Three vectors take 36 bytes, the six other fixed attributes 24, the rotational speed 4 and
    // the axis 12; the remaining 8 are two accumulators.
    EXPECT_EQ(84, ParticleArrays::GetMaxBytesPerParticle());
}

TEST(ParticleArrays, KillMovesTheLastParticleIntoTheGap)
{
    ParticleArrays a;
    a.SetUsesRotationalSpeed();
    a.SetUsesAxisOfRotation();
    a.SetNumEmitAccumulators(2);
    Fill(a, 5);
    ParticleSystemSettings settings;
    ParticleSystemRuntime runtime;
    // KillParticle lowers this copy of the count, and the caller then applies it with Resize.
    size_t count = a.Size();
    KillParticle(settings, runtime, a, 3, count);
    EXPECT_EQ(4u, count);
    a.Resize(count);
    ExpectParticle(a, 3, 4);
    ExpectParticle(a, 2, 2);
    // Four particles are left, so index 3 is now the last and nothing has to be moved into its
    // place.
    count = a.Size();
    KillParticle(settings, runtime, a, 3, count);
    EXPECT_EQ(3u, count) << "killing the last particle only shortens";

    Fill(a, 4);
    a.Swap(0, 3);
    ExpectParticle(a, 0, 3);
    ExpectParticle(a, 3, 0);
}

TEST(ParticleArrays, CopyFromAppendsAndExternalStorageIsAView)
{
    ParticleArrays live, staging;
    live.SetNumEmitAccumulators(1);
    Fill(live, 2);
    Fill(staging, 3);
    // The target is grown first: three particles copied to index 2 end at 5. The source never had
    // accumulators, so the target's must come out as 0.
    live.Resize(5);
    live.CopyFrom(staging, 2, false, true);
    ExpectParticle(live, 1, 1);
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(float(i), live.position[2 + i].x);
        EXPECT_EQ(0.0f, live.emitAccumulator[0][2 + i]) << "a source without accumulators owes nothing";
    }

    ParticleArrays view;
    Fill(view, 4);
    std::vector<unsigned char> block(size_t(ParticleArrays::GetMaxBytesPerParticle()) * 8);
    view.AssignExternal(block.data(), 8);
    EXPECT_FALSE(view.position.owns_data());
    EXPECT_EQ(static_cast<void*>(block.data()), static_cast<void*>(view.position.data()));
    // Arrays are laid out by the capacity of 8, not by the current size: three vectors of 12 bytes
    // come before the rotation. That is why growing to 6 moves nothing.
    EXPECT_EQ(static_cast<void*>(block.data() + 8 * 36), static_cast<void*>(view.rotation.data()));
    view.Resize(6);
    EXPECT_EQ(static_cast<void*>(block.data()), static_cast<void*>(view.position.data())) << "no allocation within the view";
}
