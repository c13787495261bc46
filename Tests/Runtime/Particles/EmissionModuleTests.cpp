#include <gtest/gtest.h>

#include "Runtime/Particles/EmissionModule.h"

namespace
{
    EmissionModule Module(float rate)
    {
        EmissionModule m;
        m.rate.scalar = rate;
        m.CheckConsistency();
        return m;
    }
}

TEST(EmissionModule, FractionsCarryBetweenSteps)
{
    const EmissionModule m = Module(2.5f);
    EmissionState state;
    const Vector3f still(0, 0, 0);
    const int expected[] = {2, 3, 2, 3};
    for (int i = 0; i < 4; ++i)
    {
        int rateCount = -1;
        EXPECT_EQ(expected[i], m.Emit(state, rateCount, still, float(i), float(i + 1), 1.0f, 100.0f)) << i;
        EXPECT_EQ(expected[i], rateCount);
        EXPECT_FLOAT_EQ(0.4f, state.interval);
    }
    EXPECT_EQ(0.0f, state.accumulator);
}

TEST(EmissionModule, NegativeRateOwesNothing)
{
    EmissionModule m;
    m.rate.scalar = -3.0f;
    EmissionState state;
    state.accumulator = 0.25f;
    int rateCount;
    EXPECT_EQ(0, m.Emit(state, rateCount, Vector3f(0, 0, 0), 0.0f, 1.0f, 1.0f, 5.0f));
    EXPECT_EQ(0.25f, state.accumulator);
    EXPECT_EQ(1.0f, state.interval) << "less than 0.0001 owed";
    m.CheckConsistency();
    EXPECT_EQ(0.0f, m.rate.scalar);
}

TEST(EmissionModule, BurstWindows)
{
    EmissionModule m = Module(0.0f);
    m.burstCount = 3;
    m.burstTime[0] = 0.0f;
    m.burstParticleCount[0] = 1;
    m.burstTime[1] = 2.0f;
    m.burstParticleCount[1] = 10;
    m.burstTime[2] = 1.0f;
    m.burstParticleCount[2] = 100;
    m.burstTime[3] = 0.5f;
    m.burstParticleCount[3] = 1000;
    struct Case { float t0, t1; int expected; const char* what; };
    const Case cases[] = {
        {0.0f, 0.5f, 1, "time 0 on the first step"},
        {1.9f, 0.1f, 11, "a wrapping step fires time 0 and the loop's end"},
        {0.5f, 1.0f, 0, "a burst exactly at t1 waits"},
        {1.0f, 1.5f, 100, "and fires in the next step"},
        {0.25f, 0.75f, 0, "slots from the burst count on are ignored"},
    };
    for (const Case& k : cases)
    {
        EmissionState state;
        int rateCount;
        EXPECT_EQ(k.expected, m.Emit(state, rateCount, Vector3f(0, 0, 0), k.t0, k.t1, 0.5f, 2.0f)) << k.what;
        EXPECT_EQ(0, rateCount) << k.what;
    }
    m.burstCount = 0;
    EXPECT_EQ(0, m.CountBursts(0.0f, 10.0f));
    m.burstCount = 200;
    EXPECT_EQ(1111, m.CountBursts(0.0f, 10.0f)) << "four slots, whatever the count says";
}

TEST(EmissionModule, DistanceRate)
{
    EmissionModule m = Module(4.0f);
    m.type = kEmissionOverDistance;
    m.burstCount = 1;
    EmissionState state;
    int rateCount;
    EXPECT_EQ(0, m.Emit(state, rateCount, Vector3f(0, 0, 0), 0.0f, 0.5f, 0.5f, 5.0f)) << "a resting emitter, no bursts";
    EXPECT_EQ(6, m.Emit(state, rateCount, Vector3f(0, 3, 0), 0.5f, 1.0f, 0.5f, 5.0f)) << "4 per unit over 1.5 units";
    m.type = 7;
    EXPECT_EQ(6, m.Emit(state, rateCount, Vector3f(3, 0, 0), 1.0f, 1.5f, 0.5f, 5.0f)) << "any other type is distance";
}

TEST(EmissionModule, HugeAmountsConvertWithinRange)
{
    EmissionModule m = Module(1e20f);
    EmissionState state;
    int rateCount;
    const int n = m.Emit(state, rateCount, Vector3f(0, 0, 0), 0.0f, 1.0f, 1.0f, 5.0f);
    EXPECT_GT(n, 2000000000) << "clamped before converting, not undefined";
    EXPECT_EQ(n, rateCount);
    EXPECT_LT(state.accumulator, 1.0f);
}
