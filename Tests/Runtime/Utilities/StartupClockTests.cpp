/*
 * Drives a startup clock from a hand-set tick count and made-up timebases, so that elapsed seconds
 * can be checked exactly, then checks the real monotonic source. The fake tick count is shared, so
 * each test using it sets it before making its clocks.
 */
#include <gtest/gtest.h>

#include "Runtime/Utilities/StartupClock.h"

namespace
{
uint64_t s_Ticks = 0;
uint64_t FakeTicks() { return s_Ticks; }

// A timebase as a 24 MHz tick counter reports it.
bool ArmTimebase(uint32_t& numer, uint32_t& denom) { numer = 125; denom = 3; return true; }
bool FailingTimebase(uint32_t&, uint32_t&) { return false; }
bool ZeroDenominator(uint32_t& numer, uint32_t& denom) { numer = 1; denom = 0; return true; }
}

TEST(StartupClock, CountsSecondsFromItsFirstTick)
{
    s_Ticks = 1000000;
    StartupClock clock(FakeTicks, ArmTimebase);
    EXPECT_EQ(0.0, clock.GetSeconds());
    // A tick lasts 125/3 ns, so 24,000,000 ticks make 1,000,000,000 ns.
    s_Ticks += 24000000; // one second at 24 MHz
    EXPECT_DOUBLE_EQ(1.0, clock.GetSeconds());
    s_Ticks += 12000000;
    EXPECT_DOUBLE_EQ(1.5, clock.GetSeconds());
    s_Ticks = 0; // a source stepping back reads as the start
    EXPECT_EQ(0.0, clock.GetSeconds());
}

TEST(StartupClock, WithoutATimebaseAlwaysAnswersZero)
{
    s_Ticks = 5;
    StartupClock failing(FakeTicks, FailingTimebase);
    StartupClock zero(FakeTicks, ZeroDenominator);
    // Time moves far past the start, so a zero can't come from a source that stood still.
    s_Ticks = 5000000000ull;
    EXPECT_EQ(0.0, failing.GetSeconds());
    EXPECT_EQ(0.0, zero.GetSeconds());
}

TEST(StartupClock, MonotonicClockNeverGoesBack)
{
    StartupClock clock(MonotonicClockTicks, MonotonicClockTimebase);
    EXPECT_DOUBLE_EQ(1e-9, clock.GetSecondsPerTick());
    double previous = GetTimeSinceStartup();
    EXPECT_GE(previous, 0.0);
    for (int i = 0; i < 10000; ++i)
    {
        double now = GetTimeSinceStartup();
        // Equal readings pass, since two calls may fall within the same tick.
        ASSERT_GE(now, previous);
        previous = now;
    }
    EXPECT_LT(previous, 3600.0); // counted from the first call, not from boot
}
