#include "Runtime/Utilities/StartupClock.h"

#include <time.h>

uint64_t MonotonicClockTicks()
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000000ull + static_cast<uint64_t>(now.tv_nsec);
}

bool MonotonicClockTimebase(uint32_t& numer, uint32_t& denom)
{
    struct timespec resolution;
    if (clock_getres(CLOCK_MONOTONIC, &resolution) != 0)
        return false;
    numer = 1;
    denom = 1;
    return true;
}

StartupClock::StartupClock(ClockTickSource ticks, ClockTimebaseSource timebase)
    : m_Ticks(ticks), m_Start(ticks()), m_SecondsPerTick(0.0)
{
    uint32_t numer = 0;
    uint32_t denom = 0;
    if (timebase(numer, denom) && denom != 0)
        m_SecondsPerTick = numer * 1e-9 / denom;
}

double StartupClock::GetSeconds() const
{
    uint64_t now = m_Ticks();
    // A source that steps back reads as the start rather than wrapping to centuries.
    if (now < m_Start)
        return 0.0;
    return static_cast<double>(now - m_Start) * m_SecondsPerTick;
}

double GetTimeSinceStartup()
{
    // Made on the first call, from whichever thread, exactly once.
    static const StartupClock clock(MonotonicClockTicks, MonotonicClockTimebase);
    return clock.GetSeconds();
}
