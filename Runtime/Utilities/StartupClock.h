#pragma once

#include <cstdint>

// The engine's real-time clock: seconds since the clock was first read.
double GetTimeSinceStartup();

// A tick counter and its timebase: seconds per tick = numer * 1e-9 / denom.
typedef uint64_t (*ClockTickSource)();
typedef bool (*ClockTimebaseSource)(uint32_t& numer, uint32_t& denom);

// The system monotonic counter (CLOCK_MONOTONIC in nanoseconds, timebase 1/1).
uint64_t MonotonicClockTicks();
bool MonotonicClockTimebase(uint32_t& numer, uint32_t& denom);

// Remembers the tick count at construction as the start. When the timebase cannot be had the
// factor stays 0 and the clock always answers 0.
class StartupClock
{
public:
    StartupClock(ClockTickSource ticks, ClockTimebaseSource timebase);

    double GetSeconds() const;
    double GetSecondsPerTick() const { return m_SecondsPerTick; }

private:
    ClockTickSource m_Ticks;
    uint64_t m_Start;
    double m_SecondsPerTick;
};
